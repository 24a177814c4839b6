#pragma once

#include "agentoptions.h"

#include <dbus/dbus.h>

#include <csignal>

// The agent object: answers the daemon's pairing questions with the fixed
// passkey (or rejects them), and notices when the daemon releases the agent,
// leaves the bus or completes the pairing.
class PairingAgent
{
public:
    explicit PairingAgent(const AgentOptions& options);

    bool exportOn(DBusConnection* connection);
    void unexport();
    // Follows the daemon's name on the bus so that its departure ends the agent.
    void watchDaemon();
    // Pairing one device: a Release call no longer ends the agent.
    void keepAfterRelease() { m_exitOnRelease = false; }

    bool terminated() const { return m_terminated; }
    bool pairingFailed() const { return m_pairingFailed; }

    // SIGTERM and SIGINT only raise the canceled flag; the dispatch loop
    // looks at it on every turn.
    static void installCancelHandler();
    static bool canceled() { return s_canceled != 0; }

    static void pairingReplied(DBusPendingCall* pending, void* agent);

private:
    using Handler = DBusHandlerResult (PairingAgent::*)(DBusMessage*);

    static DBusHandlerResult handleMessage(DBusConnection* connection, DBusMessage* message, void* agent);
    static DBusHandlerResult filterDaemonSignals(DBusConnection* connection, DBusMessage* message, void* agent);
    static void cancel(int);

    DBusHandlerResult requestPinCode(DBusMessage* message);
    DBusHandlerResult requestPasskey(DBusMessage* message);
    DBusHandlerResult requestConfirmation(DBusMessage* message);
    DBusHandlerResult authorize(DBusMessage* message);
    DBusHandlerResult cancelRequest(DBusMessage* message);
    DBusHandlerResult release(DBusMessage* message);

    DBusHandlerResult answerKeyRequest(
        DBusMessage* message, const char* invalidReport, const char* requestFormat, int type, const void* answer);
    DBusHandlerResult rejectRequest(DBusMessage* message);
    // Replies to `call` with one value of D-Bus `type`, or none when `type` is DBUS_TYPE_INVALID.
    DBusHandlerResult reply(DBusMessage* call, int type = DBUS_TYPE_INVALID, const void* value = nullptr);
    DBusHandlerResult send(DBusMessage* reply);
    void waitDelay() const;

    AgentOptions m_options;
    DBusConnection* m_connection = nullptr;
    bool m_exitOnRelease = true;
    bool m_terminated = false;
    bool m_pairingFailed = false;

    static volatile std::sig_atomic_t s_canceled;
};
