/*
 * Exercises VantorBus over an in-memory MemoryBusPort and over a pseudo-terminal linked at
 * DevicePaths::serialDevice(). frameFrom builds a message with node 69 and turns it into a
 * received frame from a chosen source through BusCapture::frameFrom. init routes Qt's message
 * output into g_debugLines, so the tests can demand the exact diagnostic text, and cleanup
 * restores the default handler. The cases cover dispatch by command and source, the master's stop
 * and resume (command 153, subtype 1 and 0), a program shutdown, reopening at 115200, open
 * failures, writes from two threads and the count of unsent bytes.
 */
#include "buscapture.h"
#include "devicepaths.h"
#include "memorybusport.h"
#include "pseudoterminal.h"
#include "vantorbus.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {
QStringList g_debugLines;

void collectDebugLines(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_debugLines.append(text);
}

QByteArray frameFrom(int command, quint8 subType = 0, const QByteArray& payload = QByteArray(), quint8 source = 72)
{
    return BusCapture::frameFrom(
        VantorBusMsg(static_cast<VantorBusMsgType>(command), 69, char(subType), payload), source);
}

// One outgoing frame reused across tests; its serialized bytes are what the port or
// pseudo-terminal must receive.
const VantorBusMsg kRequest(MsgGetSystemData, 72, 0, QByteArray());
} // namespace

class TestVantorBus : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dispatchesByCommand_data();
    void dispatchesByCommand();
    void everyListenerSeesEveryMessage();
    void transmitControlBlocksAndResumes();
    void stopWithoutResumeEndsAfterItsBound();
    void shutDownBlocksUntilResumed();
    void slowDownReopensAt115200();
    void failedSlowDownLeavesBusClosedSilently();
    void portThatFailsToOpenIsReportedOnce();
    void runsOverAPseudoTerminal();
    void framesFromAnotherThreadNeverInterleave();
    void stopHoldsForFramesQueuedBeforeIt();
    void reportsWhenEveryFrameHasLeft();
};

void TestVantorBus::init()
{
    g_debugLines.clear();
    qInstallMessageHandler(collectDebugLines);
}

void TestVantorBus::cleanup()
{
    qInstallMessageHandler(nullptr);
}

void TestVantorBus::dispatchesByCommand_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("broadcast");
    QTest::addColumn<QStringList>("debugLines");

    const QStringList none;
    // Rows that are not broadcast: 23 is taken only from node 70 and 161 not from 75; 119 and 87
    // are dropped silently; 97 and 200 are dropped with their command in hex, 61 and c8.
    QTest::newRow("result 149") << 149 << 72 << true << none;
    QTest::newRow("result 149 from the radio") << 149 << 75 << true << none;
    QTest::newRow("auto-off answer 99") << 99 << 72 << true << none;
    QTest::newRow("version 1") << 1 << 72 << true << none;
    QTest::newRow("zone list 161") << 161 << 72 << true << none;
    QTest::newRow("clock 23 from the battery board") << 23 << 70 << true << none;
    QTest::newRow("clock 23 from the master is not taken")
        << 23 << 72 << false << QStringList {"VantorBus: msg 23 from an unexpected node: 72"};
    QTest::newRow("zone list 161 from the radio is not taken")
        << 161 << 75 << false << QStringList {"VantorBus: msg 161 from an unexpected node: 75"};
    QTest::newRow("acknowledgement 119") << 119 << 72 << false << none;
    QTest::newRow("acknowledgement 87") << 87 << 72 << false << none;
    QTest::newRow("97 is not taken") << 97 << 72 << false << QStringList {"VantorBus: unhandled msg:  \"61\""};
    QTest::newRow("unknown 200") << 200 << 72 << false << QStringList {"VantorBus: unhandled msg:  \"c8\""};
}

