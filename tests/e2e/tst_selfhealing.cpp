#include "instrumentrun.h"
#include "mastermode.h"
#include "storecheck.h"

#include <QtTest>

// One lost, late or doubled answer between the simulated instrument and the
// program: the program's state converges on the master's within seconds.
class TestSelfHealing : public QObject
{
    Q_OBJECT
private slots:
    void lostChangeReportIsHealedByTheNextLook();
    void lateOlderAnswerIsHealedByTheNextLook();
    void chosenFrequencySurvivesARegionChange_data();
    void chosenFrequencySurvivesARegionChange();
    void regionPageWorksAfterALostStartUpAnswer_data();
    void regionPageWorksAfterALostStartUpAnswer();
    void lostModeAnswerOnLeavingTheScanIsHealed();
    void doubledSpectralSlicesNeverFeedTheRequests();
    void lostFirstSystemDataSendsNoFrequency();
    void lostStartUpFlagsAreAskedAgain();

private:
    // The store's operating modes (the program's own codes, not the master's).
    static constexpr int kStoredAmbient = 1;
    static constexpr int kStoredSearch = 4;

    static bool startLevelWithTheMaster(InstrumentRun& run)
    {
        return run.startSimulator() && run.startProgram()
            && InstrumentRun::waitFor([&] { return StoreCheck::storeVersusMaster(run).isEmpty(); }, 15000);
    }
    static int requestsFor(const InstrumentRun& run, int command) { return requestsSince(run, command, -1); }
    // Requests of `command` the program sent after `since` (simulator time).
    static int requestsSince(const InstrumentRun& run, int command, double since)
    {
        int count = 0;
        for (const QString& line : run.framesFromProgram())
            count += InstrumentRun::commandOf(line) == command && InstrumentRun::timeOf(line) > since ? 1 : 0;
        return count;
    }
    static double lineTime(const InstrumentRun& run)
    {
        const QStringList log = run.busLog();
        return log.isEmpty() ? 0 : InstrumentRun::timeOf(log.last());
    }
    // Waits for a frame of `command` from the master, then gives the program
    // a moment to take it, as a person waits for the screen.
    static bool masterSent(const InstrumentRun& run, int command, int timeoutMs)
    {
        const auto sent = [&] {
            for (const QString& line : run.busLog()) {
                if (InstrumentRun::commandOf(line) == command && line.contains(QLatin1String(" out 72 MST ")))
                    return true;
            }
            return false;
        };
        return InstrumentRun::waitFor(sent, timeoutMs) && !InstrumentRun::waitFor([] { return false; }, 500);
    }
    // The mode and system-data frames after `since`, for a failure's message.
    static QString modeTraffic(const InstrumentRun& run, double since)
    {
        QStringList lines;
        for (const QString& line : run.busLog()) {
            const int command = InstrumentRun::commandOf(line);
            if (InstrumentRun::timeOf(line) > since
                && (command == 34 || command == 35 || command == 120 || command == 121))
                lines << line.left(90);
        }
        return QStringLiteral("store %1; since leaving:\n%2")
            .arg(StoreCheck::stored(run, "operatingMode").toString(), lines.join(QLatin1Char('\n')));
    }
    static bool go(InstrumentRun& run, const char* file) { return run.writeFile(QLatin1String(file), QByteArray()); }
    static QString converged(InstrumentRun& run, int timeoutMs)
    {
        InstrumentRun::waitFor([&] { return StoreCheck::storeVersusMaster(run).isEmpty(); }, timeoutMs);
        return StoreCheck::storeVersusMaster(run);
    }
};

// The master's report of a change made with its own keys (41) is lost: the
// program asks for the system data again on its own.
void TestSelfHealing::lostChangeReportIsHealedByTheNextLook()
{
    InstrumentRun run;
    QVERIFY(startLevelWithTheMaster(run));
    QVERIFY(run.command("drop master 41").startsWith("ok"));
    QVERIFY(run.command("key volup").startsWith("ok"));
    QCOMPARE(StoreCheck::masterBlock(run).volume, quint8(11));

    const QString left = converged(run, 8000);
    QVERIFY2(left.isEmpty(), qPrintable(left));
    QCOMPARE(StoreCheck::stored(run, "volume").toInt(), 11);
    QVERIFY(run.programRunning());
}

