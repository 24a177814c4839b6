#include "instrumentrun.h"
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

private:
    static bool startLevelWithTheMaster(InstrumentRun& run)
    {
        return run.startSimulator() && run.startProgram()
            && InstrumentRun::waitFor([&] { return StoreCheck::storeVersusMaster(run).isEmpty(); }, 15000);
    }
    static int requestsFor(const InstrumentRun& run, int command)
    {
        int count = 0;
        for (const QString& line : run.framesFromProgram())
            count += InstrumentRun::commandOf(line) == command ? 1 : 0;
        return count;
    }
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

QTEST_GUILESS_MAIN(TestSelfHealing)
#include "tst_selfhealing.moc"
