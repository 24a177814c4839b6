#include "instrumentrun.h"
#include "storecheck.h"
#include "systemdatablock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QtTest>

namespace {
const char* const kStore = StoreCheck::kStore;
const char* const kBacklight = "/sys/class/backlight/tps65217-bl/brightness";
const char* const kVersionFile = "/media/mmcblk0p1/version.txt";
const char* const kCardFolder = "/sim/sdcard";
const char* const kInstalledVersion = "1.0.467\n";
} // namespace

// Faults from outside, with the whole program against the simulated
// instrument: a noisy line, a master that never answers, the SD card pulled
// while it is written, a settings file damaged by hand.
class TestFaultInjection : public QObject
{
    Q_OBJECT
private slots:
    void lineNoiseNeverStoresAValueTheMasterDidNotSend();
    void bitErrorsSettleOnceTheLineIsClean();
    void foreignFramesLeaveResultsAndSettingsFlowing();
    void stalledProgramLosesBytesMidFrameAndRecovers();
    void silentMasterLeavesTheScreensOnTheStoredSettings();
    void damagedSettingsFileIsReadAndWrittenAnew();
    void cardPulledBeforeAScreenshotIsSavedIsReported();
    void cardPulledWhileAProfileIsChosenSavesWhatIsChecked();
    void cardPulledDuringAnUpdateEndsInAnErrorPage();
    void wrongWriteSumEndsTheUpdateWithItsError_data();
    void wrongWriteSumEndsTheUpdateWithItsError();

private:
    static int requestsFor(const InstrumentRun& run, int command)
    {
        int count = 0;
        for (const QString& line : run.framesFromProgram())
            count += InstrumentRun::commandOf(line) == command ? 1 : 0;
        return count;
    }
    static bool startWithCard(InstrumentRun& run, const QStringList& driverSteps)
    {
        return run.startSimulator() && run.command(QStringLiteral("card insert")).startsWith(QLatin1String("ok"))
            && InstrumentRun::waitFor(
                [&] { return run.command(QStringLiteral("status")).contains(QLatin1String("card mounted")); }, 5000)
            && run.startProgram(driverSteps);
    }
    static bool shown(InstrumentRun& run, const QString& text, int timeoutMs)
    {
        return InstrumentRun::waitFor([&] { return run.programOutput().contains(text); }, timeoutMs);
    }
};

void TestFaultInjection::lineNoiseNeverStoresAValueTheMasterDidNotSend()
{
    constexpr int kNoiseMs = 30000;
    InstrumentRun run;
    QVERIFY(run.startSimulator());
    QVERIFY(run.startProgram());
    QVERIFY(InstrumentRun::waitFor([&] { return StoreCheck::storeVersusMaster(run).isEmpty(); }, 15000));

    // Every value the master has held, by key: the store may lag behind it,
    // never hold anything else.
    QHash<QString, QSet<qlonglong>> held;
    const auto recordMaster = [&] {
        const StoreCheck::Values values = StoreCheck::valuesOf(StoreCheck::masterBlock(run));
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            held[it.key()].insert(it.value());
    };
    recordMaster();
    QVERIFY(run.command("noise 1").startsWith("ok"));
    QElapsedTimer clock;
    clock.start();
    int keysPressed = 0;
    while (clock.elapsed() < kNoiseMs) {
        // The master's own keys change settings, which it reports over the noise.
        if (clock.elapsed() > keysPressed * 1000) {
            QVERIFY(run.command(keysPressed % 2 ? "key volup" : "key up").startsWith("ok"));
            ++keysPressed;
        }
        recordMaster();
        const QSettings store(run.path(kStore), QSettings::IniFormat);
        for (auto it = held.cbegin(); it != held.cend(); ++it) {
            const qlonglong value = store.value(QStringLiteral("userSettings/") + it.key()).toLongLong();
            QVERIFY2(
                it.value().contains(value), qPrintable(QStringLiteral("%1 stored as %2").arg(it.key()).arg(value)));
        }
        QVERIFY(run.programRunning());
        QTest::qWait(200);
    }
    // The noise did its work...
    const QString status = run.command("status");
    const QRegularExpressionMatch damaged = QRegularExpression("\\((\\d+) of (\\d+) bytes damaged").match(status);
    QVERIFY2(damaged.hasMatch() && damaged.captured(1).toInt() > 50, qPrintable(status));
    QVERIFY(run.command("noise 0").startsWith("ok"));
    // ... and the program's frames kept coming through it, both ends of the
    // noise included: never a pause of two battery polls.
    double start = -1;
    double last = -1;
    for (const QString& line : run.busLog()) {
        const double time = InstrumentRun::timeOf(line);
        if (line.contains("line noise 1%"))
            start = last = time;
        const bool fromProgram = line.section(' ', 1, 1, QString::SectionSkipEmpty) == "in";
        if (start < 0 || !(fromProgram || line.contains("line noise 0%")))
            continue;
        QVERIFY2(time - last < 5.0, qPrintable(QStringLiteral("no frame from %1 s to %2 s").arg(last).arg(time)));
        last = time;
    }
    QVERIFY(start >= 0 && last - start >= kNoiseMs / 1000);

    // On a clean line the next report brings the store level with the master.
    QVERIFY(run.command("key volup").startsWith("ok"));
    QVERIFY2(InstrumentRun::waitFor([&] { return StoreCheck::storeVersusMaster(run).isEmpty(); }, 10000),
        qPrintable(StoreCheck::storeVersusMaster(run)));
    QVERIFY(StoreCheck::stored(run, "volume").toInt() > 10);
    QVERIFY(run.programRunning());
}

