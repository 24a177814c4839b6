/*
 * Tests the SDCardUpdate engine with no dialog, on UpdateWorld's simulated instrument. EngineRun
 * connects the bus's messages to the engine's takeAnswer and turns every engine signal into a
 * trace string, so a test checks the order of events as one list. Tests start the engine, agree
 * with testCard, silence a node where they want to answer for it, and hand the engine frames built
 * by frameFrom. UpdateAnswer is also tested on its own, for how a frame is classified and how its
 * sum is read.
 */
#include "fakestoragespace.h"
#include "sdcardmonitor.h"
#include "sdcardupdate.h"
#include "simframecodec.h"
#include "siminstrument.h"
#include "updateanswer.h"
#include "updatepackagewriter.h"
#include "updateworld.h"
#include "vantorbus.h"
#include "vantorbusmsgtype.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Lets an answer kind be a QTest data column.
Q_DECLARE_METATYPE(UpdateAnswer::Kind)

namespace {
// Default bound for each awaited step.
const int kStepTimeoutMs = 10000;
// Trace entry this file expects when a node fails to answer in time.
const QString kNoResponse = QStringLiteral("errorCode 4");

// A frame from `source` to the touch screen, as the bus hands it on.
VantorBusMsg frameFrom(quint8 source, int command, int subType, const QByteArray& payload = QByteArray())
{
    // Addressed to the touch screen, then encoded with the given source, so it decodes as a real
    // node's frame from the bus would.
    const VantorBusMsg msg(static_cast<VantorBusMsgType>(command), static_cast<char>(NodeTouchScreen),
        static_cast<char>(subType), payload);
    return VantorBusMsg(SimFrameCodec::encode(msg, source));
}

QByteArray littleEndian(quint32 value, int count)
{
    // Low byte first: littleEndian(0x1234, 4) gives 34 12 00 00, and a count of 1 keeps only 34.
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xff));
    return bytes;
}
} // namespace

// The update engine alone, on the simulated instrument's line: what it tells
// (its signals, in order) and what it sends. The bus's frames reach it as
// they reach the dialog; a test may also hand it a frame of its own.
class EngineRun
{
public:
    // Signs the card so the package passes its check, clears earlier requests so counts start at
    // zero, and wires the bus to the engine and the trace before any test starts it.
    explicit EngineRun(UpdateWorld& world)
        : m_world(world)
    {
        world.signCard();
        world.forgetRequests();
        QObject::connect(VantorBus::Get(), &VantorBus::newMsg, &m_engine, &SDCardUpdate::takeAnswer);
        record();
    }

