// soak_answers: the program in use for a long run while a share of the nodes'
// answers is lost, doubled or late at random. A person goes through the
// screens in turn and the master's keys change settings; at the end the line
// is made clean, and the store must come level with the master. Prints, for
// each minute, the program's requests a second, its processor time and its
// memory, so that a runaway loop or a leak shows.
//   soak_answers [minutes] [share of the answers]   (default 10 and 0.01)
// Not part of the test run: ten minutes are too long for CI.

#include "instrumentrun.h"
#include "storecheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <cstdio>
#include <unistd.h>

namespace {
constexpr int kRoundSeconds = 30;
constexpr int kKeyEveryMs = 3000;
constexpr int kSettleMs = 20000;

// The screens in turn, each left for home: what a round of use is.
struct Screen
{
    const char* open;
    QStringList whileThere;
    const char* home;
};

const QList<Screen>& screens()
{
    static const QList<Screen> all {
        {"btnBarGraph", {"click:btnVolUp"}, "btnHome"},
        {"btnChartRec", {}, "btnHome"},
        {"btnFreqScan", {"click:btnRight", "click:btnRight", "click:btnLeft"}, "btnHome"},
        {"btnKeypad", {}, "btnHome"},
        {"btnSetup", {"click:rightArrowButton", "click:rightArrowButton"}, "homeButton"},
    };
    return all;
}

QStringList useSteps(int rounds)
{
    QStringList steps;
    for (int round = 0; round < rounds; ++round) {
        const Screen& screen = screens().at(round % screens().size());
        steps << QStringLiteral("click:") + screen.open << screen.whileThere
              << QStringLiteral("await:/sim/use-%1").arg(round) << QStringLiteral("click:") + screen.home;
    }
    return steps;
}

// utime + stime of a process, in seconds.
double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toLongLong() + fields.value(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

qint64 residentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

double lineTime(const InstrumentRun& run)
{
    const QStringList log = run.busLog();
    return log.isEmpty() ? 0 : InstrumentRun::timeOf(log.last());
}

int framesSince(const InstrumentRun& run, double since)
{
    int count = 0;
    for (const QString& line : run.framesFromProgram())
        count += InstrumentRun::timeOf(line) > since ? 1 : 0;
    return count;
}

void pressAKey(InstrumentRun& run)
{
    static const char* const keys[] = {"key volup", "key voldown", "key audio"};
    run.command(QLatin1String(keys[QRandomGenerator::global()->bounded(3)]));
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int minutes = argc > 1 ? QByteArray(argv[1]).toInt() : 10;
    const double share = argc > 2 ? QByteArray(argv[2]).toDouble() : 0.01;
    const int rounds = minutes * 60 / kRoundSeconds;

    InstrumentRun run;
    if (!run.startSimulator() || !run.startProgram(useSteps(rounds))) {
        std::fprintf(stderr, "the simulator or the program did not start\n");
        return 1;
    }
    InstrumentRun::waitFor([&] { return StoreCheck::storeVersusMaster(run).isEmpty(); }, 15000);
    run.command(QStringLiteral("chaos %1").arg(share));
    std::printf("%d min of use, %.1f %% of the answers lost, doubled or late at random\n", minutes, share * 100);
    std::printf("minute  requests/s  cpu %%  rss MB\n");

    QElapsedTimer clock;
    clock.start();
    double minuteStart = lineTime(run);
    double cpuAtMinute = cpuSeconds(run.programPid());
    for (int round = 0; round < rounds && run.programRunning(); ++round) {
        for (int waited = 0; waited < kRoundSeconds * 1000; waited += kKeyEveryMs) {
            InstrumentRun::waitFor([] { return false; }, kKeyEveryMs);
            pressAKey(run);
        }
        run.writeFile(QStringLiteral("/sim/use-%1").arg(round), QByteArray());
        if ((round + 1) % (60 / kRoundSeconds) != 0)
            continue;
        const double now = lineTime(run);
        const double cpu = cpuSeconds(run.programPid());
        std::printf("%6d  %10.1f  %5.2f  %6.1f\n", (round + 1) * kRoundSeconds / 60,
            framesSince(run, minuteStart) / (now - minuteStart), 100 * (cpu - cpuAtMinute) / (now - minuteStart),
            residentKb(run.programPid()) / 1024.0);
        std::fflush(stdout);
        minuteStart = now;
        cpuAtMinute = cpu;
    }
    const QString shaped
        = run.command(QStringLiteral("status")).section(QLatin1String(" chaos "), 1).section(')', 0, 0);
    run.command(QStringLiteral("chaos 0"));

    if (!run.programRunning()) {
        std::printf("the program died\n%s\n", qPrintable(run.programOutput().right(2000)));
        return 1;
    }
    const int steps = useSteps(rounds).size();
    const auto stepsLeft = [&] { return steps - run.programOutput().count(QLatin1String("e2e: done ")); };
    InstrumentRun::waitFor([&] { return StoreCheck::storeVersusMaster(run).isEmpty() && stepsLeft() == 0; }, kSettleMs);
    const QString left = StoreCheck::storeVersusMaster(run);
    std::printf("answers shaped: %s)\n", qPrintable(shaped));
    std::printf("store level with the master %d s after the line was made clean: %s\n", kSettleMs / 1000,
        left.isEmpty() ? "yes" : qPrintable(QStringLiteral("no: ") + left));
    std::printf("steps of use not taken: %d of %d\n", stepsLeft(), steps);
    return left.isEmpty() && stepsLeft() == 0 ? 0 : 1;
}
