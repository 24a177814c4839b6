// The program as the instrument runs it, with its device root in a folder the
// end-to-end test chose, so that every run has a root of its own.

#include "applicationstartup.h"
#include "devicepaths.h"

#include <QString>

#include <cstdio>
#include <vector>

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: e2e_detector_ui <device root> [Qt options]\n");
        return 2;
    }
    DevicePaths::setRoot(QString::fromLocal8Bit(argv[1]));
    std::vector<char*> arguments {argv[0]};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    return ApplicationStartup::run(count, arguments.data());
}