void TestVantorBus::dispatchesByCommand()
{
    QFETCH(int, command);
    QFETCH(int, source);
    QFETCH(bool, broadcast);
    QFETCH(QStringList, debugLines);

    auto* port = new MemoryBusPort;
    VantorBus bus(port, nullptr);
    // Discards lines logged while the bus was built, so only dispatch output is compared.
    g_debugLines.clear();
    QSignalSpy spy(&bus, &VantorBus::newMsg);
    // Subtype 3 and payload 0102 are checked on the broadcast message below.
    port->receive(frameFrom(command, 3, QByteArray::fromHex("0102"), static_cast<quint8>(source)));

    QCOMPARE(spy.count(), broadcast ? 1 : 0);
    if (broadcast) {
        const auto msg = spy.at(0).at(0).value<VantorBusMsg>();
        QCOMPARE(int(msg.GetMsgType()), command);
        QCOMPARE(int(msg.GetSubType()), 3);
        QCOMPARE(int(msg.GetSourceId()), source);
        QCOMPARE(msg.GetPayload(), QByteArray::fromHex("0102"));
    }
    QCOMPARE(g_debugLines, debugLines);
}

void TestVantorBus::everyListenerSeesEveryMessage()
{
    auto* port = new MemoryBusPort;
    VantorBus bus(port, nullptr);
    QSignalSpy first(&bus, &VantorBus::newMsg);
    QSignalSpy second(&bus, &VantorBus::newMsg);
    // Two frames in one chunk, 17 from node 70 and 121 from the default 72, must both reach both
    // spies.
    port->receive(frameFrom(17, 0, QByteArray(17, 0), 70) + frameFrom(121, 0, QByteArray(28, 0)));
    QCOMPARE(first.count(), 2);
    QCOMPARE(second.count(), 2);
}

void TestVantorBus::transmitControlBlocksAndResumes()
{
    auto* port = new MemoryBusPort;
    VantorBus bus(port, nullptr);
    QSignalSpy spy(&bus, &VantorBus::newMsg);

    QSignalSpy resumed(&bus, &VantorBus::sendingResumed);

    // 153 with subtype 1 makes the master stop the program's sending; frames sent meanwhile are
    // held, not written.
    port->receive(frameFrom(153, 1));
    // The user changes the volume twice and the power level once during the stop.
    const VantorBusMsg volume10(MsgSetVolume, 72, 0, QByteArray(1, 10));
    const VantorBusMsg volume11(MsgSetVolume, 72, 0, QByteArray(1, 11));
    const VantorBusMsg power(MsgSetPowerLevel, 72, 0, QByteArray(1, 5));
    bus.sendMsg(volume10);
    bus.sendMsg(power);
    bus.sendMsg(volume11);
    QVERIFY(port->written.isEmpty());

    // On resume the newest request of each command goes out, then what follows.
    port->receive(frameFrom(153, 0));
    QCOMPARE(resumed.count(), 1);
    bus.sendMsg(kRequest);
    QCOMPARE(port->written, (QList<QByteArray> {power.serialize(), volume11.serialize(), kRequest.serialize()}));
    // The 153 frames themselves are never broadcast as newMsg.
    QCOMPARE(spy.count(), 0);
}

// A lost resume: the program sends again once the bound has passed since the
// master's last stop, and says so.
void TestVantorBus::stopWithoutResumeEndsAfterItsBound()
{
    auto* port = new MemoryBusPort;
    VantorBus bus(port, nullptr);
    QSignalSpy resumed(&bus, &VantorBus::sendingResumed);
    port->receive(frameFrom(153, 1));
    bus.sendMsg(kRequest);
    // The bound counts from the latest stop: the second stop arrives at half a bound, nothing is
    // written at 1.25 bounds, and the resume must come within the next half bound.
    QTest::qWait(VantorBus::kStopBoundMs / 2);
    // The master repeats its stop: it holds for another bound.
    port->receive(frameFrom(153, 1));
    QTest::qWait(VantorBus::kStopBoundMs * 3 / 4);
    QVERIFY(port->written.isEmpty());
    QVERIFY(resumed.wait(VantorBus::kStopBoundMs / 2));
    QCOMPARE(port->written, QList<QByteArray> {kRequest.serialize()});
    QVERIFY(g_debugLines.contains("No resume from the master within 30 s: sending again"));
}

void TestVantorBus::shutDownBlocksUntilResumed()
{
    auto* port = new MemoryBusPort;
    VantorBus bus(port, nullptr);
    // During a shutdown a send is dropped rather than held, so the later resume writes nothing and
    // only the next send goes out.
    bus.onBusShutDownRequested();
    bus.sendMsg(kRequest);
    QVERIFY(port->written.isEmpty());
    // Nothing was held back for a program shutting down, and its stop has no bound.
    QTest::qWait(100);
    port->receive(frameFrom(153, 0));
    QVERIFY(port->written.isEmpty());
    bus.sendMsg(kRequest);
    QCOMPARE(port->written.size(), 1);
}