    SDCardUpdate& engine() { return m_engine; }
    QStringList trace() const { return m_trace; }
    bool saw(const QString& entry) const { return m_trace.contains(entry); }
    bool waitFor(const QString& entry, int timeoutMs = kStepTimeoutMs) const
    {
        // Polls the trace, processing events, until the entry appears or the time runs out.
        return QTest::qWaitFor([this, entry] { return saw(entry); }, timeoutMs);
    }
    // Starts the engine and waits for the versions; the user agrees unless told otherwise.
    bool reachVersions()
    {
        // Started as a thread inheriting the caller's priority.
        m_engine.start(QThread::InheritPriority);
        return waitFor(QStringLiteral("versionID"));
    }
    // Erase requests that reached the keypad controller, and its write records.
    int erasesAtKeypad() const { return countAtKeypad(2); }
    int recordsAtKeypad() const { return countAtKeypad(3); }

private:
    // Each signal becomes one trace string in emission order, with its argument where it has one.
    void record()
    {
        auto add = [this](const QString& entry) { m_trace << entry; };
        // The lambdas use m_context as receiver, so they disconnect when it is destroyed.
        QObject* c = &m_context;
        QObject::connect(&m_engine, &SDCardUpdate::versionID, c, [add] { add("versionID"); });
        QObject::connect(
            &m_engine, &SDCardUpdate::errorCode, c, [add](int code) { add(QString("errorCode %1").arg(code)); });
        QObject::connect(&m_engine, &SDCardUpdate::SDspaceOK, c, [add] { add("SDspaceOK"); });
        QObject::connect(&m_engine, &SDCardUpdate::installFS, c, [add] { add("installFS"); });
        QObject::connect(
            &m_engine, &SDCardUpdate::eraseSection, c, [add](const QString& name) { add("eraseSection " + name); });
        QObject::connect(
            &m_engine, &SDCardUpdate::writeSection, c, [add](const QString& name) { add("writeSection " + name); });
        QObject::connect(&m_engine, &SDCardUpdate::rebootHead, c, [add] { add("rebootHead"); });
        QObject::connect(&m_engine, &SDCardUpdate::pushBBM, c, [add] { add("pushBBM"); });
        QObject::connect(&m_engine, &SDCardUpdate::pushHDC, c, [add] { add("pushHDC"); });
        QObject::connect(&m_engine, &SDCardUpdate::completeUpdate, c, [add] { add("completeUpdate"); });
        QObject::connect(&m_engine, &SDCardUpdate::eraseConfirmed, c, [add] { add("eraseConfirmed"); });
        QObject::connect(&m_engine, &SDCardUpdate::writeConfirmed, c,
            [add](u_int32_t sum) { add(QString("writeConfirmed %1").arg(sum)); });
        QObject::connect(&m_engine, &SDCardUpdate::batteryBoardPushed, c, [add] { add("batteryBoardPushed"); });
        QObject::connect(&m_engine, &SDCardUpdate::headDisplayPushed, c, [add] { add("headDisplayPushed"); });
    }

    // Sub-type 2 counts erase requests and 3 write records, only those addressed to the keypad.
    int countAtKeypad(int subType) const
    {
        int count = 0;
        for (const VantorBusMsg& msg : m_world.requestsOfType(MsgSetEeprom))
            count += msg.GetDestId() == NodeKeypad && msg.GetSubType() == subType ? 1 : 0;
        return count;
    }

    UpdateWorld& m_world;
    QObject m_context;
    SDCardUpdate m_engine;
    QStringList m_trace;
};

class TestUpdateEngine : public QObject
{
    Q_OBJECT
private slots:
    void init() { FakeStorageSpace::freeBytes = 1000000000; }
    void answerIsDecoded_data();
    void answerIsDecoded();
    void answerWhileTheEraseIsAwaited_data();
    void answerWhileTheEraseIsAwaited();
    void answerWhileTheWriteIsAwaited_data();
    void answerWhileTheWriteIsAwaited();
    void answerAfterTheTimeOutChangesNothing();
    void scriptDecidesWhetherTheUpdateGoesOn_data();
    void scriptDecidesWhetherTheUpdateGoesOn();
    void completesWithoutADialog();
    void restartAsksTheHeadThenTheKeypad();

private:
    // A ten-byte keypad section; the keypad controller goes silent once the
    // unit has told who it is, so that its answers are the test's own.
    static void startSilentKeypadUpdate(UpdateWorld& world, EngineRun& run);
    static const QByteArray& keypadSection();
};

const QByteArray& TestUpdateEngine::keypadSection()
{
    // Built once, so every test and every expected sum use the same bytes.
    static const QByteArray section = UpdateWorld::section("KEY", 10);
    return section;
}

void TestUpdateEngine::startSilentKeypadUpdate(UpdateWorld& world, EngineRun& run)
{
    QVERIFY(run.reachVersions());
    // Silenced after the versions, so the unit's identification got through first.
    world.instrument().setSilenced(NodeKeypad, true);
    run.engine().testCard();
    QVERIFY(run.waitFor("eraseSection KEY"));
    // The erase is out: the engine waits for its answer.
    QTRY_COMPARE_WITH_TIMEOUT(run.erasesAtKeypad(), 1, kStepTimeoutMs);
}

