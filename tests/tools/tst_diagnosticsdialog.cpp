/*
 * Exercises the diagnostics dialog against the fixture's simulated bus and a device root whose
 * mount table and storage folders each test arranges. Building a dialog sends its four requests,
 * writes the storage results and starts its time-out. Answers delivered through the bus then add
 * status lines, which the tests read back from the dialog's plain text edit. init resets the
 * fixture, empties the media tree and marks the card absent, so a test that wants a card calls
 * setCardReady(true) before building the dialog.
 */
#include "devicepaths.h"
#include "diagnosticsdialog.h"
#include "sdcardmonitor.h"
#include "settingstestfixture.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QtTest>

namespace {
// Creates the parent folders, then an empty regular file at path. A failed open makes QVERIFY
// return from this helper only, though the failure is still recorded for the running test.
void makeRegularFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}
} // namespace

class TestDiagnosticsDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void startAsksEveryPartnerInOrder();
    void answersCount_data();
    void answersCount();
    void completionKeepsTheTimerStopped();
    void timeoutListsEveryTestInNameOrder();
    void sdCardTestRunsWhenCardIsReady();
    void unwritableStorageFails_data();
    void unwritableStorageFails();
    void testFileChecksAndCleansUp();

private:
    static QStringList lines(const DiagnosticsDialog& dialog);
    static QTimer* timeoutTimer(const DiagnosticsDialog& dialog);
    void setCardReady(bool ready);
    void answerAll();

    SettingsTestFixture m_fixture;
};

void TestDiagnosticsDialog::init()
{
    m_fixture.reset();
    QDir(DevicePaths::onDevice("/media")).removeRecursively();
    setCardReady(false);
}

// Splits the log text on newlines; an empty log gives a list holding one empty string.
QStringList TestDiagnosticsDialog::lines(const DiagnosticsDialog& dialog)
{
    return dialog.findChild<QPlainTextEdit*>("plainTextEdit")->toPlainText().split('\n');
}

// Takes the first direct QTimer child of the dialog, whatever its name; timers held deeper inside
// child widgets are not searched.
QTimer* TestDiagnosticsDialog::timeoutTimer(const DiagnosticsDialog& dialog)
{
    return dialog.findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
}

// Opens the mount table write-only, which truncates it, so the not-ready case leaves it empty. The
// card monitor is then polled once and checked to agree with ready.
void TestDiagnosticsDialog::setCardReady(bool ready)
{
    QDir().mkpath(DevicePaths::onDevice("/proc"));
    QFile mounts(DevicePaths::mountTable());
    QVERIFY(mounts.open(QIODevice::WriteOnly));
    if (ready) {
        mounts.write("/dev/mmcblk1p1 /media/mmcblk1p1 vfat rw 0 0\n");
        QVERIFY(QDir().mkpath(DevicePaths::sdCardBlockDevice()));
        QDir().mkpath(SdCardMonitor::GetSdCardRootFolder());
    } else {
        QDir(DevicePaths::sdCardBlockDevice()).removeRecursively();
    }
    mounts.close();
    SdCardMonitor::Get()->PollForCardStatus();
    QCOMPARE(SdCardMonitor::Get()->IsCardReady(), ready);
}

// Sends one answer from each partner. Each uses a command that the answersCount_data table shows
// to count, so together they complete a run.
void TestDiagnosticsDialog::answerAll()
{
    m_fixture.bus.deliver(VantorBusMsg(MsgPing, NodeTouchScreen, 0, QByteArray(17, 0)), NodeBatteryBoard);
    m_fixture.bus.deliver(VantorBusMsg(MsgGetSystemDataResp, NodeTouchScreen, 0, QByteArray(8, 0)), NodeMaster);
    m_fixture.bus.deliver(VantorBusMsg(MsgSelectId, NodeTouchScreen, 0, "RCC 2.0"), NodeRadio);
    m_fixture.bus.deliver(VantorBusMsg(MsgSetTripLevelResp, NodeTouchScreen, 0, QByteArray()), NodeKeypad);
}

