#include "pseudoterminalpair.h"
#include "serialbusport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <unistd.h>

// The bus line on a terminal device that goes away under the program (a USB
// adapter pulled, the far end of a pseudo-terminal closed) and comes back.
class TestSerialBusPort : public QObject
{
    Q_OBJECT
private slots:
    void lineThatGoesAwayIsClosedAndReopenedWhenItReturns();
};

void TestSerialBusPort::lineThatGoesAwayIsClosedAndReopenedWhenItReturns()
{
    QTemporaryDir root;
    const QString device = root.filePath(QStringLiteral("dev/ttyO1"));
    auto line = std::make_unique<PseudoTerminalPair>();
    QVERIFY(line->isValid() && line->linkSlaveAt(device));
    SerialBusPort port(device);
    QVERIFY(port.open(921600));
    QSignalSpy readable(&port, &BusPort::readyRead);

    line.reset();
    // A hung-up line stays readable for ever: it is closed, not read again
    // and again.
    QTRY_VERIFY(!port.isOpen());
    QTest::qWait(300);
    QVERIFY2(readable.count() < 5, qPrintable(QString::number(readable.count())));

    line = std::make_unique<PseudoTerminalPair>();
    QVERIFY(line->isValid() && line->linkSlaveAt(device));
    QTRY_VERIFY_WITH_TIMEOUT(port.isOpen(), 5000);
    readable.clear();
    QCOMPARE(::write(line->masterFd(), "ok", 2), ssize_t(2));
    QTRY_VERIFY(readable.count() > 0);
    QCOMPARE(port.readAll(), QByteArray("ok"));
}

QTEST_GUILESS_MAIN(TestSerialBusPort)
#include "tst_serialbusport.moc"
