#include "instrumentrun.h"
#include "storecheck.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

namespace {
const char* const kCardFolder = "/sim/sdcard";
// The administrator options the simulated 2.4 GHz master grants, and those
// of a 900 MHz unit (its head bit set).
constexpr int kOptions24 = 0x2433;
constexpr int kOptions900 = 0x2473;
} // namespace

// The whole program against the simulated instrument over a pseudo-terminal.
class TestEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void firstFramesFollowTheStartupOrder();
    void silentMasterIsAskedAgainEveryOneAndAHalfSeconds();
    void lostAnswerOfARetryingChainIsAskedForAgain_data();
    void lostAnswerOfARetryingChainIsAskedForAgain();
    void lostBatteryRegisterAnswersAreAskedAgain();
    void storeFollowsTheMastersSystemDataAndItsChanges();
    void factoryResetFetchesTheMastersDefaults();
    void silentRadioShowsStaleReadingsUntilItSpeaksAgain();
    void survivesCorruptBytesAndAStopAndResumes();
    void updateCardOpensTheUpdateDialog();
    void profileOfTheOtherBandLeavesTheUpdateOnThisBand();
    void answersLostAtStartUpNeverPickTheFirmware();

private:
    // Erase requests the program sent to a node, as bus-log lines.
    static QStringList erasesTo(const InstrumentRun& run, int node)
    {
        const QRegularExpression erase(QStringLiteral("-> %1 .* cmd +32 sub +2 len").arg(node));
        return run.framesFromProgram().filter(erase);
    }
    static QList<double> timesOf(const InstrumentRun& run, int command)
    {
        QList<double> times;
        for (const QString& line : run.framesFromProgram())
            if (InstrumentRun::commandOf(line) == command)
                times << InstrumentRun::timeOf(line);
        return times;
    }
};

void TestEndToEnd::firstFramesFollowTheStartupOrder()
{
    InstrumentRun run;
    QVERIFY(run.startSimulator());
    QVERIFY(run.startProgram());
    QVERIFY(InstrumentRun::waitFor([&] { return !timesOf(run, 120).isEmpty(); }, 15000));

    const QStringList frames = run.framesFromProgram();
    QCOMPARE(InstrumentRun::commandOf(frames.first()), 23); // clock request ...
    QVERIFY(frames.first().contains(QLatin1String("-> 70"))); // ... to the battery board
    const auto firstSystemData = std::find_if(
        frames.begin(), frames.end(), [](const QString& line) { return InstrumentRun::commandOf(line) == 120; });
    QVERIFY(firstSystemData != frames.begin());
    QVERIFY(run.programRunning());
}

void TestEndToEnd::silentMasterIsAskedAgainEveryOneAndAHalfSeconds()
{
    InstrumentRun run;
    QVERIFY(run.startSimulator());
    QVERIFY(run.command("silence master").startsWith("ok"));
    QVERIFY(run.startProgram());
    QVERIFY(InstrumentRun::waitFor([&] { return timesOf(run, 120).size() >= 3; }, 15000));

    const QList<double> times = timesOf(run, 120);
    for (int i = 1; i < times.size(); ++i)
        QVERIFY2(times[i] - times[i - 1] > 1.2, qPrintable(QString::number(times[i] - times[i - 1])));
    QVERIFY(run.programRunning());

    // Once the master answers, the store is filled and the asking stops.
    QVERIFY(run.command("unsilence master").startsWith("ok"));
    QVERIFY(InstrumentRun::waitFor([&] { return StoreCheck::stored(run, "volume").isValid(); }, 10000));
}

void TestEndToEnd::lostAnswerOfARetryingChainIsAskedForAgain_data()
{
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<int>("request");
    // What shows that the answer to the second request arrived.
    QTest::addColumn<QString>("taken");
    QTest::newRow("settings") << QStringList {"drop master 121"} << 120 << "store";
    // A clock an hour off the program's: the program sets its own by it.
    QTest::newRow("clock") << QStringList {"clock +3600", "drop battery 23"} << 23 << "date";
}

