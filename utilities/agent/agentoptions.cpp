/*
 * Reads the agent's command line with getopt_long into AgentOptions, and turns the passkey text
 * into a number for passkey requests. The agent path defaults to one built from the process id and
 * is replaced only by a path libdbus accepts. The first operand is the passkey; an optional second
 * one names the device.
 */
#include "agentoptions.h"

#include <dbus/dbus.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <getopt.h>
#include <unistd.h>

namespace {
// Long names are matched as spelt here, so the capability option must be typed "--capabilites"; -c
// is the short form.
const option longOptions[] = {{"adapter", required_argument, nullptr, 'a'}, {"path", required_argument, nullptr, 'p'},
    {"capabilites", required_argument, nullptr, 'c'}, {"delay", required_argument, nullptr, 'd'},
    {"reject", no_argument, nullptr, 'r'}, {"help", no_argument, nullptr, 'h'}, {nullptr, 0, nullptr, 0}};

// Beyond the leading "/", libdbus aborts the process on a malformed object
// path, so the whole path is checked here.
bool isValidAgentPath(const char* path)
{
    return path[0] == '/' && dbus_validate_path(path, nullptr);
}

std::string defaultAgentPath()
{
    // The process id keeps agents running at the same time on different paths.
    return "/org/bluez/agent_" + std::to_string(getpid());
}
} // namespace

AgentCommand parseAgentOptions(int argc, char** argv, AgentOptions& options)
{
    options.agentPath = defaultAgentPath();
    int opt;
    // The leading "+" stops at the first operand, so anything after the passkey is taken as an
    // operand.
    while ((opt = getopt_long(argc, argv, "+a:p:c:d:rh", longOptions, nullptr)) != -1) {
        switch (opt) {
        case 'a':
            options.adapter = optarg;
            break;
        case 'p':
            if (!isValidAgentPath(optarg))
                return AgentCommand::InvalidPath;
            options.agentPath = optarg;
            break;
        case 'c':
            options.capability = optarg;
            break;
        case 'd':
            // atoi gives 0 for text that is not a number, which waitDelay treats as no delay.
            options.delay = std::atoi(optarg);
            break;
        case 'r':
            options.reject = true;
            break;
        case 'h':
            return AgentCommand::Help;
        default:
            return AgentCommand::Usage;
        }
    }
    if (optind >= argc)
        return AgentCommand::Usage;
    options.passkey = argv[optind];
    // Operands after the second are ignored.
    if (optind + 1 < argc)
        options.device = argv[optind + 1];
    return AgentCommand::Run;
}

void printAgentUsage()
{
    std::printf("Bluetooth agent ver %s\n\n", "4.98");
    std::printf("Usage:\n\tagent [--adapter adapter-path] [--path agent-path] <passkey> [<device>]\n");
}

uint32_t passkeyNumber(const std::string& passkey)
{
    uint32_t value = 0;
    const char* end = passkey.data() + passkey.size();
    // Parsing stops at the first non-digit; with no digits from_chars leaves value at 0. E.g.
    // "0123x" gives 123, and "99999999999" gives UINT32_MAX.
    if (std::from_chars(passkey.data(), end, value).ec == std::errc::result_out_of_range)
        return UINT32_MAX;
    return value;
}