void TestUpdateEngine::answerIsDecoded_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("subType");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<UpdateAnswer::Kind>("kind");
    QTest::addColumn<quint32>("sum");
    QTest::newRow("erase done") << int(MsgSetEeprom) << 2 << QByteArray() << UpdateAnswer::EraseDone << 0u;
    // Read low byte first: 78 56 34 12 gives 0x12345678; two bytes give 0x1234, bytes past the
    // fourth are ignored and an empty payload gives 0.
    QTest::newRow("write done, four bytes")
        << int(MsgSetEeprom) << 3 << QByteArray("\x78\x56\x34\x12", 4) << UpdateAnswer::WriteDone << 0x12345678u;
    QTest::newRow("write done, two bytes")
        << int(MsgSetEeprom) << 3 << QByteArray("\x34\x12", 2) << UpdateAnswer::WriteDone << 0x1234u;
    QTest::newRow("write done, more than four bytes")
        << int(MsgSetEeprom) << 3 << QByteArray("\x78\x56\x34\x12\x99", 5) << UpdateAnswer::WriteDone << 0x12345678u;
    QTest::newRow("write done, empty") << int(MsgSetEeprom) << 3 << QByteArray() << UpdateAnswer::WriteDone << 0u;
    // Only sub-types 2 and 3 of the flash command are answers; another sub-type and a reset are
    // Unrelated.
    QTest::newRow("another sub-type of the flash command")
        << int(MsgSetEeprom) << 1 << QByteArray("\x01", 1) << UpdateAnswer::Unrelated << 0u;
    QTest::newRow("battery-board image passed on")
        << int(MsgSetBBMFlash) << 0 << QByteArray() << UpdateAnswer::BatteryBoardPushed << 0u;
    QTest::newRow("head-display image passed on")
        << int(MsgSetLEDFlash) << 0 << QByteArray() << UpdateAnswer::HeadDisplayPushed << 0u;
    QTest::newRow("a node restarted") << int(MsgMasterReset) << 2 << QByteArray() << UpdateAnswer::Unrelated << 0u;
}

void TestUpdateEngine::answerIsDecoded()
{
    QFETCH(int, command);
    QFETCH(int, subType);
    QFETCH(QByteArray, payload);
    QFETCH(UpdateAnswer::Kind, kind);
    QFETCH(quint32, sum);
    const UpdateAnswer answer(frameFrom(NodeKeypad, command, subType, payload));
    QCOMPARE(answer.kind(), kind);
    QCOMPARE(answer.source(), quint8(NodeKeypad));
    // The sum is compared only for write answers.
    if (kind == UpdateAnswer::WriteDone)
        QCOMPARE(answer.sum(), sum);
}

void TestUpdateEngine::answerWhileTheEraseIsAwaited_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("subType");
    QTest::addColumn<bool>("taken");
    QTest::newRow("erase done from the keypad") << int(NodeKeypad) << int(MsgSetEeprom) << 2 << true;
    QTest::newRow("erase done from the head") << int(NodeHead) << int(MsgSetEeprom) << 2 << false;
    QTest::newRow("write done before the erase") << int(NodeKeypad) << int(MsgSetEeprom) << 3 << false;
    QTest::newRow("another sub-type") << int(NodeKeypad) << int(MsgSetEeprom) << 1 << false;
    QTest::newRow("a push answer") << int(NodeMaster) << int(MsgSetBBMFlash) << 0 << false;
}

