#include "instrumentrun.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QtTest>

namespace {
const char* const kVersionFile = "/media/mmcblk0p1/version.txt";
// One write record on the line: sync bytes, addresses, command, sub-type,
// length, 256 data bytes and the checksum.
constexpr int kRecordFrameBytes = 266;
constexpr double kLineBytesPerSecond = 921600 / 10.0;
const QString kNoResponse = QStringLiteral("e2e: update page Error: No response from micro controller.");

int recordsTo(const QStringList& log, int node)
{
    static const QRegularExpression record(QStringLiteral(" in +69 \\S+ +-> (\\d+) .*cmd +32 sub +3 "));
    int count = 0;
    for (const QString& line : log) {
        const QRegularExpressionMatch match = record.match(line);
        if (match.hasMatch() && match.captured(1).toInt() == node)
            ++count;
    }
    return count;
}

QList<int> progressValues(const QString& output)
{
    static const QRegularExpression progress(QStringLiteral("e2e: update progress (\\d+)"));
    QList<int> values;
    for (auto it = progress.globalMatch(output); it.hasNext();)
        values << it.next().captured(1).toInt();
    return values;
}
} // namespace

// A software update over the line at its real rate, with flash that takes
// its time: what the instrument's own line and nodes make of it.
class TestUpdateOverLine : public QObject
{
    Q_OBJECT
private slots:
    void largeSectionsInstallAtTheLinesPace();
    void nodeFallingSilentTimesOutAfterTheLastRecordLeft();
    void doubledAnswersFromTheHeadStartNothingTwice();
    void answerLaterThanTheEnginesLimitEndsInAnError();

private:
    static bool startUpdate(InstrumentRun& run, const QString& card);
};

bool TestUpdateOverLine::startUpdate(InstrumentRun& run, const QString& card)
{
    // Consent, then the versions.
    if (!run.startSimulator() || !run.startProgram({"click:okButton", "click:okButton"}))
        return false;
    if (!InstrumentRun::waitFor([&] { return run.programOutput().contains("listening for data"); }, 15000))
        return false;
    return run.command(card).startsWith("ok");
}

void TestUpdateOverLine::largeSectionsInstallAtTheLinesPace()
{
    InstrumentRun run;
    QVERIFY(
        startUpdate(run, QStringLiteral("card update %1 1.2.3 1048576 262144 pushes").arg(run.path("/sim/sdcard"))));
    QVERIFY2(
        InstrumentRun::waitFor([&] { return run.programOutput().contains("e2e: update page Erasing HCC"); }, 30000),
        qPrintable(run.programOutput()));
    QElapsedTimer transfer;
    transfer.start();
    QVERIFY2(InstrumentRun::waitFor([&] { return run.programOutput().contains("e2e: update page Rebooting"); }, 60000),
        qPrintable(run.programOutput().right(2000)));
    const double seconds = transfer.elapsed() / 1000.0;
    QVERIFY2(InstrumentRun::waitFor(
                 [&] { return run.programOutput().contains("e2e: update page Software Update is complete"); }, 40000),
        qPrintable(run.programOutput().right(2000)));

    // Every record reached its node, and each node's sum matched the program's.
    // The head also takes the battery-board and head-display images (a block each)
    // that the master then passes on.
    const QStringList log = run.busLog();
    QCOMPARE(recordsTo(log, 74), 4096 + 2 * 256);
    QCOMPARE(recordsTo(log, 71), 1024);
    QCOMPARE(run.readFile(kVersionFile), QByteArray("1.2.3\n"));
    const QList<int> progress = progressValues(run.programOutput());
    QVERIFY2(std::is_sorted(progress.begin(), progress.end()), qPrintable(run.programOutput()));
    QCOMPARE(progress.last(), 100);
    QVERIFY(progress.size() >= 10);

    const double lineSeconds = (4096 + 1024 + 2 * 256) * kRecordFrameBytes / kLineBytesPerSecond;
    qInfo("erase and write of 1 MiB + 256 KiB + two 64 KiB blocks: %.1f s, line time of the records %.1f s", seconds,
        lineSeconds);
    // No faster than the line can carry the records.
    QVERIFY(seconds >= lineSeconds);
}

