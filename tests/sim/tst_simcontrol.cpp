/*
 * Qt Test cases for SimControl's text commands, run against a fresh SimHarness for every test.
 * Each test builds an in-memory VantorBus that gets the same transmitted bytes, so every fault can
 * be checked from two sides: what the harness receiver gets from request and take, and what the
 * program's own link delivers through newMsg, counted with QSignalSpy. initTestCase points
 * DevicePaths at a temporary directory once, before any test. Every command is judged by its
 * reply, which starts with "ok" on success or "error: " on rejection.
 */
#include "devicepaths.h"
#include "memorybusport.h"
#include "simbatteryboard.h"
#include "simconfig.h"
#include "simcontrol.h"
#include "simdeviceroot.h"
#include "simflashnode.h"
#include "simframecodec.h"
#include "simharness.h"
#include "simmaster.h"
#include "simradio.h"
#include "systemdatalayout.h"
#include "vantorbus.h"
#include "vantorbusmsgtype.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Mount delay handed to SimControl; the card test waits three of these to show that a removed card
// never gets mounted.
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
    void answersAreLostOrDoubled_data();
    void answersAreLostOrDoubled();
    void bitErrorsLetSomeDamagedFramesPass();
    void delayedNodeAnswersLate();
    void answersAtRandomAreLostDoubledOrLate();
    void rebootedNodeIsSilent();
    void foreignFramesPassTheTouchScreenBy();
    void badSumIsReportedOnTheNextWriteOnly_data();
    void badSumIsReportedOnTheNextWriteOnly();
    void helpNamesEveryCommandOnALineOfItsOwn();
    void rejectsMalformedCommands_data();
    void rejectsMalformedCommands();
    void quitIsRequested();

private:
    // Lives for the whole test case and serves as the device root for every test.
    QTemporaryDir m_root;
    SimHarness* m_sim = nullptr;
    SimControl* m_control = nullptr;
    VantorBus* m_bus = nullptr;
};

// Runs once before all tests; if preparing the device root fails, its error text is shown in the
// failure.
void TestSimControl::initTestCase()
{
    QVERIFY(m_root.isValid());
    DevicePaths::setRoot(m_root.path());
    QString error;
    QVERIFY2(SimDeviceRoot::prepare(&error), qPrintable(error));
}

void TestSimControl::init()
{
    // Built anew for each test, so the faults one test switches on cannot leak into the next.
    m_sim = new SimHarness(SimConfig());
    m_control = new SimControl(&m_sim->instrument(), kMountDelayMs);
    // The program's own bus link, in memory, on the far end.
    auto* port = new MemoryBusPort;
    m_bus = new VantorBus(port, nullptr);
    // Each chunk the instrument transmits now reaches both the harness receiver and this port,
    // which feeds the program's link.
    connect(&m_sim->instrument(), &SimInstrument::transmitted, port, &MemoryBusPort::receive);
}

void TestSimControl::cleanup()
{
    // The control holds a pointer to the harness's instrument, so it must be deleted before the
    // harness.
    delete m_bus;
    delete m_control;
    delete m_sim;
}

void TestSimControl::cardShowsUpThenIsMounted()
{
    const QString cardFolder = m_root.filePath(QStringLiteral("card-a"));

    // Inserting creates the block device at once, but mounting only follows after the mount delay:
    // first not mounted, then QTRY waits for it.
    QVERIFY(m_control->execute(QStringLiteral("card insert ") + cardFolder).startsWith(QLatin1String("ok")));
    QVERIFY(QFileInfo(DevicePaths::sdCardBlockDevice()).isDir());
    QVERIFY(!SimDeviceRoot::isCardMounted());
    QTRY_VERIFY(SimDeviceRoot::isCardMounted());
    QFile onCard(DevicePaths::sdCardRoot() + QStringLiteral("screenshot.png"));
    QVERIFY(onCard.open(QIODevice::WriteOnly));
    onCard.close();
    // A file written under the mounted card root must land in the folder standing in for the card.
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
    // Waits 90 ms, three mount delays, which is well past the point where a mount would have
    // happened.
    QTest::qWait(3 * kMountDelayMs);
    QVERIFY(!SimDeviceRoot::isCardMounted());
}