// Whatever else comes, the engine still waits for the keypad's own erase answer.
void TestUpdateEngine::answerWhileTheEraseIsAwaited()
{
    QFETCH(int, source);
    QFETCH(int, command);
    QFETCH(int, subType);
    QFETCH(bool, taken);
    UpdateWorld world;
    world.writeOneSectionPackage("ka", keypadSection());
    EngineRun run(world);
    startSilentKeypadUpdate(world, run);

    // Every row sends the same four zero bytes; only source, command and sub-type decide.
    run.engine().takeAnswer(frameFrom(static_cast<quint8>(source), command, subType, littleEndian(0, 4)));
    if (taken) {
        QVERIFY(run.waitFor("writeSection KEY"));
        QVERIFY(run.saw("eraseConfirmed"));
        return;
    }
    // 300 ms for an unwanted answer to act; the trace and the counts show nothing moved.
    QTest::qWait(300);
    QVERIFY(!run.saw("writeSection KEY"));
    QVERIFY(!run.saw("eraseConfirmed"));
    QCOMPARE(run.erasesAtKeypad(), 1);
    QCOMPARE(run.recordsAtKeypad(), 0);
    // The keypad's own answer still moves it on, so the unwanted one did not end the wait.
    run.engine().takeAnswer(frameFrom(NodeKeypad, MsgSetEeprom, 2));
    QVERIFY(run.waitFor("writeSection KEY"));
}

void TestUpdateEngine::answerWhileTheWriteIsAwaited_data()
{
    const quint32 sum = UpdateWorld::dataSum(keypadSection());
    // Above one byte, so that a single byte cannot carry it.
    QVERIFY(sum > 0xff && sum <= 0xffff);
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("subType");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("right sum, four bytes")
        << int(NodeKeypad) << 3 << littleEndian(sum, 4) << QStringLiteral("rebootHead");
    QTest::newRow("right sum, two bytes")
        << int(NodeKeypad) << 3 << littleEndian(sum, 2) << QStringLiteral("rebootHead");
    QTest::newRow("right sum and a byte more")
        << int(NodeKeypad) << 3 << littleEndian(sum, 4) + '\x99' << QStringLiteral("rebootHead");
    // One byte carries only sum & 0xff, which differs from sum because sum > 0xff.
    QTest::newRow("low byte of the sum only")
        << int(NodeKeypad) << 3 << littleEndian(sum, 1) << QStringLiteral("errorCode 5");
    // An empty payload decodes to 0, not the sum.
    QTest::newRow("empty payload") << int(NodeKeypad) << 3 << QByteArray() << QStringLiteral("errorCode 5");
    QTest::newRow("wrong sum") << int(NodeKeypad) << 3 << littleEndian(sum + 1, 4) << QStringLiteral("errorCode 5");
    // The right sum from the wrong node is not taken, so the timeout ends the run.
    QTest::newRow("right sum from the head") << int(NodeHead) << 3 << littleEndian(sum, 4) << kNoResponse;
    // A second erase-done while a write is awaited is ignored too.
    QTest::newRow("erase done again") << int(NodeKeypad) << 2 << QByteArray() << kNoResponse;
}

// A write answer is taken only from the keypad and is judged by its sum; an
// answer not taken leaves the no-response time running.
void TestUpdateEngine::answerWhileTheWriteIsAwaited()
{
    QFETCH(int, source);
    QFETCH(int, subType);
    QFETCH(QByteArray, payload);
    QFETCH(QString, outcome);
    UpdateWorld world;
    world.writeOneSectionPackage("ka", keypadSection());
    EngineRun run(world);
    startSilentKeypadUpdate(world, run);
    run.engine().takeAnswer(frameFrom(NodeKeypad, MsgSetEeprom, 2));
    QVERIFY(run.waitFor("writeSection KEY"));
    // One block of records, at the line's pace; the no-response time runs from the last.
    QTRY_COMPARE_WITH_TIMEOUT(run.recordsAtKeypad(), 256, kStepTimeoutMs);

    run.engine().takeAnswer(frameFrom(static_cast<quint8>(source), MsgSetEeprom, subType, payload));
    QVERIFY2(run.waitFor(outcome, 5000), qPrintable(run.trace().join(", ")));
    // The expected sum is decoded from the same payload, so a taken wrong or short sum shows as
    // writeConfirmed with that value.
    const bool taken = outcome != kNoResponse;
    QCOMPARE(
        run.saw(QString("writeConfirmed %1").arg(UpdateAnswer(frameFrom(1, MsgSetEeprom, 3, payload)).sum())), taken);
    // Only a good sum leads to the head's reset request.
    if (outcome == QLatin1String("rebootHead"))
        QTRY_COMPARE(world.requestsOfType(MsgMasterReset).size(), 1);
    else
        QCOMPARE(world.requestsOfType(MsgMasterReset).size(), 0);
    // No records follow the answer, whatever it was.
    QCOMPARE(run.recordsAtKeypad(), 256);
}