void TestUpdateOverLine::nodeFallingSilentTimesOutAfterTheLastRecordLeft()
{
    InstrumentRun run;
    QVERIFY(startUpdate(run, QStringLiteral("card update %1 1.2.3 262144 0").arg(run.path("/sim/sdcard"))));
    QVERIFY2(InstrumentRun::waitFor([&] { return recordsTo(run.busLog(), 74) >= 200; }, 40000),
        qPrintable(run.programOutput().right(2000)));
    QVERIFY(run.command("silence head").startsWith("ok"));

    // The records keep going out (the node hears none of them now); the
    // no-response time runs from the last one.
    QElapsedTimer sinceLastRecord;
    sinceLastRecord.start();
    int records = 0;
    QVERIFY2(InstrumentRun::waitFor(
                 [&] {
                     const int now = recordsTo(run.busLog(), 74);
                     if (now != records) {
                         records = now;
                         sinceLastRecord.restart();
                     }
                     return run.programOutput().contains(kNoResponse);
                 },
                 20000),
        qPrintable(run.programOutput().right(2000)));
    const qint64 afterLastRecordMs = sinceLastRecord.elapsed();
    QCOMPARE(records, 1024);
    qInfo("error 4 came %lld ms after the last record reached the node", afterLastRecordMs);
    QVERIFY(afterLastRecordMs >= 1500);
    QVERIFY(afterLastRecordMs <= 3500);
    QVERIFY(!run.programOutput().contains("Software Update is complete"));
    QVERIFY(run.programRunning());
}

// The head's erase answer (its next command 32) arrives twice: the second
// lands while the engine writes the records and is ignored, so the head is
// still erased once and written whole, and the keypad controller after it.
void TestUpdateOverLine::doubledAnswersFromTheHeadStartNothingTwice()
{
    InstrumentRun run;
    QVERIFY(run.startSimulator());
    QVERIFY(run.command("twice head 32").startsWith("ok"));
    QVERIFY(run.startProgram({"click:okButton", "click:okButton"}));
    QVERIFY(InstrumentRun::waitFor([&] { return run.programOutput().contains("listening for data"); }, 15000));
    QVERIFY(
        run.command(QStringLiteral("card update %1 1.2.3 65536 65536").arg(run.path("/sim/sdcard"))).startsWith("ok"));
    QVERIFY2(InstrumentRun::waitFor(
                 [&] { return run.programOutput().contains("e2e: update page Rebooting the head"); }, 60000),
        qPrintable(run.programOutput().right(2000)));
    const QStringList log = run.busLog();
    QCOMPARE(recordsTo(log, 74), 256);
    QCOMPARE(recordsTo(log, 71), 256);
    QCOMPARE(log.filter(QRegularExpression(" in +69 \\S+ +-> 74 .*cmd +32 sub +2 ")).size(), 1);
    QVERIFY(!run.programOutput().contains("e2e: update page Error"));
}

// The keypad controller answers everything 3 s late: its erase answer is
// within the 20 s an erase may take, its write answer past the 2 s a write
// may: the update ends in the no-response error, it does not hang.
void TestUpdateOverLine::answerLaterThanTheEnginesLimitEndsInAnError()
{
    InstrumentRun run;
    QVERIFY(run.startSimulator());
    QVERIFY(run.command("delay keypad 3000").startsWith("ok"));
    QVERIFY(run.startProgram({"click:okButton", "click:okButton"}));
    QVERIFY(InstrumentRun::waitFor([&] { return run.programOutput().contains("listening for data"); }, 15000));
    QVERIFY(run.command(QStringLiteral("card update %1 1.2.3 0 65536").arg(run.path("/sim/sdcard"))).startsWith("ok"));
    QVERIFY2(InstrumentRun::waitFor([&] { return run.programOutput().contains(kNoResponse); }, 60000),
        qPrintable(run.programOutput().right(2000)));
    QVERIFY(run.programOutput().contains("e2e: update page Writing KEY"));
    QVERIFY(!run.programOutput().contains("Software Update is complete"));
    QCOMPARE(run.readFile(kVersionFile).contains("1.2.3"), false);
    QVERIFY(run.programRunning());
}

QTEST_GUILESS_MAIN(TestUpdateOverLine)
#include "tst_updateoverline.moc"