void TestSimControl::transmitControlBlocksTheTouchScreen()
{
    // stop and resume map straight onto the link's transmit block, checked right after each
    // command.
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
    // Nodes are named either by word or by numeric id, as in the battery board row. Each row uses
    // a request that the node answers when it is not silenced.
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
    // Stepping the radio streams a result unless the radio itself is silenced, so take is expected
    // to be empty only in the radio row.
    m_sim->instrument().radio()->step();
    QCOMPARE(m_sim->take().isEmpty(), id == NodeRadio);

    QVERIFY(m_control->execute(QStringLiteral("unsilence ") + node).startsWith(QLatin1String("ok")));
    // Unsilencing restores exactly one answer per request.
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
    // The corrupt command sends its damaged bytes on its own; none of them may come out of the
    // link as a message.
    QCOMPARE(delivered.count(), 0);
    // A truncated frame may take the next good one with it, never more.
    m_sim->request(NodeMaster, MsgGetSystemData);
    m_sim->request(NodeMaster, MsgGetSystemData);
    // At least one of the two answers gets through, and every message delivered must be a system
    // data answer, never a piece of the bad bytes.
    QVERIFY(delivered.count() >= 1);
    for (const QList<QVariant>& signal : delivered)
        QCOMPARE(int(signal.first().value<VantorBusMsg>().GetMsgType()), int(MsgGetSystemDataResp));
}

void TestSimControl::noiseDamagesItsShareOfTheBytesBothWays()
{
    // Enough requests for the shares below to settle within their bounds.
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
    // Percentage of bytes damaged out of all bytes passed through the noise; 1 % was asked for,
    // and 0.8 to 1.2 is accepted.
    const double share = 100.0 * instrument.bytesDamaged() / instrument.bytesThroughNoise();
    QVERIFY2(share > 0.8 && share < 1.2, qPrintable(QString::number(share)));
    QVERIFY(m_control->execute(QStringLiteral("status")).contains(QLatin1String("noise 1%")));
    // ... and what the program's link takes is only ever what was sent.
    const QByteArray block = m_sim->instrument().master()->systemData();
    for (const QList<QVariant>& signal : delivered)
        QCOMPARE(signal.first().value<VantorBusMsg>().GetPayload(), block);

    // With noise off, every one of 100 requests must be answered once and delivered once.
    QVERIFY(m_control->execute(QStringLiteral("noise 0")).startsWith(QLatin1String("ok")));
    delivered.clear();
    for (int i = 0; i < 100; ++i)
        QCOMPARE(m_sim->request(NodeMaster, MsgGetSystemData).size(), 1);
    QCOMPARE(delivered.count(), 100);
}

void TestSimControl::systemDataIsPrintedAsTheMasterHoldsIt()
{
    // The key press changes the master's system data, so the printed block is compared after a
    // change and not only in its starting state.
    m_control->execute(QStringLiteral("key volup"));
    const QString answer = m_control->execute(QStringLiteral("system"));
    QVERIFY(answer.startsWith(QLatin1String("ok: system data ")));
    // Cuts off the fixed prefix and decodes the rest as hex, then compares it with what the master
    // answers on the bus.
    const QByteArray printed = QByteArray::fromHex(answer.mid(int(qstrlen("ok: system data "))).toLatin1());
    QCOMPARE(printed, m_sim->systemData());
    QCOMPARE(printed.size(), int(SystemDataSize));
    // After volup, the byte at offset 15 must read 11.
    QCOMPARE(int(quint8(printed.at(15))), 11);
}

void TestSimControl::requestBehindABrokenLengthIsAnsweredAfterAPause()
{
    QByteArray broken = VantorBusMsg(MsgPing, static_cast<char>(NodeBatteryBoard), 0, QByteArray()).serialize();
    // Overwrites byte 6, which this test treats as the length, with 100, so the ping frame claims
    // more bytes than ever arrive and swallows the request behind it.
    broken[6] = 100;
    const QByteArray request
        = VantorBusMsg(MsgGetSystemData, static_cast<char>(NodeMaster), 0, QByteArray()).serialize();
    QSignalSpy delivered(m_bus, &VantorBus::newMsg);
    m_sim->instrument().receive(broken + request);
    // Nothing at first: the request's bytes are taken as the rest of the broken frame.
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
    // charge sets byte 16 of the battery board's ping status, and mains on sets the top bit of
    // byte 7.
    QCOMPARE(quint8(status.at(16)), quint8(42));
    QCOMPARE(quint8(status.at(7)) & 0x80, 0x80);

    const int power = m_sim->instrument().master()->powerLevel();
    // Clears earlier messages, so the list taken below holds only what the key press caused.
    m_sim->take();
    QVERIFY(m_control->execute(QStringLiteral("key up")).startsWith(QLatin1String("ok")));
    const QList<VantorBusMsg> reports = m_sim->take();
    QCOMPARE(reports.size(), 1);
    // A power key press sends one unasked-for power mode answer and raises the master's power
    // level by exactly one.
    QCOMPARE(int(reports.first().GetMsgType()), int(MsgGetTxPowerModeResp));
    QCOMPARE(int(m_sim->instrument().master()->powerLevel()), power + 1);

    QVERIFY(m_control->execute(QStringLiteral("target corrosive")).startsWith(QLatin1String("ok")));
    m_sim->instrument().radio()->step();
    const QByteArray result = m_sim->take().first().GetPayload();
    // After the target changes, the radio's next streamed result must have byte 50 above byte 49.
    QVERIFY(quint8(result.at(50)) > quint8(result.at(49)));

    QVERIFY(m_control->execute(QStringLiteral("oscillator stopped")).startsWith(QLatin1String("ok")));
    // A stopped oscillator shows as the top bit of the first RTC date-time byte.
    QCOMPARE(quint8(m_sim->request(NodeBatteryBoard, MsgRtcGetDateTime).first().GetPayload().at(0)) & 0x80, 0x80);
}

