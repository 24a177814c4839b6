#include "devicepaths.h"
#include "serialbusport.h"
#include "simconfig.h"
#include "siminstrument.h"
#include "simpseudoterminal.h"
#include "vantorbus.h"
#include "vantorbusmsgtype.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The simulator on a real pseudo-terminal, with the program's bus link on
// the other end, as detector_ui runs against it.
class TestSimLine : public QObject
{
    Q_OBJECT

private slots:
    void requestReachesTheSimulatorAndItsAnswerComesBack();
};

void TestSimLine::requestReachesTheSimulatorAndItsAnswerComesBack()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    DevicePaths::setRoot(root.path());
    SimInstrument instrument {SimConfig()};
    QString error;
    {
        SimPseudoTerminal line;
        QVERIFY2(line.open(DevicePaths::serialDevice(), &error), qPrintable(error));
        connect(&line, &SimPseudoTerminal::received, &instrument, &SimInstrument::receive);
        connect(&instrument, &SimInstrument::transmitted, &line, &SimPseudoTerminal::write);
        QSignalSpy received(&instrument, &SimInstrument::frameReceived);

        VantorBus bus(new SerialBusPort(DevicePaths::serialDevice()), nullptr);
        QSignalSpy answers(&bus, &VantorBus::newMsg);
        bus.sendMsg(VantorBusMsg(MsgGetSystemData, static_cast<char>(NodeMaster), 0, QByteArray()));

        QTRY_COMPARE(answers.count(), 1);
        QCOMPARE(received.count(), 1);
        const VantorBusMsg answer = answers.first().first().value<VantorBusMsg>();
        QCOMPARE(int(answer.GetMsgType()), int(MsgGetSystemDataResp));
        QCOMPARE(answer.GetSourceId(), quint8(NodeMaster));
        QVERIFY(answer.GetPayload().startsWith("QVX0"));
    }
    // The line's link goes with it.
    QVERIFY(!QFileInfo(DevicePaths::serialDevice()).isSymLink());
}

QTEST_GUILESS_MAIN(TestSimLine)
#include "tst_simline.moc"
