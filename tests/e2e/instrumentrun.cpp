/*
 * Runs one instrument as two child processes in a temporary root and watches them from outside.
 * startSimulator returns only once the control socket and the serial device exist under the root,
 * so a program started afterwards finds both. command talks to the simulator over its local
 * socket, busLog and readFile read what it and the program leave on disk, and programOutput
 * collects the program's merged output. Every wait goes through waitFor, which polls a condition
 * while processing events. stop, also run by the destructor, ends the program and then the
 * simulator.
 */
#include "instrumentrun.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QThread>

#include <csignal>

namespace {
// One limit for both process starts and for the simulator's readiness wait.
constexpr int kStartTimeoutMs = 10000;

// SIGTERM first, so the process can end on its own; after 5 s it is killed and given 2 s more.
void terminate(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}
} // namespace

InstrumentRun::InstrumentRun()
{
    // Merged, so the driver's "e2e:" lines on standard error reach programOutput.
    m_program.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // offscreen lets the widget program run without a display; the rules turn on every debug
    // category except Qt's own.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=true;qt.*.debug=false"));
    m_program.setProcessEnvironment(environment);
}

InstrumentRun::~InstrumentRun()
{
    stop();
}

bool InstrumentRun::startSimulator(const QStringList& extraArguments)
{
    // Only the error channel is forwarded, so the simulator's errors show in the test's output.
    m_simulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_simulator.start(QStringLiteral(INSTRUMENT_SIM_PATH),
        QStringList {
            "--root", root(), "--log", "file", "--no-stdin", "--card-delay", "200", "--flash-push-delay", "200"}
            + extraArguments);
    if (!m_simulator.waitForStarted(kStartTimeoutMs))
        return false;
    // waitForStarted only says the process began; readiness means the control socket and the
    // serial device both exist.
    return waitFor(
        [this] { return QFileInfo::exists(path("/sim/control.sock")) && QFileInfo(path("/dev/ttyO1")).exists(); },
        kStartTimeoutMs);
}

bool InstrumentRun::startProgram(const QStringList& driverSteps)
{
    // The device root comes first, then "--do <step>" for each step, as the program's main
    // expects.
    QStringList arguments {root()};
    for (const QString& step : driverSteps)
        arguments << QStringLiteral("--do") << step;
    m_program.start(QStringLiteral(E2E_PROGRAM_PATH), arguments);
    return m_program.waitForStarted(kStartTimeoutMs);
}

void InstrumentRun::stop()
{
    terminate(m_program);
    terminate(m_simulator);
}

bool InstrumentRun::writeFile(const QString& onDevice, const QByteArray& contents) const
{
    QFile file(path(onDevice));
    // Folders are made first; a short write counts as failure.
    return QDir().mkpath(QFileInfo(file).absolutePath()) && file.open(QIODevice::WriteOnly)
        && file.write(contents) == contents.size();
}

QByteArray InstrumentRun::readFile(const QString& onDevice) const
{
    QFile file(path(onDevice));
    // A missing or unreadable file gives the same empty array as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString InstrumentRun::command(const QString& line)
{
    QLocalSocket socket;
    socket.connectToServer(path("/sim/control.sock"));
    // No connection within 2 s gives an "error:" answer, which fails callers' startsWith("ok").
    if (!socket.waitForConnected(2000))
        return QStringLiteral("error: no control socket");
    socket.write(line.toUtf8() + '\n');
    socket.flush();
    QByteArray answer;
    waitFor(
        [&] {
            socket.waitForReadyRead(50);
            answer += socket.readAll();
            // An answer is complete at its newline; after 5 s without one, the partial text is
            // returned trimmed.
            return answer.endsWith('\n');
        },
        5000);
    return QString::fromUtf8(answer).trimmed();
}

QStringList InstrumentRun::busLog() const
{
    QFile log(path("/sim/bus.log"));
    if (!log.open(QIODevice::ReadOnly))
        return QStringList();
    // A missing log gives an empty list, and blank lines are dropped.
    return QString::fromLocal8Bit(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList InstrumentRun::framesFromProgram() const
{
    QStringList frames;
    for (const QString& line : busLog()) {
        // The second space-separated field is the direction; SectionSkipEmpty treats runs of
        // spaces as one separator.
        if (line.section(QLatin1Char(' '), 1, 1, QString::SectionSkipEmpty) == QLatin1String("in"))
            frames << line;
    }
    return frames;
}

QString InstrumentRun::programOutput()
{
    // readAll drains the process buffer, so everything read is kept here for later calls.
    m_programOutput += m_program.readAll();
    return QString::fromLocal8Bit(m_programOutput);
}

bool InstrumentRun::programSaid(const QString& line, int timeoutMs)
{
    const QString said = QStringLiteral("e2e: ") + line;
    // A whole-line match: "done click:ok" does not match a line "e2e: done click:okButton".
    return waitFor([&] { return programOutput().split(QLatin1Char('\n')).contains(said); }, timeoutMs);
}

bool InstrumentRun::waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        // done is checked before the clock, so a condition already true returns true even with a
        // zero timeout.
        if (clock.elapsed() > timeoutMs)
            return false;
        // Events keep the QProcess and socket buffers filled while the loop waits.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return true;
}

int InstrumentRun::commandOf(const QString& logLine)
{
    static const QRegularExpression command(QStringLiteral("cmd +(\\d+)"));
    const QRegularExpressionMatch match = command.match(logLine);
    // "cmd  32 sub 2" gives 32; a line without "cmd" gives -1.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

double InstrumentRun::timeOf(const QString& logLine)
{
    // The first field, as a number; a non-numeric field gives 0.
    return logLine.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).toDouble();
}
