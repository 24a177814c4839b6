// Bluetooth pairing agent: answers the Bluetooth daemon's pairing questions
// with a fixed passkey, either as an adapter's default agent or for the
// pairing of one device.
#include "agentoptions.h"
#include "bluezadapter.h"
#include "pairingagent.h"

#include <cstdio>

namespace {
int commandLineExit(AgentCommand command)
{
    if (command == AgentCommand::InvalidPath) {
        std::fprintf(stderr, "Invalid path\n");
        return 1;
    }
    printAgentUsage();
    return command == AgentCommand::Help ? 0 : 1;
}

// Registers the agent, or starts the pairing of the requested device.
bool startAgent(BluezAdapter& adapter, PairingAgent& agent, const AgentOptions& options)
{
    if (!options.device)
        return adapter.registerAgent(options.agentPath, options.capability);
    agent.keepAfterRelease();
    return adapter.createPairedDevice(
        *options.device, options.agentPath, options.capability, &PairingAgent::pairingReplied, &agent);
}

int run(DBusConnection* connection, const AgentOptions& options)
{
    BluezAdapter adapter;
    if (!adapter.find(connection, options.adapter))
        return 1;
    PairingAgent agent(options);
    if (!agent.exportOn(connection) || !startAgent(adapter, agent, options))
        return 1;
    agent.watchDaemon();
    PairingAgent::installCancelHandler();

    while (!PairingAgent::canceled() && !agent.terminated() && dbus_connection_read_write_dispatch(connection, 500)) { }

    if (!options.device && !agent.terminated()) {
        adapter.unregisterAgent(options.agentPath);
        agent.unexport();
    }
    return agent.pairingFailed() ? 1 : 0;
}
} // namespace

int main(int argc, char** argv)
{
    // Requests are shown as they come, also when the output is a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    AgentOptions options;
    const AgentCommand command = parseAgentOptions(argc, argv, options);
    if (command != AgentCommand::Run)
        return commandLineExit(command);

    DBusConnection* connection = dbus_bus_get(DBUS_BUS_SYSTEM, nullptr);
    if (!connection) {
        std::fprintf(stderr, "Can't get on system bus\n");
        return 1;
    }
    // A lost bus connection ends the loop below instead of the process.
    dbus_connection_set_exit_on_disconnect(connection, FALSE);
    const int status = run(connection, options);
    dbus_connection_unref(connection);
    return status;
}