// The first answer is lost on the line: the request goes again on its
// retry timer, and the second answer is taken.
void TestEndToEnd::lostAnswerOfARetryingChainIsAskedForAgain()
{
    QFETCH(QStringList, commands);
    QFETCH(int, request);
    QFETCH(QString, taken);
    InstrumentRun run;
    QVERIFY(run.startSimulator());
    for (const QString& command : commands)
        QVERIFY(run.command(command).startsWith("ok"));
    QVERIFY(run.startProgram());
    QVERIFY(InstrumentRun::waitFor(
        [&] {
            return taken == "store" ? StoreCheck::stored(run, "volume").isValid()
                                    : !run.readFile("/sim/date-requests.txt").isEmpty();
        },
        15000));
    const QList<double> times = timesOf(run, request);
    QVERIFY2(times.size() >= 2, qPrintable(QString::number(times.size())));
    QVERIFY2(times[1] - times[0] > 1.2, qPrintable(QString::number(times[1] - times[0])));
    QVERIFY(run.busLog().filter(QStringLiteral("dropped: ")).size() == 1);
    QVERIFY(run.programRunning());
}

// The battery's register chain has no retry: a lost answer ends it where it
// was (the information screen keeps its placeholders) while polling goes on,
// and showing the information screen starts the chain again, which then
// reads every register. The chain starts twice at start-up (on the first
// battery status, for the information screen, and on its own timer): both
// first answers are lost.
// Two register answers lost on the line: each is asked for again, every
// register is read, and the chain then ends while the polling goes on.
void TestEndToEnd::lostBatteryRegisterAnswersAreAskedAgain()
{
    InstrumentRun run;
    QVERIFY(run.startSimulator());
    QVERIFY(run.command("drop battery 19 2").startsWith("ok"));
    QVERIFY(run.startProgram());
    const QRegularExpression registerRequest(QStringLiteral("-> 70 .* cmd +19 sub +(\\d+) "));
    const auto registersAsked = [&] { return run.framesFromProgram().filter(registerRequest); };
    const int kRegisters = 6;
    QVERIFY2(InstrumentRun::waitFor([&] { return registersAsked().size() == kRegisters + 2; }, 20000),
        qPrintable(run.busLog().filter(QRegularExpression("cmd +19 |dropped")).join('\n')));
    QVERIFY(InstrumentRun::waitFor(
        [&] { return run.busLog().filter(QRegularExpression("70 BBM +-> 69 .* cmd +19 sub +34 ")).size() == 1; },
        5000));
    const int polls = timesOf(run, 17).size();
    QVERIFY(InstrumentRun::waitFor([&] { return timesOf(run, 17).size() > polls + 1; }, 8000));
    QCOMPARE(registersAsked().size(), kRegisters + 2);
    QVERIFY(run.programRunning());
}

void TestEndToEnd::storeFollowsTheMastersSystemDataAndItsChanges()
{
    InstrumentRun run;
    QVERIFY(run.startSimulator());
    QVERIFY(run.startProgram());
    QVERIFY(InstrumentRun::waitFor([&] { return StoreCheck::stored(run, "volume") == 10; }, 15000));

    // The instrument's own key: the master changes the volume and reports it.
    QVERIFY(run.command("key volup").startsWith("ok"));
    QVERIFY(InstrumentRun::waitFor([&] { return StoreCheck::stored(run, "volume") == 11; }, 10000));
}

// The master answers the load of its defaults with 117 alone: the store
// takes them because the program asks for the system data itself.
void TestEndToEnd::factoryResetFetchesTheMastersDefaults()
{
    InstrumentRun run;
    QVERIFY(run.startSimulator());
    QVERIFY(run.startProgram({"await:/sim/reset-now", "press:factoryResetButton"}));
    QVERIFY(InstrumentRun::waitFor([&] { return StoreCheck::stored(run, "volume") == 10; }, 15000));
    QVERIFY(run.command("key volup").startsWith("ok"));
    QVERIFY(InstrumentRun::waitFor([&] { return StoreCheck::stored(run, "volume") == 11; }, 10000));

    QVERIFY(run.writeFile("/sim/reset-now", QByteArray()));
    QVERIFY(InstrumentRun::waitFor([&] { return !timesOf(run, 116).isEmpty(); }, 10000));
    QVERIFY(InstrumentRun::waitFor([&] { return StoreCheck::stored(run, "volume") == 10; }, 10000));
    QVERIFY(timesOf(run, 120).last() > timesOf(run, 116).first());
    QVERIFY(run.programRunning());
}

