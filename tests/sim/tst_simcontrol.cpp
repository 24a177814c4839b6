#include "devicepaths.h"
#include "memorybusport.h"
#include "simbatteryboard.h"
#include "simconfig.h"
#include "simcontrol.h"
#include "simdeviceroot.h"
#include "simharness.h"
#include "simmaster.h"
#include "simradio.h"
#include "vantorbus.h"
#include "vantorbusmsgtype.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
constexpr int kMountDelayMs = 30;
}

class TestSimControl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cardShowsUpThenIsMounted();
    void transmitControlBlocksTheTouchScreen();
    void silencedNodeNeitherAnswersNorStreams_data();
    void silencedNodeNeitherAnswersNorStreams();
    void corruptBytesNeverReachListeners_data();
    void corruptBytesNeverReachListeners();
    void noiseDamagesItsShareOfTheBytesBothWays();
    void systemDataIsPrintedAsTheMasterHoldsIt();
    void requestBehindABrokenLengthIsAnsweredAfterAPause();
    void commandsReachTheNodes();
    void rejectsMalformedCommands_data();
    void rejectsMalformedCommands();
    void quitIsRequested();

private:
    QTemporaryDir m_root;
    SimHarness* m_sim = nullptr;
    SimControl* m_control = nullptr;
    VantorBus* m_bus = nullptr;
};

void TestSimControl::initTestCase()
{
    QVERIFY(m_root.isValid());
    DevicePaths::setRoot(m_root.path());
    QString error;
    QVERIFY2(SimDeviceRoot::prepare(&error), qPrintable(error));
}

void TestSimControl::init()
{
    m_sim = new SimHarness(SimConfig());
    m_control = new SimControl(&m_sim->instrument(), kMountDelayMs);
    // The program's own bus link, in memory, on the far end.
    auto* port = new MemoryBusPort;
    m_bus = new VantorBus(port, nullptr);
    connect(&m_sim->instrument(), &SimInstrument::transmitted, port, &MemoryBusPort::receive);
}

void TestSimControl::cleanup()
{
    delete m_bus;
    delete m_control;
    delete m_sim;
}

void TestSimControl::cardShowsUpThenIsMounted()
{
    const QString cardFolder = m_root.filePath(QStringLiteral("card-a"));

    QVERIFY(m_control->execute(QStringLiteral("card insert ") + cardFolder).startsWith(QLatin1String("ok")));
    QVERIFY(QFileInfo(DevicePaths::sdCardBlockDevice()).isDir());
    QVERIFY(!SimDeviceRoot::isCardMounted());
    QTRY_VERIFY(SimDeviceRoot::isCardMounted());
    QFile onCard(DevicePaths::sdCardRoot() + QStringLiteral("screenshot.png"));
    QVERIFY(onCard.open(QIODevice::WriteOnly));
    onCard.close();
    QVERIFY(QFileInfo::exists(cardFolder + QStringLiteral("/screenshot.png")));

    // Both steps are undone at once, and the card keeps its files.
    QVERIFY(m_control->execute(QStringLiteral("card remove")).startsWith(QLatin1String("ok")));
    QVERIFY(!QFileInfo::exists(DevicePaths::sdCardBlockDevice()));
    QVERIFY(!SimDeviceRoot::isCardMounted());
    QVERIFY(!QFileInfo::exists(DevicePaths::sdCardRoot()));
    QVERIFY(QFileInfo::exists(cardFolder + QStringLiteral("/screenshot.png")));

    // Removed before the platform got round to mounting it: it never is.
    m_control->execute(QStringLiteral("card insert"));
    m_control->execute(QStringLiteral("card remove"));
    QTest::qWait(3 * kMountDelayMs);
    QVERIFY(!SimDeviceRoot::isCardMounted());
}

void TestSimControl::transmitControlBlocksTheTouchScreen()
{
    QVERIFY(m_control->execute(QStringLiteral("stop")).startsWith(QLatin1String("ok")));
    QVERIFY(m_bus->isTransmitBlocked());
    QVERIFY(m_control->execute(QStringLiteral("resume")).startsWith(QLatin1String("ok")));
    QVERIFY(!m_bus->isTransmitBlocked());
}