void TestDiagnosticsDialog::startAsksEveryPartnerInOrder()
{
    DiagnosticsDialog dialog;
    // Requests go out in the order battery board, master, radio, keypad; both the frame texts and
    // each destination are checked.
    QCOMPARE(m_fixture.sentFrames(), (QStringList {"17/0:", "120/0:", "0/0:", "82/0:0401"}));
    const QList<VantorBusMsg> sent = m_fixture.bus.sent();
    QCOMPARE(sent[0].GetDestId(), quint8(NodeBatteryBoard));
    QCOMPARE(sent[1].GetDestId(), quint8(NodeMaster));
    QCOMPARE(sent[2].GetDestId(), quint8(NodeRadio));
    QCOMPARE(sent[3].GetDestId(), quint8(NodeKeypad));
    // With no card, the storage part ends on the skip line before any answer arrives.
    QCOMPARE(lines(dialog),
        (QStringList {
            "Starting diagnostic tests...", "Pass: NVM Test", "SKIP: Micro SD Card Test - no card detected"}));
    // The time-out is already running at 5000 ms straight after construction.
    QVERIFY(timeoutTimer(dialog)->isActive());
    QCOMPARE(timeoutTimer(dialog)->interval(), 5000);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Diagnostics"));
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// Each message arrives twice; the table gives how many status lines it earns.
void TestDiagnosticsDialog::answersCount_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("count");

    QTest::newRow("radio answers every time") << int(NodeRadio) << int(MsgSelectId) << "Pass: RAD Response" << 2;
    QTest::newRow("radio, other command") << int(NodeRadio) << int(MsgPing) << "Pass: RAD Response" << 0;
    QTest::newRow("battery board first time only")
        << int(NodeBatteryBoard) << int(MsgPing) << "Pass: BBM Response" << 1;
    QTest::newRow("ping from elsewhere") << int(NodeMaster) << int(MsgPing) << "Pass: BBM Response" << 0;
    QTest::newRow("master system data once")
        << int(NodeMaster) << int(MsgGetSystemDataResp) << "Pass: MST Response" << 1;
    QTest::newRow("master result once") << int(NodeMaster) << int(MsgResultResponse) << "Pass: MST Response" << 1;
    QTest::newRow("keypad vibration answer")
        << int(NodeKeypad) << int(MsgSetTripLevelResp) << "Pass: KEY Response" << 2;
    QTest::newRow("keypad, flash answer") << int(NodeKeypad) << int(MsgSetEeprom) << "Pass: KEY Response" << 2;
    // The bus does not deliver a command from a node that never sends it.
    QTest::newRow("keypad, a command it never sends") << int(NodeKeypad) << 33 << "Pass: KEY Response" << 0;
    // Commands that count for other partners earn no keypad line when the keypad sends them.
    for (int excluded : {int(MsgSelectId), int(MsgPing), int(MsgGetSystemDataResp), int(MsgResultResponse)})
        QTest::addRow("keypad, command %d", excluded) << int(NodeKeypad) << excluded << "Pass: KEY Response" << 0;
}

void TestDiagnosticsDialog::answersCount()
{
    QFETCH(int, source);
    QFETCH(int, command);
    QFETCH(QString, line);
    QFETCH(int, count);

    DiagnosticsDialog dialog;
    // Every row uses the same 17-byte zero payload, and only source and command vary.
    const VantorBusMsg answer(static_cast<VantorBusMsgType>(command), NodeTouchScreen, 0, QByteArray(17, 0));
    m_fixture.bus.deliver(answer, quint8(source));
    m_fixture.bus.deliver(answer, quint8(source));
    QCOMPARE(lines(dialog).count(line), count);
}

void TestDiagnosticsDialog::completionKeepsTheTimerStopped()
{
    DiagnosticsDialog dialog;
    answerAll();
    QCOMPARE(lines(dialog).last(), QStringLiteral("Diagnostics Complete"));
    QVERIFY(!timeoutTimer(dialog)->isActive());

    // A second battery ping is ignored, matching the first-time-only row of the table, so the log
    // still ends on completion.
    m_fixture.bus.deliver(VantorBusMsg(MsgPing, NodeTouchScreen, 0, QByteArray(17, 0)), NodeBatteryBoard);
    QCOMPARE(lines(dialog).last(), QStringLiteral("Diagnostics Complete"));
    QVERIFY(!timeoutTimer(dialog)->isActive());

    // Anything more from the keypad controller counts again, but after a run
    // where everything passed no time-out may follow.
    m_fixture.bus.deliver(VantorBusMsg(MsgSetTripLevelResp, NodeTouchScreen, 0, QByteArray()), NodeKeypad);
    m_fixture.bus.deliver(VantorBusMsg(MsgSelectId, NodeTouchScreen, 0, "RCC 2.0"), NodeRadio);
    // The keypad line now appears twice, yet completion is reported only once and the timer stays
    // stopped.
    QCOMPARE(lines(dialog).count("Pass: KEY Response"), 2);
    QCOMPARE(lines(dialog).count("Diagnostics Complete"), 1);
    QVERIFY(!timeoutTimer(dialog)->isActive());
    QVERIFY(!lines(dialog).contains("TIMEOUT FAILURE!"));
}