void TestVantorBus::slowDownReopensAt115200()
{
    auto* port = new MemoryBusPort;
    VantorBus bus(port, nullptr);
    // The bus opens at 921600 and must reopen the same port at 115200, hence an open count of 2.
    QCOMPARE(port->baudRate, 921600);
    QSignalSpy spy(&bus, &VantorBus::newMsg);

    const QByteArray result = frameFrom(149, 0, QByteArray(51, 7), 75);
    // The first 20 bytes of a frame arrive before the reopen; the bus must keep them and complete
    // the frame with the rest.
    port->receive(result.left(20));
    bus.onBusSlowDownRequested();
    QCOMPARE(port->baudRate, 115200);
    QCOMPARE(port->openCount, 2);
    QVERIFY(g_debugLines.contains("listening for data at 115200 on \"memory\""));
    // The frame begun before the slow-down completes after it.
    port->receive(result.mid(20));
    QCOMPARE(spy.count(), 1);
}

void TestVantorBus::failedSlowDownLeavesBusClosedSilently()
{
    auto* port = new MemoryBusPort;
    VantorBus bus(port, nullptr);
    QSignalSpy spy(&bus, &VantorBus::newMsg);
    g_debugLines.clear();
    // The reopen fails: the port stays closed, nothing is logged, incoming frames are ignored and
    // sends go nowhere.
    port->failNextOpen = true;
    bus.onBusSlowDownRequested();
    QVERIFY(!port->isOpen());
    QVERIFY(g_debugLines.isEmpty());
    port->receive(frameFrom(149, 0, QByteArray(51, 0), 75));
    bus.sendMsg(kRequest);
    QCOMPARE(spy.count(), 0);
    QVERIFY(port->written.isEmpty());
}

void TestVantorBus::portThatFailsToOpenIsReportedOnce()
{
    QTemporaryDir dir;
    const QByteArray missing = (dir.path() + "/dev/ttyO1").toLocal8Bit();
    // A device path that does not exist; the failure must be logged once, and the send that
    // follows must add no second line.
    VantorBus bus(missing.constData(), nullptr);
    bus.sendMsg(kRequest);
    QCOMPARE(g_debugLines.size(), 1);
    QVERIFY2(g_debugLines.first().startsWith("device failed to open: \""), qPrintable(g_debugLines.first()));
}

void TestVantorBus::runsOverAPseudoTerminal()
{
    QTemporaryDir root;
    // Redirects DevicePaths into the temporary folder, where the pseudo-terminal's slave is linked
    // as the serial device.
    DevicePaths::setRoot(root.path());
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    QVERIFY(pty.linkSlaveAt(DevicePaths::serialDevice()));

    VantorBus bus(DevicePaths::serialDevice().toLocal8Bit().constData(), nullptr);
    QVERIFY(g_debugLines.contains("warning: device is not turned on"));
    QVERIFY(g_debugLines.contains(QString("listening for data at 921600 on \"%1\"").arg(DevicePaths::serialDevice())));

    QSignalSpy spy(&bus, &VantorBus::newMsg);
    const QByteArray result = frameFrom(149, 0, QByteArray(51, 9), 75);
    // The frame is split across two writes and the second write also carries the start of the next
    // frame.
    pty.write(result.left(30));
    pty.write(result.mid(30) + frameFrom(121, 0, QByteArray(28, 1)));
    QTRY_COMPARE(spy.count(), 2);
    QCOMPARE(int(spy.at(0).at(0).value<VantorBusMsg>().GetMsgType()), 149);

    bus.sendMsg(kRequest);
    QCOMPARE(pty.read(10, 2000), kRequest.serialize());

    bus.onBusSlowDownRequested();
    QVERIFY(g_debugLines.contains(QString("listening for data at 115200 on \"%1\"").arg(DevicePaths::serialDevice())));
    pty.write(result);
    QTRY_COMPARE(spy.count(), 3);
    bus.sendMsg(kRequest);
    QCOMPARE(pty.read(10, 2000), kRequest.serialize());
}