void TestSimControl::answersAreLostOrDoubled_data()
{
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<int>("node");
    QTest::addColumn<int>("request");
    // Answers that reach the program's link, request by request.
    QTest::addColumn<QList<int>>("answers");
    QTest::newRow("drop the next") << QStringList {"drop master 121"} << int(NodeMaster) << int(MsgGetSystemData)
                                   << QList<int> {0, 1};
    // A trailing count drops that many answers; without it, one is dropped.
    QTest::newRow("drop the next three, by id")
        << QStringList {"drop 72 121 3"} << int(NodeMaster) << int(MsgGetSystemData) << QList<int> {0, 0, 0, 1};
    // A count of 0 cancels the earlier drop of two, so both requests are answered.
    QTest::newRow("drop 0 takes a drop back") << QStringList {"drop master 121 2", "drop master 121 0"}
                                              << int(NodeMaster) << int(MsgGetSystemData) << QList<int> {1, 1};
    QTest::newRow("another command is not dropped")
        << QStringList {"drop master 117"} << int(NodeMaster) << int(MsgGetSystemData) << QList<int> {1, 1};
    QTest::newRow("another node's is not dropped")
        << QStringList {"drop battery 121"} << int(NodeMaster) << int(MsgGetSystemData) << QList<int> {1};
    QTest::newRow("twice, then once") << QStringList {"twice battery 17"} << int(NodeBatteryBoard) << int(MsgPing)
                                      << QList<int> {2, 1};
    QTest::newRow("a status answer twice")
        << QStringList {"twice keypad 1"} << int(NodeKeypad) << int(MsgStatusRequest) << QList<int> {2, 1};
    // The drop is used up first, so the first answer is lost, the second doubled and the third
    // normal.
    QTest::newRow("drop, then twice") << QStringList {"drop head 1", "twice head 1"} << int(NodeHead)
                                      << int(MsgStatusRequest) << QList<int> {0, 2, 1};
}

void TestSimControl::answersAreLostOrDoubled()
{
    QFETCH(QStringList, commands);
    QFETCH(int, node);
    QFETCH(int, request);
    QFETCH(QList<int>, answers);
    for (const QString& command : commands)
        QVERIFY(m_control->execute(command).startsWith(QLatin1String("ok")));
    // Created after the commands run, so it counts only answers to the requests below; it is
    // cleared for each request.
    QSignalSpy delivered(m_bus, &VantorBus::newMsg);
    for (int expected : answers) {
        delivered.clear();
        QCOMPARE(m_sim->request(static_cast<quint8>(node), request).size(), expected);
        QCOMPARE(delivered.count(), expected);
    }
}