void TestEndToEnd::survivesCorruptBytesAndAStopAndResumes()
{
    InstrumentRun run;
    QVERIFY(run.startSimulator());
    QVERIFY(run.startProgram());
    QVERIFY(InstrumentRun::waitFor([&] { return StoreCheck::stored(run, "volume").isValid(); }, 15000));

    for (const char* kind : {"garbage", "checksum", "length", "truncated", "garbage"})
        QVERIFY(run.command(QStringLiteral("corrupt ") + kind).startsWith("ok"));
    QVERIFY(run.command("stop").startsWith("ok"));
    QTest::qWait(1000);
    const int framesWhileStopped = run.framesFromProgram().size();
    QTest::qWait(2000);
    QCOMPARE(run.framesFromProgram().size(), framesWhileStopped);
    QVERIFY(run.programRunning());

    QVERIFY(run.command("resume").startsWith("ok"));
    QVERIFY(run.command("key volup").startsWith("ok"));
    QVERIFY(InstrumentRun::waitFor([&] { return StoreCheck::stored(run, "volume") == 11; }, 10000));
    QVERIFY(run.framesFromProgram().size() > framesWhileStopped);
    QVERIFY(run.programRunning());
}

void TestEndToEnd::updateCardOpensTheUpdateDialog()
{
    InstrumentRun run;
    QVERIFY(run.startSimulator());
    QVERIFY(run.startProgram());
    QVERIFY(InstrumentRun::waitFor([&] { return StoreCheck::stored(run, "volume").isValid(); }, 15000));
    QVERIFY(!run.programOutput().contains("show sw update screen"));

    const QString answer = run.command("card update");
    QVERIFY2(answer.startsWith("ok"), qPrintable(answer));
    QVERIFY(InstrumentRun::waitFor([&] { return run.programOutput().contains("show sw update screen"); }, 15000));
    QVERIFY(run.programRunning());
}

void TestEndToEnd::profileOfTheOtherBandLeavesTheUpdateOnThisBand()
{
    InstrumentRun run;
    // SD card profile 1, saved on a 900 MHz unit of another model.
    QVERIFY(run.writeFile(QStringLiteral("%1/qvx_vantor_1.ini").arg(kCardFolder),
        QStringLiteral("[userSettings]\nvolume=7\nadminOptions=%1\nmodel=20\n").arg(kOptions900).toLatin1()));
    QVERIFY(run.startSimulator());
    QVERIFY(run.command("card insert").startsWith("ok"));
    // Setup, its third page, the profiles, the card's profile, recall; then
    // the update's consent and its versions.
    QVERIFY(run.startProgram(
        {"cardready", "click:btnSetup", "click:leftArrowButton", "click:manageUserSettingsButton", "click:rightButton",
            "await:/sim/go-recall", "click:selectButton", "cardgone", "click:okButton", "click:okButton"}));
    // Recalled once the card's page has slid in.
    QVERIFY2(run.programSaid("done click:rightButton", 30000), qPrintable(run.programOutput()));
    QTest::qWait(1500);
    QVERIFY(run.writeFile("/sim/go-recall", QByteArray()));
    QVERIFY2(run.programSaid("done click:selectButton", 10000), qPrintable(run.programOutput()));
    QVERIFY(InstrumentRun::waitFor([&] { return StoreCheck::stored(run, "volume") == 7; }, 10000));
    QCOMPARE(StoreCheck::stored(run, "adminOptions").toInt(), kOptions24);
    QVERIFY(StoreCheck::stored(run, "model") != 20);

    // A new card with an update for either band.
    QVERIFY(run.command("card remove").startsWith("ok"));
    QVERIFY2(run.programSaid("done cardgone", 10000), qPrintable(run.programOutput()));
    // The simulator's update card: head images of both bands, signed as the maker would.
    QVERIFY(run.command("card update").startsWith("ok"));
    // The head's image is erased and written before the keypad's.
    QVERIFY2(
        InstrumentRun::waitFor([&] { return !erasesTo(run, 71).isEmpty(); }, 60000), qPrintable(run.programOutput()));
    const QStringList headErases = erasesTo(run, 74);
    QCOMPARE(headErases.size(), 1);
    // The erase request carries the section's header: this unit's band.
    QVERIFY2(headErases.first().contains(QByteArray("HCC24").toHex(' ')), qPrintable(headErases.first()));
    QCOMPARE(StoreCheck::stored(run, "adminOptions").toInt(), kOptions24);
    QVERIFY(run.programRunning());
}