void TestSimControl::silencedNodeNeitherAnswersNorStreams_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("command");
    QTest::newRow("master") << "master" << int(NodeMaster) << int(MsgGetSystemData);
    QTest::newRow("radio") << "radio" << int(NodeRadio) << int(MsgStatusRequest);
    QTest::newRow("battery board by id") << "70" << int(NodeBatteryBoard) << int(MsgPing);
    QTest::newRow("head") << "head" << int(NodeHead) << int(MsgStatusRequest);
    QTest::newRow("keypad") << "keypad" << int(NodeKeypad) << int(MsgStatusRequest);
}

void TestSimControl::silencedNodeNeitherAnswersNorStreams()
{
    QFETCH(QString, node);
    QFETCH(int, id);
    QFETCH(int, command);

    QVERIFY(m_control->execute(QStringLiteral("silence ") + node).startsWith(QLatin1String("ok")));
    QVERIFY(m_sim->request(static_cast<quint8>(id), command).isEmpty());
    m_sim->instrument().radio()->step();
    QCOMPARE(m_sim->take().isEmpty(), id == NodeRadio);

    QVERIFY(m_control->execute(QStringLiteral("unsilence ") + node).startsWith(QLatin1String("ok")));
    QCOMPARE(m_sim->request(static_cast<quint8>(id), command).size(), 1);
}