// An answer with the master's older settings arrives after the newer one:
// it is stored, and the next look replaces it.
void TestSelfHealing::lateOlderAnswerIsHealedByTheNextLook()
{
    InstrumentRun run;
    QVERIFY(startLevelWithTheMaster(run));
    // A slow master: its report of volume 11 comes late, and so does the
    // system data the program asks for then.
    QVERIFY(run.command("delay master 2500").startsWith("ok"));
    QVERIFY(run.command("key volup").startsWith("ok"));
    const int asked = requestsFor(run, 120);
    QVERIFY(InstrumentRun::waitFor([&] { return requestsFor(run, 120) > asked; }, 8000));
    // Quick again: volume 12 is reported and answered before the late 11.
    QVERIFY(run.command("delay master 0").startsWith("ok"));
    QVERIFY(run.command("key volup").startsWith("ok"));
    QCOMPARE(StoreCheck::masterBlock(run).volume, quint8(12));
    QVERIFY(InstrumentRun::waitFor([&] { return StoreCheck::stored(run, "volume") == 12; }, 2000));
    QVERIFY2(InstrumentRun::waitFor([&] { return StoreCheck::stored(run, "volume") == 11; }, 4000),
        "the late answer never arrived");

    const QString left = converged(run, 8000);
    QVERIFY2(left.isEmpty(), qPrintable(left));
    QCOMPARE(StoreCheck::stored(run, "volume").toInt(), 12);
    QVERIFY(run.programRunning());
}

// Frequency scan, three steps right, then a new region from the setup screen:
// the chosen frequency lies in the new range and stays where the user put it,
// on the master and in the store, also when the zone answer comes twice.
void TestSelfHealing::chosenFrequencySurvivesARegionChange_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("no fault") << QString();
    QTest::newRow("zone answer doubled") << QStringLiteral("twice master 157");
}

void TestSelfHealing::chosenFrequencySurvivesARegionChange()
{
    QFETCH(QString, fault);
    InstrumentRun run;
    QVERIFY(run.startSimulator());
    const quint32 firstFrequency = StoreCheck::masterBlock(run).freqValue;
    QVERIFY(run.startProgram({"click:btnFreqScan", "await:/sim/arrows", "click:btnRight", "click:btnRight",
        "click:btnRight", "await:/sim/region", "click:btnHome", "click:btnSetup", "click:leftArrowButton",
        "click:countryButton", "click:rightButton"}));
    // The arrows step through the range of the zone.
    QVERIFY(masterSent(run, 157, 20000));
    QVERIFY(go(run, "/sim/arrows"));
    QVERIFY(InstrumentRun::waitFor(
        [&] { return StoreCheck::masterBlock(run).freqValue == firstFrequency + 3000000; }, 10000));
    const int frequenciesSent = requestsFor(run, 50);
    const quint8 firstRegion = StoreCheck::masterBlock(run).region;
    if (!fault.isEmpty())
        QVERIFY(run.command(fault).startsWith("ok"));

    QVERIFY(go(run, "/sim/region"));
    QVERIFY2(run.programSaid("done click:rightButton", 20000), qPrintable(run.programOutput()));
    QVERIFY(InstrumentRun::waitFor([&] { return StoreCheck::masterBlock(run).region != firstRegion; }, 5000));
    const QString left = converged(run, 8000);
    QVERIFY2(left.isEmpty(), qPrintable(left));
    QCOMPARE(StoreCheck::masterBlock(run).freqValue, firstFrequency + 3000000);
    // The store keeps the hertz as a signed 32-bit number, as it always has.
    QCOMPARE(StoreCheck::stored(run, "freqValue").toInt(), static_cast<qint32>(firstFrequency + 3000000));
    QCOMPARE(requestsFor(run, 50), frequenciesSent);
}

// The system information (which region page there is) or the region list is
// lost at start-up: the region page still lists the regions, and its arrow
// sends the next one to the master.
void TestSelfHealing::regionPageWorksAfterALostStartUpAnswer_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("system information lost") << QStringLiteral("drop master 109");
    QTest::newRow("region list lost") << QStringLiteral("drop master 161");
}

void TestSelfHealing::regionPageWorksAfterALostStartUpAnswer()
{
    QFETCH(QString, fault);
    InstrumentRun run;
    QVERIFY(run.startSimulator());
    QVERIFY(run.command(fault).startsWith("ok"));
    QVERIFY(run.startProgram(
        {"await:/sim/setup", "click:btnSetup", "click:leftArrowButton", "click:countryButton", "click:rightButton"}));
    QVERIFY(masterSent(run, 101, 15000));
    QVERIFY(InstrumentRun::waitFor([&] { return StoreCheck::storeVersusMaster(run).isEmpty(); }, 15000));
    const quint8 firstRegion = StoreCheck::masterBlock(run).region;
    // Start-up copies the master's country back to it; only the arrow counts.
    const double asked = lineTime(run);

    QVERIFY(go(run, "/sim/setup"));
    QVERIFY2(run.programSaid("done click:rightButton", 20000), qPrintable(run.programOutput()));
    QVERIFY2(InstrumentRun::waitFor([&] { return StoreCheck::masterBlock(run).region != firstRegion; }, 5000),
        "the region page's arrow sent no region");
    QCOMPARE(requestsSince(run, 102, asked), 1);
    const QString left = converged(run, 8000);
    QVERIFY2(left.isEmpty(), qPrintable(left));
}

