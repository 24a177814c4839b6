// instrument_sim: the instrument's master, radio, battery board, head and
// keypad controller on the far end of a pseudo-terminal that stands for the
// touch screen's serial device, scripted through a control socket and stdin.

#include "devicepaths.h"
#include "simbuslog.h"
#include "simconfig.h"
#include "simcontrol.h"
#include "simcontrolserver.h"
#include "simdeviceroot.h"
#include "siminstrument.h"
#include "simpseudoterminal.h"
#include "simreplay.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {
// Everything main needs from the command line. The config part goes to the simulated instrument;
// the other fields steer the process around it.
struct Options
{
    SimConfig config;
    QString logTo;
    QString pcapPath;
    QString replayPath;
    // Always overwritten by parseOptions from --card-delay, whose default is the same 1000 ms.
    int cardMountDelayMs = 1000;
    bool readStandardInput = true;
    // True unless --line-rate is exactly off; main passes it to the pseudo-terminal's setPaced.
    bool lineRate = true;
};

// Fills options and returns true only when error is still empty afterwards, so error must be empty
// on entry. QCommandLineParser::process handles --help and unknown options itself by printing and
// exiting. Numbers are read with toInt or toUInt, so a value that is not a number silently becomes
// 0.
bool parseOptions(const QCoreApplication& app, Options* options, QString* error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plays the instrument's other processors on the detector bus."));
    parser.addHelpOption();
    const QCommandLineOption root(QStringLiteral("root"), QStringLiteral("Device root (default: the build's)."),
        QStringLiteral("dir"), DevicePaths::root());
    const QCommandLineOption log(QStringLiteral("log"), QStringLiteral("Bus log to: file, stdout, both or none."),
        QStringLiteral("where"), QStringLiteral("file"));
    const QCommandLineOption band(QStringLiteral("band"), QStringLiteral("Head model: 2400 or 900 (MHz)."),
        QStringLiteral("model"), QStringLiteral("2400"));
    const QCommandLineOption headType(QStringLiteral("head-type"), QStringLiteral("Type code in the head's status."),
        QStringLiteral("code"), QStringLiteral("01"));
    const QCommandLineOption keypadType(QStringLiteral("keypad-type"),
        QStringLiteral("Type code in the keypad controller's status."), QStringLiteral("code"), QStringLiteral("01"));
    const QCommandLineOption target(QStringLiteral("target"),
        QStringLiteral("What the probe meets: ") + SimScenario::targetNames().join(QStringLiteral(", ")),
        QStringLiteral("name"), QStringLiteral("walk"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the simulated noise."),
        QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption cardDelay(QStringLiteral("card-delay"),
        QStringLiteral("Time from a card showing up to its mount."), QStringLiteral("ms"), QStringLiteral("1000"));
    const QCommandLineOption pushDelay(QStringLiteral("flash-push-delay"),
        QStringLiteral("Time the master takes to pass an image on."), QStringLiteral("ms"), QStringLiteral("3000"));
    const QCommandLineOption resultRate(QStringLiteral("result-rate"),
        QStringLiteral("Detection results a second while searching."), QStringLiteral("n"), QStringLiteral("25"));
    const QCommandLineOption lineRate(QStringLiteral("line-rate"),
        QStringLiteral("on: bytes move at the baud rate the program set (10 bits a byte); off: as fast as they can."),
        QStringLiteral("on|off"), QStringLiteral("on"));
    const QCommandLineOption eraseTime(QStringLiteral("erase-ms"),
        QStringLiteral("Time the head and keypad controller take to erase one 64 KiB block."), QStringLiteral("ms"),
        QStringLiteral("200"));
    const QCommandLineOption recordTime(QStringLiteral("record-us"),
        QStringLiteral("Time they take to program one 256-byte record."), QStringLiteral("us"), QStringLiteral("250"));
    const QCommandLineOption rebootTime(QStringLiteral("reboot-ms"),
        QStringLiteral("Time a node is gone after a reset request."), QStringLiteral("ms"), QStringLiteral("2000"));
    const QCommandLineOption flashBuffer(QStringLiteral("flash-buffer"),
        QStringLiteral("Records the head and keypad controller hold while they program; more are lost."),
        QStringLiteral("records"), QStringLiteral("4"));
    const QCommandLineOption uartBytes(QStringLiteral("uart-bytes"),
        QStringLiteral("The program's receive buffer on a paced line; bytes past it are lost (0: no limit)."),
        QStringLiteral("bytes"), QStringLiteral("4096"));
    const QCommandLineOption pcap(QStringLiteral("pcap"),
        QStringLiteral(
            "Also keep every frame on the bus in this pcap capture (for Wireshark, bus_monitor's dissector)."),
        QStringLiteral("file"));
    const QCommandLineOption replay(QStringLiteral("replay"),
        QStringLiteral("Play the other processors' frames of this capture back to the program instead of simulating "
                       "them: at their original time, answers when the program asks."),
        QStringLiteral("file"));
    const QCommandLineOption noStdin(QStringLiteral("no-stdin"), QStringLiteral("Take commands on the socket only."));
    parser.addOptions({root, log, band, headType, keypadType, target, seed, cardDelay, pushDelay, resultRate, lineRate,
        eraseTime, recordTime, rebootTime, flashBuffer, uartBytes, pcap, replay, noStdin});
    parser.process(app);

    // Sets the device root for the whole process as a side effect, before main asks for any path.
    // An empty --root passes a null string; otherwise a relative directory is made absolute
    // against the current one.
    DevicePaths::setRoot(parser.value(root).isEmpty() ? QString() : QFileInfo(parser.value(root)).absoluteFilePath());
    options->logTo = parser.value(log);
    options->pcapPath = parser.value(pcap);
    options->replayPath = parser.value(replay);
    // Any band other than exactly 900 selects the 2400 MHz head, and no error is reported for it.
    options->config.band900 = parser.value(band) == QLatin1String("900");
    options->config.headTypeCode = parser.value(headType);
    options->config.keypadTypeCode = parser.value(keypadType);
    options->config.seed = parser.value(seed).toUInt();
    options->config.flashPushDelayMs = parser.value(pushDelay).toInt();
    options->cardMountDelayMs = parser.value(cardDelay).toInt();
    options->config.resultsPerSecond = parser.value(resultRate).toInt();
    options->config.eraseMsPerBlock = parser.value(eraseTime).toInt();
    options->config.recordProgramUs = parser.value(recordTime).toInt();
    options->config.rebootMs = parser.value(rebootTime).toInt();
    options->config.flashBufferRecords = parser.value(flashBuffer).toInt();
    options->config.uartBufferBytes = parser.value(uartBytes).toInt();
    options->lineRate = parser.value(lineRate) != QLatin1String("off");
    options->readStandardInput = !parser.isSet(noStdin);
    // An unknown name gives a negative index. The target is still clamped to index 0 so config
    // holds a valid enum value, and the error set below makes the run fail anyway.
    const int targetIndex = SimScenario::targetFromName(parser.value(target));
    options->config.target = static_cast<SimScenario::Target>(qMax(targetIndex, 0));
    // Only the first failing check is reported, in this order: target, then --log, then
    // --line-rate.
    if (targetIndex < 0)
        *error = QStringLiteral("unknown target ") + parser.value(target);
    else if (!QStringList {"file", "stdout", "both", "none"}.contains(options->logTo))
        *error = QStringLiteral("--log takes file, stdout, both or none");
    else if (!QStringList {"on", "off"}.contains(parser.value(lineRate)))
        *error = QStringLiteral("--line-rate takes on or off");
    return error->isEmpty();
}

// Self-pipe. The signal handler writes to index 1 and a QSocketNotifier in the event loop reads
// index 0. Both stay -1 until quitOnTerminationSignals creates the pipe.
int g_signalPipe[2] = {-1, -1};

// Runs in signal context, so it touches no Qt object and makes only one write() call. The actual
// quit happens later, in the event loop, when the notifier sees the byte.
void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

// A terminated simulator still takes its line link and socket with it.
void quitOnTerminationSignals(QCoreApplication& app)
{
    // If the pipe cannot be made, no handlers are installed and the three signals keep their
    // default action.
    if (::pipe(g_signalPipe) != 0)
        return;
    // Parented to the application so it lives as long as the loop. A readable pipe quits the loop,
    // app.exec returns, and main's locals are destroyed in the normal way.
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    // Zero-initialised, so no flags such as SA_RESTART are set; only the handler is filled in.
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

// A job in the background that read its terminal would be stopped.
bool standardInputIsOurs()
{
    // True when stdin is not a terminal (a pipe or a file), or when this process's group is the
    // terminal's foreground group.
    return !::isatty(STDIN_FILENO) || ::tcgetpgrp(STDIN_FILENO) == ::getpgrp();
}

// Prints the error, prefixed with the program name, to stderr and gives main its exit status of 1.
int fail(const QString& error)
{
    std::fprintf(stderr, "instrument_sim: %s\n", qPrintable(error));
    return 1;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("instrument_sim"));
    Options options;
    QString error;
    // Because of the short-circuit, SimDeviceRoot::prepare runs only after parsing succeeded. Both
    // report through the same error string.
    if (!parseOptions(app, &options, &error) || !SimDeviceRoot::prepare(&error))
        return fail(error);

    // The log writes to stdout for stdout or both, and to the bus log file for file or both. With
    // none, neither output is used.
    SimBusLog log(options.logTo == QLatin1String("stdout") || options.logTo == QLatin1String("both"));
    const bool logFile = options.logTo == QLatin1String("file") || options.logTo == QLatin1String("both");
    if (logFile && !log.openFile(SimDeviceRoot::busLogPath()))
        return fail(QStringLiteral("cannot write the bus log ") + SimDeviceRoot::busLogPath());
    // A capture is opened only when --pcap was given, and failing to open it ends the program like
    // the other start-up failures.
    if (!options.pcapPath.isEmpty() && !log.openCapture(options.pcapPath, &error))
        return fail(error);

    // The instrument is built even for a replay. Its frame and note signals stay connected to the
    // log and the control still gets it, but the line does not feed it and it is never started.
    SimInstrument instrument(options.config);
    SimPseudoTerminal line;
    if (!line.open(DevicePaths::serialDevice(), &error))
        return fail(error);
    // Pacing and the receive-buffer limit are set before either side is wired up or started.
    line.setPaced(options.lineRate);
    line.setReceiveBufferBytes(options.config.uartBufferBytes);
    SimReplay replay;
    // With --replay, the replay player takes the instrument's place on both directions of the
    // line, and its frames and notes go to the same log.
    if (!options.replayPath.isEmpty()) {
        if (!replay.load(options.replayPath, &error))
            return fail(error);
        QObject::connect(&line, &SimPseudoTerminal::received, &replay, &SimReplay::receive);
        QObject::connect(&replay, &SimReplay::transmitted, &line, &SimPseudoTerminal::write);
        QObject::connect(&replay, &SimReplay::frameReceived, &log, &SimBusLog::logReceived);
        QObject::connect(&replay, &SimReplay::frameSent, &log, &SimBusLog::logSent);
        QObject::connect(&replay, &SimReplay::noted, &log, &SimBusLog::logNote);
    } else {
        QObject::connect(&line, &SimPseudoTerminal::received, &instrument, &SimInstrument::receive);
        QObject::connect(&instrument, &SimInstrument::transmitted, &line, &SimPseudoTerminal::write);
    }
    // Reports bytes that the pseudo-terminal dropped, with their count. The lambda captures log by
    // reference; log is declared before line and so is destroyed after it.
    QObject::connect(&line, &SimPseudoTerminal::overflowed, &log,
        [&log](int bytes) { log.logNote(QStringLiteral("nobody reads the line: %1 bytes dropped").arg(bytes)); });
    QObject::connect(&instrument, &SimInstrument::frameReceived, &log, &SimBusLog::logReceived);
    QObject::connect(&instrument, &SimInstrument::frameSent, &log, &SimBusLog::logSent);
    QObject::connect(&instrument, &SimInstrument::noted, &log, &SimBusLog::logNote);

    // The control keeps pointers to instrument and line. Both are locals declared earlier, so they
    // outlive it.
    SimControl control(&instrument, options.cardMountDelayMs);
    control.setLine(&line);
    SimControlServer server(&control);
    if (!server.listen(SimDeviceRoot::controlSocketPath(), &error))
        return fail(error);
    // Commands are read from stdin only when --no-stdin is absent and stdin is either not a
    // terminal or the terminal's foreground belongs to this process.
    if (options.readStandardInput && standardInputIsOurs())
        server.readStandardInput();
    // Queued, so the quit command finishes its own handling before the loop is asked to stop.
    QObject::connect(&control, &SimControl::quitRequested, &app, &QCoreApplication::quit, Qt::QueuedConnection);

    quitOnTerminationSignals(app);
    // A replay plays what the capture holds and nothing of its own.
    if (options.replayPath.isEmpty())
        instrument.start();
    // Printed only once the line, the control socket and, unless replaying, the simulation are all
    // up. It reports the pseudo-terminal's own path, the device path it was opened at, and the
    // socket path.
    std::printf("instrument_sim: bus %s linked at %s, control socket %s\n", qPrintable(line.slavePath()),
        qPrintable(DevicePaths::serialDevice()), qPrintable(SimDeviceRoot::controlSocketPath()));
    // Flushed at once, because stdout to a pipe or file is block-buffered and a script waiting for
    // this line would otherwise not see it.
    std::fflush(stdout);
    return app.exec();
}