// Once the write has timed out, the node's answer comes too late to move anything.
void TestUpdateEngine::answerAfterTheTimeOutChangesNothing()
{
    UpdateWorld world;
    world.writeOneSectionPackage("ka", keypadSection());
    EngineRun run(world);
    startSilentKeypadUpdate(world, run);
    run.engine().takeAnswer(frameFrom(NodeKeypad, MsgSetEeprom, 2));
    // No write answer is given, so the no-response error comes first.
    QVERIFY(run.waitFor(kNoResponse));
    const QStringList before = run.trace();
    run.engine().takeAnswer(
        frameFrom(NodeKeypad, MsgSetEeprom, 3, littleEndian(UpdateWorld::dataSum(keypadSection()), 4)));
    run.engine().takeAnswer(frameFrom(NodeKeypad, MsgSetEeprom, 2));
    QTest::qWait(300);
    // The late answers add nothing to the trace and no reset goes out.
    QCOMPARE(run.trace(), before);
    QCOMPARE(run.recordsAtKeypad(), 256);
    QCOMPARE(world.requestsOfType(MsgMasterReset).size(), 0);
}

void TestUpdateEngine::scriptDecidesWhetherTheUpdateGoesOn_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("otherScriptRunning");
    QTest::addColumn<QStringList>("trace");
    QTest::addColumn<int>("reports");
    QTest::addColumn<QByteArray>("version");
    // Entries every row expects up to the script run.
    const QStringList untilScript {"versionID", "SDspaceOK", "installFS"};
    QTest::newRow("script succeeds") << QByteArray("exit 0\n") << false << untilScript + QStringList {"completeUpdate"}
                                     << 0 << QByteArray("1.4.12\n");
    QTest::newRow("script fails") << QByteArray("exit 3\n") << false << untilScript << 1 << QByteArray("1.0.467\n");
    // With another script still running, the engine reports errorCode 0, the monitor reports no
    // error and the version file stays.
    QTest::newRow("another script still runs")
        << QByteArray("exit 0\n") << true << untilScript + QStringList {"errorCode 0"} << 0 << QByteArray("1.0.467\n");
}

// The engine runs the card's script on the image itself; its outcome decides.
void TestUpdateEngine::scriptDecidesWhetherTheUpdateGoesOn()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, otherScriptRunning);
    QFETCH(QStringList, trace);
    QFETCH(int, reports);
    QFETCH(QByteArray, version);
    UpdateWorld world;
    UpdatePackageWriter writer;
    writer.setVersion(1, 4, 12);
    writer.setImage("image");
    world.writePackage(writer.package());
    world.writeScript(script);
    SdCardMonitor* monitor = SdCardMonitor::Get();
    QSignalSpy finished(monitor, &SdCardMonitor::UpdateComplete);
    QSignalSpy failed(monitor, &SdCardMonitor::UpdateError);
    QTemporaryDir scratch;
    // Starts a one-second script through the same monitor, so the engine's script finds another in
    // progress.
    if (otherScriptRunning) {
        const QString other = scratch.filePath("other.sh");
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nsleep 1\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        QVERIFY(monitor->RunUpdateScript(other));
    }
    EngineRun run(world);
    QVERIFY(run.reachVersions());
    run.engine().testCard();
    // Waits until the monitor reports an outcome.
    QVERIFY(QTest::qWaitFor([&] { return finished.size() + failed.size() > 0; }, kStepTimeoutMs));
    QTRY_COMPARE_WITH_TIMEOUT(run.trace(), trace, kStepTimeoutMs);
    // A further 300 ms shows no entry follows.
    QTest::qWait(300);
    QCOMPARE(run.trace(), trace);
    QCOMPARE(failed.size(), reports);
    QCOMPARE(world.versionFile(), version);
    // An image-only package sends no flash request.
    QCOMPARE(world.requestsOfType(MsgSetEeprom).size(), 0);
}

