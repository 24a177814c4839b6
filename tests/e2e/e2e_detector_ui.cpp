// The program as the instrument runs it, with its device root in a folder the
// end-to-end test chose, so that every run has a root of its own. Steps given
// with --do are taken inside the program by a test driver (ProgramDriver).

#include "applicationstartup.h"
#include "devicepaths.h"
#include "programdriver.h"

#include <QCoreApplication>
#include <QString>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {
QStringList g_driverSteps;

// Called as the application object is made; the driver starts with its loop.
void startDriver()
{
    if (g_driverSteps.isEmpty())
        return;
    QTimer::singleShot(
        0, QCoreApplication::instance(), [] { new ProgramDriver(g_driverSteps, QCoreApplication::instance()); });
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriver)

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: e2e_detector_ui <device root> [--do <step>]... [Qt options]\n");
        return 2;
    }
    DevicePaths::setRoot(QString::fromLocal8Bit(argv[1]));
    std::vector<char*> arguments {argv[0]};
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--do") == 0 && i + 1 < argc)
            g_driverSteps << QString::fromLocal8Bit(argv[++i]);
        else
            arguments.push_back(argv[i]);
    }
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    return ApplicationStartup::run(count, arguments.data());
}