// At a high bit error rate two errors now and then cancel in a frame's
// additive checksum: the simulator counts what no receiver can catch, and
// what the program's link takes beyond what the master sent is no more.
void TestSimControl::bitErrorsLetSomeDamagedFramesPass()
{
    // Rate high enough that, over 3000 requests, some damaged frames still pass their checksum.
    QVERIFY(m_control->execute(QStringLiteral("ber 3e-3")).startsWith(QLatin1String("ok")));
    QSignalSpy delivered(m_bus, &VantorBus::newMsg);
    for (int i = 0; i < 3000; ++i)
        m_sim->request(NodeMaster, MsgGetSystemData);
    QVERIFY(m_control->execute(QStringLiteral("ber 0")).startsWith(QLatin1String("ok")));

    const QByteArray block = m_sim->instrument().master()->systemData();
    int wrong = 0;
    for (const QList<QVariant>& signal : delivered) {
        const VantorBusMsg msg = signal.first().value<VantorBusMsg>();
        // A delivered frame counts as wrong if its type or its payload differs from the master's
        // answer.
        wrong += msg.GetMsgType() != MsgGetSystemDataResp || msg.GetPayload() != block;
    }
    const qint64 unseen = m_sim->instrument().framesDamagedUnseen();
    QVERIFY(unseen > 0);
    // Every wrong frame the link took must be one the simulator counted as damaged past its
    // checksum; counted frames may also have been lost elsewhere, so this is an upper bound only.
    QVERIFY2(wrong <= unseen, qPrintable(QString("%1 wrong frames taken, %2 counted").arg(wrong).arg(unseen)));
    // Wrong frames stay rare: more than ten good deliveries for each wrong one.
    QVERIFY(delivered.count() > 10 * wrong);
    // The status text must report the same count as the instrument, as "<count> frames damaged
    // past their checksum".
    QVERIFY(m_control->execute(QStringLiteral("status"))
                .contains(QStringLiteral("frames damaged past their checksum").prepend(QString::number(unseen) + ' ')));
}

void TestSimControl::delayedNodeAnswersLate()
{
    constexpr int kDelayMs = 60;
    QVERIFY(m_control->execute(QStringLiteral("delay master %1").arg(kDelayMs)).startsWith(QLatin1String("ok")));
    QElapsedTimer late;
    late.start();
    // Only the master's answer is held back, so nothing comes back during the request.
    QVERIFY(m_sim->request(NodeMaster, MsgGetSystemData).isEmpty());
    // Other nodes are not held back.
    QCOMPARE(m_sim->request(NodeBatteryBoard, MsgPing).size(), 1);
    QList<VantorBusMsg> answers;
    // Gathers everything taken on each retry until the one late answer is there, then checks that
    // at least 60 ms have gone by.
    QTRY_COMPARE((answers += m_sim->take()).size(), 1);
    QVERIFY(late.elapsed() >= kDelayMs);
    QCOMPARE(int(answers.first().GetMsgType()), int(MsgGetSystemDataResp));

    QVERIFY(m_control->execute(QStringLiteral("delay master 0")).startsWith(QLatin1String("ok")));
    // A delay of 0 restores immediate answers.
    QCOMPARE(m_sim->request(NodeMaster, MsgGetSystemData).size(), 1);
}

// A long run's faults: a share of the answers lost, doubled or late, in about
// equal parts; the radio's results are never touched; 0 ends it.
void TestSimControl::answersAtRandomAreLostDoubledOrLate()
{
    constexpr int kRequests = 600;
    QVERIFY(m_control->execute(QStringLiteral("chaos 0.3")).startsWith(QLatin1String("ok")));
    // Indexed by how many answers came back at once: 0 for lost or late, 1 for normal, 2 for
    // doubled.
    QVector<int> atOnce(3);
    for (int i = 0; i < kRequests; ++i)
        ++atOnce[m_sim->request(NodeMaster, MsgGetSystemData).size()];
    QVERIFY(m_control->execute(QStringLiteral("chaos 0")).startsWith(QLatin1String("ok")));
    // Lost or late answers come at once in none; each kind a third of 30 %.
    const int missing = atOnce[0];
    // Doubled: expected about 600 × 0.1 = 60, accepted between 30 and 100. Missing: expected about
    // 120, accepted between 60 and 200.
    QVERIFY2(atOnce[2] > kRequests / 20 && atOnce[2] < kRequests / 6, qPrintable(QString::number(atOnce[2])));
    QVERIFY2(missing > kRequests / 10 && missing < kRequests / 3, qPrintable(QString::number(missing)));
    // Gives the late answers 3.2 s to arrive. Lost ones never come, so the late count must stay
    // below the missing count.
    QTest::qWait(3200);
    int late = 0;
    for (const VantorBusMsg& answer : m_sim->take())
        late += answer.GetMsgType() == MsgGetSystemDataResp ? 1 : 0;
    QVERIFY2(late > 0 && late < missing, qPrintable(QString::number(late)));
    // Every doubled, lost or late answer counts as shaped, and the status must still report that
    // total after chaos is turned off.
    const qint64 shaped = atOnce[2] + missing;
    QVERIFY(m_control->execute(QStringLiteral("status"))
                .contains(QStringLiteral("chaos 0 (%1 answers shaped)").arg(shaped)));

    // Even at full chaos, a radio result request is answered exactly once and with a result
    // response.
    QVERIFY(m_control->execute(QStringLiteral("chaos 1")).startsWith(QLatin1String("ok")));
    const QList<VantorBusMsg> result = m_sim->request(NodeRadio, MsgGetResultRequest);
    QCOMPARE(result.size(), 1);
    QCOMPARE(int(result.first().GetMsgType()), int(MsgResultResponse));
    QVERIFY(m_control->execute(QStringLiteral("chaos 0")).startsWith(QLatin1String("ok")));
    // After chaos 0, each of 50 requests gets exactly one answer.
    for (int i = 0; i < 50; ++i)
        QCOMPARE(m_sim->request(NodeMaster, MsgGetSystemData).size(), 1);
}