void TestVantorBus::framesFromAnotherThreadNeverInterleave()
{
    QTemporaryDir root;
    DevicePaths::setRoot(root.path());
    PseudoTerminal pty;
    QVERIFY(pty.linkSlaveAt(DevicePaths::serialDevice()));
    VantorBus bus(DevicePaths::serialDevice().toLocal8Bit().constData(), nullptr);

    // The worker sends 200 frames with a 256-byte payload while the GUI thread sends 200 small
    // ones and runs events between them.
    const VantorBusMsg fromWorker(MsgSetEeprom, 74, 3, QByteArray(256, char(0xa5)));
    const VantorBusMsg fromGui(MsgGetSystemData, 72, 0, QByteArray());
    constexpr int kEach = 200;
    QThread* worker = QThread::create([&bus, &fromWorker] {
        for (int i = 0; i < kEach; ++i)
            bus.sendMsg(fromWorker);
    });
    worker->start();
    for (int i = 0; i < kEach; ++i) {
        bus.sendMsg(fromGui);
        QCoreApplication::processEvents();
    }
    QVERIFY(worker->wait(10000));
    delete worker;

    const QByteArray workerFrame = fromWorker.serialize();
    const QByteArray guiFrame = fromGui.serialize();
    const int total = kEach * (workerFrame.size() + guiFrame.size());
    QByteArray line = pty.read(total, 10000);
    QCOMPARE(line.size(), total);
    int workerFrames = 0;
    int guiFrames = 0;
    // Peels whole frames off the front; any byte run that matches neither frame means two frames
    // were mixed.
    while (!line.isEmpty()) {
        if (line.startsWith(workerFrame)) {
            line.remove(0, workerFrame.size());
            ++workerFrames;
        } else {
            QVERIFY2(line.startsWith(guiFrame), "a frame was interleaved with another");
            line.remove(0, guiFrame.size());
            ++guiFrames;
        }
    }
    QCOMPARE(workerFrames, kEach);
    QCOMPARE(guiFrames, kEach);
}

void TestVantorBus::stopHoldsForFramesQueuedBeforeIt()
{
    auto* port = new MemoryBusPort;
    VantorBus bus(port, nullptr);
    QThread* worker = QThread::create([&bus] { bus.sendMsg(kRequest); });
    worker->start();
    QVERIFY(worker->wait(5000));
    delete worker;
    // A frame sent from another thread counts as unsent before the event loop has passed it to the
    // port.
    QCOMPARE(bus.unsentBytes(), qint64(kRequest.serialize().size()));

    // The master's stop arrives before the queued frame reaches the port.
    port->receive(frameFrom(153, 1));
    QCoreApplication::processEvents();
    QVERIFY(port->written.isEmpty());
    QCOMPARE(bus.unsentBytes(), qint64(0));
}

// Bytes the line has not taken yet are counted until the device has them all.
void TestVantorBus::reportsWhenEveryFrameHasLeft()
{
    QTemporaryDir root;
    DevicePaths::setRoot(root.path());
    PseudoTerminal pty;
    QVERIFY(pty.linkSlaveAt(DevicePaths::serialDevice()));
    VantorBus bus(DevicePaths::serialDevice().toLocal8Bit().constData(), nullptr);
    QSignalSpy written(&bus, &VantorBus::allFramesWritten);

    // Far more than the pseudo-terminal holds while nobody reads it.
    const VantorBusMsg record(MsgSetEeprom, 74, 3, QByteArray(256, char(0x5a)));
    // 1000 frames outrun what the pseudo-terminal buffers while unread, so some bytes stay unsent.
    constexpr int kRecords = 1000;
    for (int i = 0; i < kRecords; ++i)
        bus.sendMsg(record);
    QCoreApplication::processEvents();
    QVERIFY(bus.unsentBytes() > 0);
    QVERIFY(bus.unsentBytes() <= kRecords * record.serialize().size());
    // Cleared so that the count below reflects only signals after the reader drains the line.
    written.clear();

    const int total = kRecords * record.serialize().size();
    QCOMPARE(pty.read(total, 10000).size(), total);
    // Once every byte has been read, unsentBytes reaches 0 and allFramesWritten has fired at least
    // once.
    QTRY_COMPARE(bus.unsentBytes(), qint64(0));
    QVERIFY(written.count() >= 1);
}

QTEST_GUILESS_MAIN(TestVantorBus)
#include "tst_vantorbus.moc"