// Bit errors as a line has them, at 50 results a second the errors of a
// quarter of an hour at 1e-5 in 10 s: two
// in one frame may cancel in its checksum, so what the store holds meanwhile
// is not checked. The program neither crashes nor stops asking, and on a
// clean line one report brings the store level with the master. The frames
// no checksum could catch are counted and reported.
void TestFaultInjection::bitErrorsSettleOnceTheLineIsClean()
{
    constexpr int kErrorsMs = 10000;
    InstrumentRun run;
    QVERIFY(run.startSimulator({QStringLiteral("--result-rate"), QStringLiteral("50")}));
    QVERIFY(run.startProgram());
    QVERIFY(InstrumentRun::waitFor([&] { return StoreCheck::storeVersusMaster(run).isEmpty(); }, 15000));
    QVERIFY(run.command("ber 1e-3").startsWith("ok"));
    QElapsedTimer clock;
    clock.start();
    for (int keysPressed = 0; clock.elapsed() < kErrorsMs; QTest::qWait(200)) {
        if (clock.elapsed() > keysPressed * 1000) {
            QVERIFY(run.command(keysPressed % 2 ? "key volup" : "key up").startsWith("ok"));
            ++keysPressed;
        }
        QVERIFY(run.programRunning());
    }
    const QString status = run.command("status");
    const QRegularExpressionMatch errors
        = QRegularExpression("ber 0.001 \\((\\d+) bits flipped, (\\d+) frames damaged past their checksum")
              .match(status);
    QVERIFY2(errors.hasMatch() && errors.captured(1).toInt() > 0, qPrintable(status));
    qInfo("%s bits flipped, %s frames to the program damaged past their checksum", qPrintable(errors.captured(1)),
        qPrintable(errors.captured(2)));
    QVERIFY(run.command("ber 0").startsWith("ok"));

    // Still asking: the battery poll goes on.
    const int polls = requestsFor(run, 17);
    QVERIFY(InstrumentRun::waitFor([&] { return requestsFor(run, 17) > polls; }, 5000));
    QVERIFY(run.command("key volup").startsWith("ok"));
    QVERIFY2(InstrumentRun::waitFor([&] { return StoreCheck::storeVersusMaster(run).isEmpty(); }, 10000),
        qPrintable(StoreCheck::storeVersusMaster(run)));
    QVERIFY(run.programRunning());
}