// The return after the reboot time is shown where each node's power-on state is.
void TestSimControl::rebootedNodeIsSilent()
{
    // Right after a reboot the keypad stays silent, while the head, which was not rebooted,
    // answers as usual.
    QVERIFY(m_control->execute(QStringLiteral("reboot keypad")).startsWith(QLatin1String("ok")));
    QVERIFY(m_sim->request(NodeKeypad, MsgStatusRequest).isEmpty());
    QCOMPARE(m_sim->request(NodeHead, MsgStatusRequest).size(), 1);
}

// Whole frames with good checksums between the other nodes, at the share of
// the line asked for; the program's link takes none of them and still takes
// its own answers.
void TestSimControl::foreignFramesPassTheTouchScreenBy()
{
    constexpr double kShare = 0.2;
    // 921600 baud at 10 bits per byte gives 92160 bytes per second.
    constexpr int kLineBytesPerSecond = 921600 / 10;
    QList<QByteArray> chunks;
    // Collects every transmitted chunk; each one is checked below to be one whole frame.
    connect(&m_sim->instrument(), &SimInstrument::transmitted, this,
        [&chunks](const QByteArray& bytes) { chunks.append(bytes); });
    QSignalSpy delivered(m_bus, &VantorBus::newMsg);
    QElapsedTimer running;
    running.start();
    QVERIFY(m_control->execute(QStringLiteral("foreign %1").arg(kShare)).startsWith(QLatin1String("ok")));
    // Waits until at least 10 foreign frames have gone out before the program's requests are mixed
    // in.
    QTRY_VERIFY(m_sim->instrument().foreignTraffic().framesSent() >= 10);
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(20);
        m_sim->request(NodeMaster, MsgGetSystemData);
    }
    QVERIFY(m_control->execute(QStringLiteral("foreign 0")).startsWith(QLatin1String("ok")));
    const qint64 elapsedMs = running.elapsed();
    const qint64 frames = m_sim->instrument().foreignTraffic().framesSent();
    QTest::qWait(20);
    // After foreign 0, no more foreign frames are sent over the next 20 ms.
    QCOMPARE(m_sim->instrument().foreignTraffic().framesSent(), frames);

    // Of everything on the line, the link delivers only the five system data answers.
    QCOMPARE(delivered.count(), 5);
    for (const QList<QVariant>& signal : delivered)
        QCOMPARE(int(signal.first().value<VantorBusMsg>().GetMsgType()), int(MsgGetSystemDataResp));
    // Decodes frames among the six listed nodes; each chunk must come out as exactly one frame
    // equal to itself.
    SimFrameCodec reader({NodeBatteryBoard, NodeKeypad, NodeMaster, NodeHead, NodeRadio, NodeTouchScreen});
    qint64 foreignBytes = 0;
    int foreignFrames = 0;
    for (const QByteArray& chunk : chunks) {
        const QList<QByteArray> frames = reader.feed(chunk);
        QCOMPARE(frames.size(), 1);
        QCOMPARE(frames.first(), chunk);
        const VantorBusMsg msg(chunk);
        // Answers addressed to the touch screen are the program's own. Every other frame must come
        // neither from the touch screen nor from a node to itself.
        if (msg.GetDestId() == NodeTouchScreen)
            continue;
        QVERIFY(msg.GetSourceId() != NodeTouchScreen && msg.GetSourceId() != msg.GetDestId());
        foreignBytes += chunk.size();
        ++foreignFrames;
    }
    QCOMPARE(foreignFrames, frames);
    // Never more than the share of the time it ran, give or take a frame.
    const double owed = kShare * kLineBytesPerSecond * elapsedMs / 1000.0;
    QVERIFY2(foreignBytes <= owed + 80 && foreignBytes >= owed * 0.4,
        qPrintable(QString("%1 bytes in %2 ms").arg(foreignBytes).arg(elapsedMs)));
}