void TestSimControl::corruptBytesNeverReachListeners_data()
{
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"checksum", "garbage", "length", "truncated"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void TestSimControl::corruptBytesNeverReachListeners()
{
    QFETCH(QString, kind);
    QSignalSpy delivered(m_bus, &VantorBus::newMsg);

    QVERIFY(m_control->execute(QStringLiteral("corrupt ") + kind).startsWith(QLatin1String("ok")));
    QCOMPARE(delivered.count(), 0);
    // A truncated frame may take the next good one with it, never more.
    m_sim->request(NodeMaster, MsgGetSystemData);
    m_sim->request(NodeMaster, MsgGetSystemData);
    QVERIFY(delivered.count() >= 1);
    for (const QList<QVariant>& signal : delivered)
        QCOMPARE(int(signal.first().value<VantorBusMsg>().GetMsgType()), int(MsgGetSystemDataResp));
}

void TestSimControl::noiseDamagesItsShareOfTheBytesBothWays()
{
    constexpr int kRequests = 2000;
    QSignalSpy delivered(m_bus, &VantorBus::newMsg);
    QVERIFY(m_control->execute(QStringLiteral("noise 1")).startsWith(QLatin1String("ok")));
    int answered = 0;
    for (int i = 0; i < kRequests; ++i)
        answered += m_sim->request(NodeMaster, MsgGetSystemData).size();

    // Requests were lost on the way in (10 bytes: one in ten), answers on the
    // way out (38 bytes: 38 in a hundred)...
    QVERIFY2(answered > kRequests * 45 / 100 && answered < kRequests * 65 / 100, qPrintable(QString::number(answered)));
    QVERIFY(delivered.count() > 0);
    // ... in the share asked for, one damaged byte per frame at most...
    const SimInstrument& instrument = m_sim->instrument();
    const double share = 100.0 * instrument.bytesDamaged() / instrument.bytesThroughNoise();
    QVERIFY2(share > 0.8 && share < 1.2, qPrintable(QString::number(share)));
    QVERIFY(m_control->execute(QStringLiteral("status")).contains(QLatin1String("noise 1%")));
    // ... and what the program's link takes is only ever what was sent.
    const QByteArray block = m_sim->instrument().master()->systemData();
    for (const QList<QVariant>& signal : delivered)
        QCOMPARE(signal.first().value<VantorBusMsg>().GetPayload(), block);

    QVERIFY(m_control->execute(QStringLiteral("noise 0")).startsWith(QLatin1String("ok")));
    delivered.clear();
    for (int i = 0; i < 100; ++i)
        QCOMPARE(m_sim->request(NodeMaster, MsgGetSystemData).size(), 1);
    QCOMPARE(delivered.count(), 100);
}

void TestSimControl::systemDataIsPrintedAsTheMasterHoldsIt()
{
    m_control->execute(QStringLiteral("key volup"));
    const QString answer = m_control->execute(QStringLiteral("system"));
    QVERIFY(answer.startsWith(QLatin1String("ok: system data ")));
    const QByteArray printed = QByteArray::fromHex(answer.mid(int(qstrlen("ok: system data "))).toLatin1());
    QCOMPARE(printed, m_sim->systemData());
    QCOMPARE(printed.size(), int(SimMaster::kSystemDataSize));
    QCOMPARE(int(quint8(printed.at(15))), 11);
}

void TestSimControl::requestBehindABrokenLengthIsAnsweredAfterAPause()
{
    QByteArray broken = VantorBusMsg(MsgPing, static_cast<char>(NodeBatteryBoard), 0, QByteArray()).serialize();
    broken[6] = 100;
    const QByteArray request
        = VantorBusMsg(MsgGetSystemData, static_cast<char>(NodeMaster), 0, QByteArray()).serialize();
    QSignalSpy delivered(m_bus, &VantorBus::newMsg);
    m_sim->instrument().receive(broken + request);
    QCOMPARE(delivered.count(), 0);
    // Nothing more comes on the line: the broken frame is given up.
    QTRY_COMPARE_WITH_TIMEOUT(delivered.count(), 1, 2000);
    QCOMPARE(int(delivered.first().first().value<VantorBusMsg>().GetMsgType()), int(MsgGetSystemDataResp));
}

void TestSimControl::commandsReachTheNodes()
{
    QVERIFY(m_control->execute(QStringLiteral("mains on")).startsWith(QLatin1String("ok")));
    QVERIFY(m_control->execute(QStringLiteral("charge 42")).startsWith(QLatin1String("ok")));
    const QByteArray status = m_sim->request(NodeBatteryBoard, MsgPing).first().GetPayload();
    QCOMPARE(quint8(status.at(16)), quint8(42));
    QCOMPARE(quint8(status.at(7)) & 0x80, 0x80);

    const int power = m_sim->instrument().master()->powerLevel();
    m_sim->take();
    QVERIFY(m_control->execute(QStringLiteral("key up")).startsWith(QLatin1String("ok")));
    const QList<VantorBusMsg> reports = m_sim->take();
    QCOMPARE(reports.size(), 1);
    QCOMPARE(int(reports.first().GetMsgType()), int(MsgGetTxPowerModeResp));
    QCOMPARE(int(m_sim->instrument().master()->powerLevel()), power + 1);

    QVERIFY(m_control->execute(QStringLiteral("target corrosive")).startsWith(QLatin1String("ok")));
    m_sim->instrument().radio()->step();
    const QByteArray result = m_sim->take().first().GetPayload();
    QVERIFY(quint8(result.at(50)) > quint8(result.at(49)));

    QVERIFY(m_control->execute(QStringLiteral("oscillator stopped")).startsWith(QLatin1String("ok")));
    QCOMPARE(quint8(m_sim->request(NodeBatteryBoard, MsgRtcGetDateTime).first().GetPayload().at(0)) & 0x80, 0x80);
}

void TestSimControl::rejectsMalformedCommands_data()
{
    QTest::addColumn<QString>("line");
    for (const char* line :
        {"bogus", "charge 101", "charge x", "mains maybe", "target tree", "key banana", "silence 73", "unsilence",
            "corrupt nicely", "card shuffle", "oscillator fast", "noise", "noise loud", "noise -1", "noise 101"})
        QTest::newRow(line) << QString::fromLatin1(line);
}

void TestSimControl::rejectsMalformedCommands()
{
    QFETCH(QString, line);
    const QByteArray before = m_sim->systemData();
    QVERIFY(m_control->execute(line).startsWith(QLatin1String("error: ")));
    QCOMPARE(m_sim->systemData(), before);
}

void TestSimControl::quitIsRequested()
{
    QSignalSpy quit(m_control, &SimControl::quitRequested);
    QVERIFY(m_control->execute(QStringLiteral("  QUIT ")).startsWith(QLatin1String("ok")));
    QCOMPARE(quit.count(), 1);
}

QTEST_GUILESS_MAIN(TestSimControl)
#include "tst_simcontrol.moc"
