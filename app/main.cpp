/*
 * Program entry: start-up, the event loop and teardown all happen in ApplicationStartup::run,
 * whose exit code is returned.
 */
#include "applicationstartup.h"

int main(int argc, char* argv[])
{
    return ApplicationStartup::run(argc, argv);
}
