// Runs the program's whole start-up with no serial device: the window must
// still appear, and the backlight must have the stored brightness by then.
#include "applicationstartup.h"
#include "devicepaths.h"
#include "temporarydeviceroot.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {
// Set by the event filter during ApplicationStartup::run and read by main once run returns.
bool g_windowShown = false;
QByteArray g_brightnessAtShow;

QByteArray brightnessFile()
{
    QFile file(DevicePaths::backlightFolder() + QStringLiteral("brightness"));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

class ShowWatcher : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Records the brightness file only on the first Show of an object whose class inherits
        // Vantorix, so a later Show cannot overwrite the value.
        if (event->type() == QEvent::Show && watched->inherits("Vantorix") && !g_windowShown) {
            g_windowShown = true;
            g_brightnessAtShow = brightnessFile();
        }
        // Returning false passes every event on unchanged.
        return false;
    }
};

// Runs as soon as the program has made its application object.
void watchTheStartup()
{
    qApp->installEventFilter(new ShowWatcher(qApp));
    // Ends the event loop after 1.5 s, so that run returns although nothing closes the window.
    QTimer::singleShot(1500, qApp, &QCoreApplication::quit);
}
// Registers watchTheStartup to run when the application object is constructed, before the
// program's start-up creates any window.
Q_COREAPP_STARTUP_FUNCTION(watchTheStartup)

bool check(bool condition, const char* what)
{
    std::fprintf(stderr, "%s: %s\n", condition ? "PASS" : "FAIL", what);
    return condition;
}
} // namespace

int main(int argc, char* argv[])
{
    TemporaryDeviceRoot root;
    QDir().mkpath(DevicePaths::settingsPath() + QStringLiteral("/QVX"));
    QFile store(DevicePaths::settingsPath() + QStringLiteral("/QVX/VANTOR_2_4.conf"));
    store.open(QIODevice::WriteOnly);
    // The stored brightness of 0 must reach the backlight file as 15, which the check below
    // expects.
    store.write("[userSettings]\nbrightness=0\npowerOnScreen=1\n");
    store.close();

    const int exitCode = ApplicationStartup::run(argc, argv);
    // Uses &= rather than && so that every check prints its PASS or FAIL line even after an
    // earlier failure.
    bool passed = check(exitCode == 0, "the event loop ends normally");
    passed &= check(g_windowShown, "the main window appears without a serial device");
    passed &= check(g_brightnessAtShow == "15\n", "the stored (dim) brightness is set before the window shows");
    return passed ? 0 : 1;
}