// Frames between the other nodes take a fifth of the line: the program
// lets them pass and keeps taking its own, results and settings alike.
void TestFaultInjection::foreignFramesLeaveResultsAndSettingsFlowing()
{
    InstrumentRun run;
    QVERIFY(run.startSimulator({QStringLiteral("--target"), QStringLiteral("semiconductor")}));
    QVERIFY(run.startProgram({QStringLiteral("click:btnBarGraph")}));
    QVERIFY(InstrumentRun::waitFor([&] { return StoreCheck::stored(run, "volume") == 10; }, 15000));
    QVERIFY(shown(run, "done click:btnBarGraph", 5000));
    QVERIFY(run.command("foreign 0.2").startsWith("ok"));
    const int foreignFrom = run.programOutput().size();
    // Long enough for a second without results to show.
    QTest::qWait(3000);

    for (int volume = 11; volume <= 15; ++volume) {
        QVERIFY(run.command("key volup").startsWith("ok"));
        QVERIFY2(InstrumentRun::waitFor([&] { return StoreCheck::stored(run, "volume") == volume; }, 5000),
            qPrintable(QStringLiteral("volume %1 never stored").arg(volume)));
    }
    QVERIFY(!run.programOutput().mid(foreignFrom).contains(QLatin1String("e2e: readings stale")));
    const QRegularExpressionMatch frames
        = QRegularExpression("foreign 0.2 \\((\\d+) frames").match(run.command("status"));
    QVERIFY2(frames.hasMatch() && frames.captured(1).toInt() > 100, qPrintable(run.command("status")));
    QVERIFY(run.programRunning());
}

// A program that does not read for a second at 50 results a second: its
// UART's buffer (1 KiB here) fills and loses the bytes past it wherever a
// frame is cut, instead of queueing whole frames. The receiver finds the
// next frame, the readings come back and a change of the master still
// reaches the store.
void TestFaultInjection::stalledProgramLosesBytesMidFrameAndRecovers()
{
    InstrumentRun run;
    QVERIFY(run.startSimulator(
        {QStringLiteral("--target"), QStringLiteral("semiconductor"), QStringLiteral("--result-rate"),
            QStringLiteral("50"), QStringLiteral("--uart-bytes"), QStringLiteral("1024")}));
    QVERIFY(run.startProgram(
        {QStringLiteral("click:btnBarGraph"), QStringLiteral("await:/sim/stall-now"), QStringLiteral("stall:1000")}));
    QVERIFY(InstrumentRun::waitFor([&] { return StoreCheck::stored(run, "volume") == 10; }, 15000));
    QVERIFY(shown(run, "e2e: done click:btnBarGraph", 5000));
    QVERIFY(run.writeFile("/sim/stall-now", QByteArray()));
    QVERIFY(shown(run, "e2e: done stall:1000", 5000));
    const int stalledAt = run.programOutput().size();

    const QRegularExpressionMatch overrun = QRegularExpression("overrun (\\d+) B").match(run.command("status"));
    QVERIFY(overrun.hasMatch());
    // A second of results is some 3 KiB: most of it did not fit.
    QVERIFY2(overrun.captured(1).toInt() > 1024, qPrintable(overrun.captured(0)));
    QVERIFY(run.command("key volup").startsWith("ok"));
    QVERIFY(InstrumentRun::waitFor([&] { return StoreCheck::stored(run, "volume") == 11; }, 5000));
    // Live again, whatever the stall made the screen show meanwhile.
    QVERIFY(InstrumentRun::waitFor(
        [&] {
            const QString after = run.programOutput().mid(stalledAt);
            return !after.contains(QLatin1String("e2e: readings stale"))
                || after.lastIndexOf(QLatin1String("e2e: readings live"))
                > after.lastIndexOf(QLatin1String("e2e: readings stale"));
        },
        3000));
    QVERIFY(run.programRunning());
}

void TestFaultInjection::silentMasterLeavesTheScreensOnTheStoredSettings()
{
    InstrumentRun run;
    QVERIFY(run.writeFile(
        kStore, "[userSettings]\nvolume=23\npowerLevel=7\nbrightness=1\nregion=12\ntoneStyle=1\nchartTime=2\n"));
    QVERIFY(run.startSimulator());
    QVERIFY(run.command("silence master").startsWith("ok"));
    QVERIFY(run.startProgram());
    QVERIFY(InstrumentRun::waitFor([&] { return requestsFor(run, 120) >= 2; }, 15000));

    // The panel took the stored (medium) brightness; nothing was overwritten.
    QCOMPARE(run.readFile(kBacklight), QByteArray("50\n"));
    QCOMPARE(StoreCheck::stored(run, "volume").toInt(), 23);
    QCOMPARE(StoreCheck::stored(run, "powerLevel").toInt(), 7);
    QCOMPARE(StoreCheck::stored(run, "brightness").toInt(), 1);
    QCOMPARE(StoreCheck::stored(run, "region").toInt(), 12);
    QCOMPARE(StoreCheck::stored(run, "toneStyle").toInt(), 1);
    QCOMPARE(StoreCheck::stored(run, "chartTime").toInt(), 2);
    QVERIFY(run.programRunning());
}