void TestEndToEnd::silentRadioShowsStaleReadingsUntilItSpeaksAgain()
{
    InstrumentRun run;
    QVERIFY(run.startSimulator({QStringLiteral("--target"), QStringLiteral("semiconductor")}));
    QVERIFY(run.startProgram({QStringLiteral("click:btnBarGraph")}));
    const auto shown = [&](const char* line) { return run.programOutput().contains(QLatin1String(line)); };
    // The master searches from power-on; the radio's results show a target.
    QVERIFY(InstrumentRun::waitFor([&] { return shown("e2e: detection icon shown"); }, 15000));
    QVERIFY(InstrumentRun::waitFor([&] { return shown("e2e: done click:btnBarGraph"); }, 5000));
    QTest::qWait(1500);
    QVERIFY(!shown("e2e: readings stale"));

    QVERIFY(run.command(QStringLiteral("silence radio")).startsWith(QLatin1String("ok")));
    QElapsedTimer silent;
    silent.start();
    QVERIFY(InstrumentRun::waitFor([&] { return shown("e2e: readings stale"); }, 5000));
    // A second of silence, less the gap since the radio's last result.
    QVERIFY2(silent.elapsed() > 700, qPrintable(QString::number(silent.elapsed())));
    QVERIFY(InstrumentRun::waitFor([&] { return shown("e2e: detection icon none"); }, 1000));
    const int staleAt = run.programOutput().size();

    QVERIFY(run.command(QStringLiteral("unsilence radio")).startsWith(QLatin1String("ok")));
    QVERIFY(InstrumentRun::waitFor(
        [&] {
            const QString after = run.programOutput().mid(staleAt);
            return after.contains(QLatin1String("e2e: readings live"))
                && after.contains(QLatin1String("e2e: detection icon shown"));
        },
        3000));
    QVERIFY(run.programRunning());
}

// A 900 MHz unit with a keypad controller of type 02 whose system
// information and keypad status were lost at start-up: the store still says
// 2.4 GHz and the version collector has no keypad type. The update asks the
// unit afresh and writes this unit's images, not the defaults'.
void TestEndToEnd::answersLostAtStartUpNeverPickTheFirmware()
{
    InstrumentRun run;
    QVERIFY(run.startSimulator(
        {QStringLiteral("--band"), QStringLiteral("900"), QStringLiteral("--keypad-type"), QStringLiteral("02")}));
    // Start-up asks for the system information three times, then again every
    // 1.5 s while no answer comes, four times more; the version collector asks
    // the keypad controller four times, then passes it over.
    QVERIFY(run.command("drop master 109 7").startsWith("ok"));
    QVERIFY(run.command("drop keypad 1 4").startsWith("ok"));
    QVERIFY(run.startProgram({"click:okButton", "click:okButton"}));
    QVERIFY2(
        InstrumentRun::waitFor([&] { return run.busLog().filter(QStringLiteral("dropped: ")).size() == 11; }, 30000),
        qPrintable(run.busLog().filter(QStringLiteral("dropped")).join('\n')));
    QVERIFY2((StoreCheck::stored(run, "adminOptions").toInt() & 0x40) == 0,
        qPrintable(run.busLog().filter(QRegularExpression("cmd +10[89] |dropped")).join('\n')));

    QVERIFY(run.command("card update").startsWith("ok"));
    QVERIFY2(
        InstrumentRun::waitFor([&] { return !erasesTo(run, 71).isEmpty(); }, 60000), qPrintable(run.programOutput()));
    const QStringList headErases = erasesTo(run, 74);
    QCOMPARE(headErases.size(), 1);
    QVERIFY2(headErases.first().contains(QByteArray("HCC900").toHex(' ')), qPrintable(headErases.first()));
    const QStringList keypadErases = erasesTo(run, 71);
    QCOMPARE(keypadErases.size(), 1);
    QVERIFY2(keypadErases.first().contains(QByteArray("KEY_7S6").toHex(' ')), qPrintable(keypadErases.first()));
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