// No dialog anywhere: the engine takes the nodes' answers from the bus, reboots
// the head and has the master pass the images on.
void TestUpdateEngine::completesWithoutADialog()
{
    SimConfig config;
    // A short push delay keeps the whole run within the bound below.
    config.flashPushDelayMs = 10;
    UpdateWorld world(config);
    UpdatePackageWriter writer;
    writer.setVersion(1, 4, 12);
    writer.addSection("ka", keypadSection());
    writer.addSection("OR2BA", UpdateWorld::section("BBM", 4));
    writer.addSection("OR2HA", UpdateWorld::section("HDC", 0));
    world.writePackage(writer.package());
    EngineRun run(world);
    QVERIFY(run.reachVersions());
    run.engine().testCard();
    QVERIFY(run.waitFor("completeUpdate", 40000));
    const QString sum = QString::number(UpdateWorld::dataSum(keypadSection()));
    // Each section is erased, confirmed, written and confirmed in package order before the head
    // reboots; the pushes follow, each with its answer, and the HDC section built with size
    // argument 0 confirms with sum 0.
    QCOMPARE(run.trace(),
        (QStringList {"versionID", "eraseSection KEY", "eraseConfirmed", "writeSection KEY", "writeConfirmed " + sum,
            "eraseSection BBM", "eraseConfirmed", "writeSection BBM",
            "writeConfirmed " + QString::number(UpdateWorld::dataSum(UpdateWorld::section("BBM", 4))),
            "eraseSection HDC", "eraseConfirmed", "writeSection HDC", "writeConfirmed 0", "rebootHead", "pushBBM",
            "batteryBoardPushed", "pushHDC", "headDisplayPushed", "completeUpdate"}));
    QCOMPARE(world.requestsOfType(MsgMasterReset).size(), 1);
    QCOMPARE(world.requestsOfType(MsgMasterReset).first().GetDestId(), quint8(NodeHead));
    QCOMPARE(world.requestsOfType(MsgSetBBMFlash).size(), 1);
    QCOMPARE(world.requestsOfType(MsgSetLEDFlash).size(), 1);
    QCOMPARE(world.versionFile(), QByteArray("1.4.12\n"));
}

void TestUpdateEngine::restartAsksTheHeadThenTheKeypad()
{
    UpdateWorld world;
    SDCardUpdate engine;
    engine.restartNodes();
    // Two resets, head first then keypad, each with the single byte 1 as payload.
    QTRY_COMPARE(world.requestsOfType(MsgMasterReset).size(), 2);
    const QList<VantorBusMsg> resets = world.requestsOfType(MsgMasterReset);
    QCOMPARE(resets.at(0).GetDestId(), quint8(NodeHead));
    QCOMPARE(resets.at(1).GetDestId(), quint8(NodeKeypad));
    QCOMPARE(resets.at(0).GetPayload(), QByteArray(1, '\1'));
    QCOMPARE(resets.at(1).GetPayload(), QByteArray(1, '\1'));
}

// No GUI application: only the engine is under test.
QTEST_GUILESS_MAIN(TestUpdateEngine)
#include "tst_updateengine.moc"