void TestFaultInjection::damagedSettingsFileIsReadAndWrittenAnew()
{
    InstrumentRun run;
    QVERIFY(run.writeFile(kStore,
        QByteArray("[userSettings]\nvolume=loud\npowerLevel=12\nbrightness=high\nthis line has no equals sign\n=\n"
                   "[[[broken\n\xff\xfe\x01 binary\ntripLevel=7\nregion\ntoneSty")));
    QVERIFY(run.startSimulator());
    QVERIFY(run.command("silence master").startsWith("ok"));
    QVERIFY(run.startProgram());
    QVERIFY(InstrumentRun::waitFor([&] { return requestsFor(run, 120) >= 2; }, 15000));
    // "high" is no number: it reads 0, the dim panel.
    QCOMPARE(run.readFile(kBacklight), QByteArray("15\n"));
    QVERIFY(run.programRunning());

    QVERIFY(run.command("unsilence master").startsWith("ok"));
    const StoreCheck::Values master = StoreCheck::valuesOf(StoreCheck::masterBlock(run));
    QVERIFY2(InstrumentRun::waitFor([&] { return StoreCheck::differences(run, master).isEmpty(); }, 10000),
        qPrintable(StoreCheck::differences(run, master)));
    const QSettings store(run.path(kStore), QSettings::IniFormat);
    QCOMPARE(store.status(), QSettings::NoError);
    // Rewritten whole: the garbage lines are gone, every line is a section or a key.
    for (const QByteArray& line : run.readFile(kStore).split('\n')) {
        QVERIFY2(
            line.isEmpty() || (line.startsWith('[') && line.endsWith(']')) || line.contains('='), line.constData());
        for (char c : line)
            QVERIFY2(c >= 0x20 && c < 0x7f, line.constData());
    }
    QCOMPARE(run.readFile(kBacklight), QByteArray("100\n"));
    QVERIFY(run.programRunning());
}

void TestFaultInjection::cardPulledBeforeAScreenshotIsSavedIsReported()
{
    InstrumentRun run;
    QVERIFY(startWithCard(run,
        {"await:/sim/go-1", "click:screenShotButton", "cardgone", "await:/sim/go-2", "cardready",
            "click:screenShotButton"}));
    QVERIFY(InstrumentRun::waitFor([&] { return requestsFor(run, 120) >= 1; }, 15000));

    // Pulled just before the click: whether or not the program has seen it go
    // yet, the user is told, and nothing is left on the card.
    QVERIFY(run.command("card remove").startsWith("ok"));
    QVERIFY(run.writeFile("/sim/go-1", QByteArray()));
    QVERIFY2(InstrumentRun::waitFor(
                 [&] {
                     const QString output = run.programOutput();
                     return output.contains("e2e: notice Save Failed")
                         || output.contains("e2e: message box \"SD Card Required\"");
                 },
                 15000),
        qPrintable(run.programOutput()));
    QVERIFY(!run.programOutput().contains("e2e: notice Save Complete"));
    QVERIFY(QDir(run.path(kCardFolder)).entryList({"qvx_*.png"}).isEmpty());
    QVERIFY(run.programRunning());

    // With the card back (seen going, then coming) the next one is saved.
    QVERIFY2(shown(run, "done cardgone", 10000), qPrintable(run.programOutput()));
    QVERIFY(run.command("card mount").startsWith("ok"));
    QVERIFY(run.writeFile("/sim/go-2", QByteArray()));
    QVERIFY2(shown(run, "e2e: notice Save Complete", 20000), qPrintable(run.programOutput()));
    const QStringList saved = QDir(run.path(kCardFolder)).entryList({"qvx_*.png"});
    QCOMPARE(saved.size(), 1);
    QVERIFY(run.readFile(QStringLiteral("%1/%2").arg(kCardFolder, saved.first())).startsWith("\x89PNG"));
    QVERIFY(run.programRunning());
}