void TestDiagnosticsDialog::timeoutListsEveryTestInNameOrder()
{
    DiagnosticsDialog dialog;
    m_fixture.bus.deliver(VantorBusMsg(MsgSelectId, NodeTouchScreen, 0, "RCC"), NodeRadio);
    // Timeout is called directly instead of waiting 5000 ms; only the radio has answered by then.
    dialog.Timeout();
    // After the status header each test appears once, sorted so that the lower-case micro SD line
    // comes after the upper-case names.
    QCOMPARE(lines(dialog),
        (QStringList {"Starting diagnostic tests...", "Pass: NVM Test", "SKIP: Micro SD Card Test - no card detected",
            "Pass: RAD Response", "TIMEOUT FAILURE!", "Status at timeout:", "FAIL: BBM Response", "FAIL: KEY Response",
            "FAIL: MST Response", "Pass: NVM Test", "Pass: RAD Response", "Pass: micro SD Test"}));
    QVERIFY(!timeoutTimer(dialog)->isActive());
}

void TestDiagnosticsDialog::sdCardTestRunsWhenCardIsReady()
{
    setCardReady(true);
    DiagnosticsDialog dialog;
    QCOMPARE(lines(dialog), (QStringList {"Starting diagnostic tests...", "Pass: NVM Test", "Pass: micro SD Test"}));
    // The write checks leave no files behind on the card or on the settings partition.
    QVERIFY(QDir(SdCardMonitor::GetSdCardRootFolder()).isEmpty());
    QVERIFY(QDir(DevicePaths::onDevice("/media/mmcblk0p4/home/settings")).isEmpty());
    answerAll();
    QCOMPARE(lines(dialog).last(), QStringLiteral("Diagnostics Complete"));
}

// A regular file where a folder should be: nothing can be written beneath it,
// not even by root.
void TestDiagnosticsDialog::unwritableStorageFails_data()
{
    // Each row blocks one medium and expects only that medium's line to fail.
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("settings partition") << "/media/mmcblk0p4/home"
                                        << QStringList {
                                               "Starting diagnostic tests...", "FAIL: NVM Test", "Pass: micro SD Test"};
    QTest::newRow("card") << "/media/mmcblk1p1"
                          << QStringList {"Starting diagnostic tests...", "Pass: NVM Test", "FAIL: micro SD Test"};
}

void TestDiagnosticsDialog::unwritableStorageFails()
{
    QFETCH(QString, blocked);
    QFETCH(QStringList, expected);

    setCardReady(true);
    // Any folder already at the blocked path is removed first, so the regular file can take its
    // place.
    QDir(DevicePaths::onDevice(blocked)).removeRecursively();
    makeRegularFile(DevicePaths::onDevice(blocked));
    DiagnosticsDialog dialog;
    QCOMPARE(lines(dialog), expected);
    answerAll();
    // A failed storage test keeps the run from completing even when all four partners answer.
    QVERIFY(!lines(dialog).contains("Diagnostics Complete"));
}

void TestDiagnosticsDialog::testFileChecksAndCleansUp()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("test.txt");
    // On a writable folder TestFile succeeds and removes its file afterwards.
    QVERIFY(DiagnosticsDialog::TestFile(path));
    QVERIFY(!QFile::exists(path));

    // A longer file left behind by an interrupted run does not fail a sound medium.
    QFile stale(path);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("Testing...1...2...3...4...5...6");
    stale.close();
    QVERIFY(DiagnosticsDialog::TestFile(path));
    QVERIFY(!QFile::exists(path));

    // With a regular file named parent, nothing can be created beneath it, so TestFile must report
    // failure.
    makeRegularFile(dir.filePath("parent"));
    QVERIFY(!DiagnosticsDialog::TestFile(dir.filePath("parent/test.txt")));
}

QTEST_MAIN(TestDiagnosticsDialog)
#include "tst_diagnosticsdialog.moc"
