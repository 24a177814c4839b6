#pragma once

// The body of the program's entry point: brings up the services and the main
// window in the instrument's order, runs the event loop and tears down in
// reverse. Shared with the end-to-end harness, which first points the device
// root at a folder of its own.
class ApplicationStartup
{
public:
    static int run(int argc, char* argv[]);
};