void TestSimControl::badSumIsReportedOnTheNextWriteOnly_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<int>("id");
    QTest::newRow("head") << "head" << int(NodeHead);
    QTest::newRow("keypad by id") << "71" << int(NodeKeypad);
}

void TestSimControl::badSumIsReportedOnTheNextWriteOnly()
{
    QFETCH(QString, node);
    QFETCH(int, id);
    QVERIFY(m_control->execute(QStringLiteral("badsum ") + node).startsWith(QLatin1String("ok")));
    quint32 sent = 0;
    // One block is flashed. The first write answer's sum must differ from what was sent, and the
    // next flash of the same node must match again.
    const qint64 reported = m_sim->flashSection(static_cast<quint8>(id), 1, &sent);
    QVERIFY(reported >= 0);
    QVERIFY(reported != qint64(sent));
    sent = 0;
    const qint64 next = m_sim->flashSection(static_cast<quint8>(id), 1, &sent);
    QCOMPARE(next, qint64(sent));
}

// Every line of the list names a command the simulator takes, each once.
void TestSimControl::helpNamesEveryCommandOnALineOfItsOwn()
{
    // The first line must be the heading; command lines follow until the first empty line, and the
    // first word of each is taken as the command name.
    const QStringList lines = m_control->execute(QStringLiteral("help")).split(QLatin1Char('\n'));
    QCOMPARE(lines.first(), QStringLiteral("ok: commands"));
    QStringList named;
    for (const QString& line : lines.mid(1)) {
        if (line.isEmpty())
            break;
        named.append(line.simplified().section(QLatin1Char(' '), 0, 0));
    }
    for (const char* name :
        {"delay", "drop", "twice", "chaos", "reboot", "foreign", "badsum", "ber", "lose", "noise", "silence", "quit"})
        QVERIFY2(named.contains(QLatin1String(name)), name);
    // removeDuplicates returns how many entries it removed, so 0 means each command is named only
    // once.
    QCOMPARE(named.removeDuplicates(), 0);
    for (const QString& name : named)
        QVERIFY2(!m_control->execute(name).contains(QLatin1String("unknown command")), qPrintable(name));
    // The answers the bus leaves open are named with the simulator's choice.
    QVERIFY(lines.contains(QStringLiteral("answers left open on the bus, as this simulator gives them:")));
}

void TestSimControl::rejectsMalformedCommands_data()
{
    QTest::addColumn<QString>("line");
    // Unknown words, out-of-range or non-numeric values, missing or extra arguments, and nodes
    // that a command does not accept.
    for (const char* line : {"bogus", "charge 101", "charge x", "mains maybe", "target tree", "key banana",
             "silence 73", "unsilence", "corrupt nicely", "card shuffle", "oscillator fast", "noise", "noise loud",
             "noise -1", "noise 101", "delay master", "delay master -5", "delay tree 5", "delay 73 5", "drop master",
             "drop master 300", "drop master 121 x", "drop master 121 -1", "twice radio", "twice radio 1 2", "reboot",
             "reboot 73", "foreign", "foreign 1.5", "foreign x", "badsum master", "badsum", "ber", "ber 2", "ber x",
             "lose -0.1", "lose 0.1 0.2", "chaos", "chaos 2", "chaos x"})
        QTest::newRow(line) << QString::fromLatin1(line);
}

void TestSimControl::rejectsMalformedCommands()
{
    QFETCH(QString, line);
    // A rejected command must leave the master's system data as it was.
    const QByteArray before = m_sim->systemData();
    QVERIFY(m_control->execute(line).startsWith(QLatin1String("error: ")));
    QCOMPARE(m_sim->systemData(), before);
}

void TestSimControl::quitIsRequested()
{
    QSignalSpy quit(m_control, &SimControl::quitRequested);
    // Surrounding spaces and upper case are accepted, and quitRequested is emitted exactly once.
    QVERIFY(m_control->execute(QStringLiteral("  QUIT ")).startsWith(QLatin1String("ok")));
    QCOMPARE(quit.count(), 1);
}

// Runs the tests under a QCoreApplication. The moc include is needed because the Q_OBJECT class is
// defined in this file.
QTEST_GUILESS_MAIN(TestSimControl)
#include "tst_simcontrol.moc"