void TestFaultInjection::cardPulledWhileAProfileIsChosenSavesWhatIsChecked()
{
    InstrumentRun run;
    QVERIFY(startWithCard(run, {"press:saveButton", "click:sdCard3Button", "cardgone", "ok"}));
    QVERIFY2(shown(run, "done click:sdCard3Button", 15000), qPrintable(run.programOutput()));

    // The card goes before OK: the dialog then shows the internal profile
    // checked, and that is what OK saves.
    QVERIFY(run.command("card remove").startsWith("ok"));
    QVERIFY2(shown(run, "e2e: message box \"Complete!\": Save Complete", 10000), qPrintable(run.programOutput()));
    QVERIFY(!QFileInfo::exists(run.path(kCardFolder) + "/qvx_vantor_3.ini"));
    QVERIFY(QFileInfo::exists(run.path("/media/mmcblk0p4/Settings/QVX/qvx_internal.ini")));
    QVERIFY(run.programRunning());
}

void TestFaultInjection::cardPulledDuringAnUpdateEndsInAnErrorPage()
{
    InstrumentRun run;
    QVERIFY(run.startSimulator());
    // Consent, then the versions.
    QVERIFY(run.startProgram({"click:okButton", "click:okButton"}));
    QVERIFY(InstrumentRun::waitFor([&] { return requestsFor(run, 120) >= 1; }, 15000));
    QVERIFY(run.command("card update").startsWith("ok"));

    // Pulled while the firmware goes out (the head's records take over a second of line).
    QVERIFY2(InstrumentRun::waitFor(
                 [&] {
                     const QString output = run.programOutput();
                     return output.contains("e2e: update page Erasing") || output.contains("e2e: update page Writing");
                 },
                 20000),
        qPrintable(run.programOutput()));
    QVERIFY(run.command("card remove").startsWith("ok"));
    // Sampled all along: the version file is never seen half-written.
    QSet<QByteArray> versionsSeen;
    QVERIFY2(InstrumentRun::waitFor(
                 [&] {
                     versionsSeen.insert(run.readFile(kVersionFile));
                     return run.programOutput().contains("e2e: update page File Open Error");
                 },
                 30000),
        qPrintable(run.programOutput()));
    QCOMPARE(versionsSeen, QSet<QByteArray> {kInstalledVersion});
    QVERIFY(!run.programOutput().contains("Software Update is complete"));
    QCOMPARE(run.readFile(kVersionFile), QByteArray(kInstalledVersion));
    QVERIFY(run.programRunning());
}

void TestFaultInjection::wrongWriteSumEndsTheUpdateWithItsError_data()
{
    QTest::addColumn<QStringList>("simulatorArguments");
    QTest::addColumn<QString>("command");
    QTest::newRow("head programmed wrongly") << QStringList() << "badsum head";
    QTest::newRow("keypad programmed wrongly") << QStringList() << "badsum keypad";
    // Slower than the line: records come while the buffer is full and are lost.
    QTest::newRow("flash slower than the line") << QStringList {"--record-us", "5000"} << QString();
}

// A node whose flash programmed wrongly, or lost records, reports a wrong
// sum for its section: the update ends with the write-check error, and the
// unit is not declared updated.
void TestFaultInjection::wrongWriteSumEndsTheUpdateWithItsError()
{
    QFETCH(QStringList, simulatorArguments);
    QFETCH(QString, command);
    InstrumentRun run;
    QVERIFY(run.startSimulator(simulatorArguments));
    // Consent, then the versions.
    QVERIFY(run.startProgram({"click:okButton", "click:okButton"}));
    QVERIFY(InstrumentRun::waitFor([&] { return requestsFor(run, 120) >= 1; }, 15000));
    QVERIFY(command.isEmpty() || run.command(command).startsWith("ok"));
    QVERIFY(run.command("card update").startsWith("ok"));

    QVERIFY2(InstrumentRun::waitFor(
                 [&] { return run.programOutput().contains("e2e: update page Error: Bad checksum"); }, 60000),
        qPrintable(run.programOutput()));
    QVERIFY(!run.programOutput().contains("Software Update is complete"));
    QCOMPARE(run.readFile(kVersionFile), QByteArray(kInstalledVersion));
    QVERIFY(run.programRunning());
}

QTEST_GUILESS_MAIN(TestFaultInjection)
#include "tst_faultinjection.moc"
