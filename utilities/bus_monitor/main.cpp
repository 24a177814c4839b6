// bus_monitor: prints every frame on a detector-bus line, good or bad, and
// optionally keeps them in a pcap capture for Wireshark.

#include "busmonitor.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTimer>

#include <cstdio>

namespace {
// Prints the error, prefixed with the tool name, on standard error and gives exit status 1 for
// main to return.
int fail(const QString& error)
{
    std::fprintf(stderr, "bus_monitor: %s\n", qPrintable(error));
    return 1;
}

bool parseOptions(const QCoreApplication& app, BusMonitor::Settings* settings, int* durationMs, QString* error)
{
    // process() handles --help and unknown options itself and ends the program there, so only
    // accepted options reach the checks below.
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Listens on the detector bus, read-only, and prints one line per frame. Give two devices for the two "
        "directions of a tapped line."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("device"), QStringLiteral("Serial device or pseudo-terminal."),
        QStringLiteral("device [device]"));
    const QCommandLineOption baud(QStringLiteral("baud"), QStringLiteral("921600 (the bus) or 115200."),
        QStringLiteral("rate"), QStringLiteral("921600"));
    const QCommandLineOption pcap(
        QStringLiteral("pcap"), QStringLiteral("Also keep every frame in this capture."), QStringLiteral("file"));
    const QCommandLineOption filter(QStringLiteral("filter"),
        QStringLiteral("Show only frames of these nodes or commands: node:MST, node:72, cmd:149, "
                       "cmd:ResultResponse (comma-separated or repeated). Bad frames are always shown."),
        QStringLiteral("terms"));
    const QCommandLineOption count(QStringLiteral("count"), QStringLiteral("Stop after this many frames shown."),
        QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption duration(QStringLiteral("duration"), QStringLiteral("Stop after this many seconds."),
        QStringLiteral("s"), QStringLiteral("0"));
    parser.addOptions({baud, pcap, filter, count, duration});
    parser.process(app);

    settings->devices = parser.positionalArguments();
    // A rate that isn't a number reads as 0 and so fails the rate check below.
    settings->baudRate = parser.value(baud).toInt();
    settings->pcapPath = parser.value(pcap);
    bool countOk = false;
    bool durationOk = false;
    // count defaults to "0", meaning no limit; duration is in seconds and may be fractional: "1.5"
    // becomes 1500 ms.
    settings->maxFrames = parser.value(count).toInt(&countOk);
    *durationMs = int(parser.value(duration).toDouble(&durationOk) * 1000);
    // Only the first problem found is reported; the filter is parsed only once every other option
    // passes, and it writes `error` only for a bad term.
    if (settings->devices.isEmpty() || settings->devices.size() > 2)
        *error = QStringLiteral("give one or two devices (see --help)");
    else if (settings->baudRate != 921600 && settings->baudRate != 115200)
        *error = QStringLiteral("--baud takes 921600 or 115200");
    else if (!countOk || settings->maxFrames < 0)
        *error = QStringLiteral("--count takes a number of frames");
    else if (!durationOk || *durationMs < 0)
        *error = QStringLiteral("--duration takes a number of seconds");
    else
        settings->filter.parse(parser.values(filter), error);
    // Success is judged by `error` staying empty, so the caller must pass an empty string.
    return error->isEmpty();
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("bus_monitor"));
    // The receiver's debug lines on a bad frame say again what the BAD line says.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    BusMonitor::Settings settings;
    int durationMs = 0;
    QString error;
    if (!parseOptions(app, &settings, &durationMs, &error))
        return fail(error);

    BusMonitor monitor(settings);
    if (!monitor.start(&error))
        return fail(error);
    // Queued, so the exit with the monitor's code happens from the event loop after the emitting
    // code has returned; app.exec() then returns that code.
    QObject::connect(&monitor, &BusMonitor::finished, &app, &QCoreApplication::exit, Qt::QueuedConnection);
    // With a duration, the program quits with status 0 when it runs out, unless the monitor
    // finished first.
    if (durationMs > 0)
        QTimer::singleShot(durationMs, &app, &QCoreApplication::quit);
    // Printed only after start succeeded, on standard error like the failure messages.
    std::fprintf(stderr, "bus_monitor: listening on %s at %d baud\n",
        qPrintable(settings.devices.join(QStringLiteral(", "))), settings.baudRate);
    return app.exec();
}