// The master's answer to leaving the frequency scan is lost: the store does
// not keep the scan while the master searches.
void TestSelfHealing::lostModeAnswerOnLeavingTheScanIsHealed()
{
    InstrumentRun run;
    QVERIFY(run.startSimulator());
    QVERIFY(run.startProgram({"click:btnFreqScan", "await:/sim/leave", "click:btnHome"}));
    const auto masterScans = [&] { return StoreCheck::masterBlock(run).operatingMode >= MasterAutoScan; };
    QVERIFY(InstrumentRun::waitFor(masterScans, 20000));
    QVERIFY(InstrumentRun::waitFor([&] { return StoreCheck::stored(run, "operatingMode") == kStoredAmbient; }, 5000));
    QVERIFY(run.command("drop master 35").startsWith("ok"));

    const double left = lineTime(run);
    QVERIFY(go(run, "/sim/leave"));
    QVERIFY(InstrumentRun::waitFor([&] { return !masterScans(); }, 10000));
    // Healed by the look after leaving, or at the latest by one of the looks
    // every few seconds (a sanitizer build on a loaded machine is slow).
    const bool healed
        = InstrumentRun::waitFor([&] { return StoreCheck::stored(run, "operatingMode") == kStoredSearch; }, 15000);
    QVERIFY2(healed, qPrintable(modeTraffic(run, left)));
    QVERIFY(StoreCheck::masterBlock(run).operatingMode >= MasterFirstSearch);
    QVERIFY(StoreCheck::masterBlock(run).operatingMode <= MasterLastSearch);
}

// Slices of the spectrum doubled on the line, one after another: the program
// keeps to its one pair of requests a cycle, and asks for nothing once the
// screen is left.
void TestSelfHealing::doubledSpectralSlicesNeverFeedTheRequests()
{
    constexpr double kDoublingSeconds = 4;
    InstrumentRun run;
    QVERIFY(run.startSimulator());
    QVERIFY(run.startProgram({"click:btnKeypad", "await:/sim/home", "click:btnHome"}));
    // Past the first cycle, which waits longer for the radio.
    QVERIFY(InstrumentRun::waitFor([&] { return requestsFor(run, 112) >= 4; }, 20000));

    const double start = lineTime(run);
    while (lineTime(run) < start + kDoublingSeconds) {
        QVERIFY(run.command("twice radio 113").startsWith("ok"));
        InstrumentRun::waitFor([] { return false; }, 40);
    }
    // One pair (2nd and 3rd harmonic) a cycle of 500 ms; the timer may run a
    // little early. When the slices fed the requests, there were hundreds.
    const int asked = requestsSince(run, 112, start);
    QVERIFY2(asked <= 2 * (kDoublingSeconds / 0.4 + 1), qPrintable(QString::number(asked)));
    QVERIFY2(asked >= 2 * (kDoublingSeconds / 0.5 - 2), qPrintable(QString::number(asked)));

    QVERIFY(go(run, "/sim/home"));
    QVERIFY(run.programSaid("done click:btnHome", 5000));
    InstrumentRun::waitFor([] { return false; }, 1000);
    const double left = lineTime(run);
    InstrumentRun::waitFor([] { return false; }, 3000);
    QCOMPARE(requestsSince(run, 112, left), 0);
    QVERIFY(run.programRunning());
}

// The first system-data answer is lost: while the frequency is not known, a
// zone answer sends none, and the store still reaches the master's values.
void TestSelfHealing::lostFirstSystemDataSendsNoFrequency()
{
    InstrumentRun run;
    QVERIFY(run.startSimulator());
    QVERIFY(run.command("drop master 121").startsWith("ok"));
    QVERIFY(run.startProgram());
    const QString left = converged(run, 15000);
    QVERIFY2(left.isEmpty(), qPrintable(left));
    QVERIFY(requestsFor(run, 120) >= 2);
    QCOMPARE(requestsFor(run, 50), 0);
}

// The start-up flags' answer is lost: the program asks again until one comes,
// then no more.
void TestSelfHealing::lostStartUpFlagsAreAskedAgain()
{
    InstrumentRun run;
    QVERIFY(run.startSimulator());
    QVERIFY(run.command("drop master 141").startsWith("ok"));
    QVERIFY(run.startProgram());
    QVERIFY(InstrumentRun::waitFor([&] { return requestsFor(run, 140) >= 2; }, 10000));
    const int asked = requestsFor(run, 140);
    InstrumentRun::waitFor([] { return false; }, 5000);
    QCOMPARE(requestsFor(run, 140), asked);
}

QTEST_GUILESS_MAIN(TestSelfHealing)
#include "tst_selfhealing.moc"
