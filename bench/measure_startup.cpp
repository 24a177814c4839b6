// measure_startup: the program's start-up timed from the process's own start
// (as the kernel recorded it) to the first byte on the bus line and to the
// first paint of the main window. The line is a pseudo-terminal of our own in
// a temporary device root; nothing answers, as when the master is still off.
#include "applicationstartup.h"
#include "devicepaths.h"
#include "pseudoterminalpair.h"
#include "temporarydeviceroot.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {
std::atomic<double> g_firstByteMs {-1};
double g_firstPaintMs = -1;

// Milliseconds since the kernel started this process.
double sinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    stat.open(QIODevice::ReadOnly);
    const QList<QByteArray> fields = stat.readAll().split(')').last().split(' ');
    const double startTicks = fields.value(20).toDouble(); // field 22 of the whole line
    timespec now {};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
    return nowMs - startTicks * 1000.0 / sysconf(_SC_CLK_TCK);
}

class PaintWatcher : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && g_firstPaintMs < 0 && watched->inherits("Vantorix"))
            g_firstPaintMs = sinceProcessStart();
        return false;
    }
};

void watchTheStartup()
{
    qApp->installEventFilter(new PaintWatcher(qApp));
    QTimer::singleShot(2000, qApp, &QCoreApplication::quit);
}

// The line's far end, watched by a thread of its own so that the arrival is
// timed whatever the program's event loop is doing.
void watchTheLine(int fd)
{
    pollfd line {fd, POLLIN, 0};
    if (::poll(&line, 1, 5000) == 1)
        g_firstByteMs = sinceProcessStart();
}
Q_COREAPP_STARTUP_FUNCTION(watchTheStartup)
} // namespace

int main(int argc, char* argv[])
{
    TemporaryDeviceRoot root;
    PseudoTerminalPair line;
    if (!line.isValid() || !line.linkSlaveAt(DevicePaths::serialDevice())) {
        std::fprintf(stderr, "measure_startup: no pseudo-terminal: %s\n", qPrintable(line.errorString()));
        return 1;
    }
    std::thread lineWatcher(watchTheLine, line.masterFd());
    ApplicationStartup::run(argc, argv);
    lineWatcher.join();
    std::printf("first frame on the line: %.1f ms after process start\n", g_firstByteMs.load());
    std::printf("first paint of the main window: %.1f ms after process start\n", g_firstPaintMs);
    return g_firstByteMs >= 0 && g_firstPaintMs >= 0 ? 0 : 1;
}
