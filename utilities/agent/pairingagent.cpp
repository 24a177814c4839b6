/*
 * Serves the org.bluez.Agent object that the daemon calls during pairing. Each request is answered
 * with the passkey from the options or with a rejection. exportOn registers handleMessage at the
 * agent path, and it hands each method to one member. watchDaemon adds a filter that notices the
 * daemon leaving the bus. The run loop polls canceled() and terminated(). A signal sets
 * s_canceled; m_terminated is set when the daemon leaves, when the pairing reply arrives, or by a
 * Release while m_exitOnRelease is set.
 */
#include "pairingagent.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

// The signal handler writes only this flag; sig_atomic_t is the type a handler may set for the
// loop to read.
volatile std::sig_atomic_t PairingAgent::s_canceled = 0;

namespace {
const char* const agentInterface = "org.bluez.Agent";
const char* const daemonName = "org.bluez";

// Leaves the message to other handlers; libdbus answers a method call that nobody handles with an
// error.
DBusHandlerResult leaveUnhandled(const char* report)
{
    std::fprintf(stderr, "%s\n", report);
    return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}
} // namespace

PairingAgent::PairingAgent(const AgentOptions& options)
    : m_options(options)
{ }

bool PairingAgent::exportOn(DBusConnection* connection)
{
    m_connection = connection;
    // Only the message function is given, and this agent is passed to it as user data on every
    // call.
    static const DBusObjectPathVTable vtable
        = {nullptr, &PairingAgent::handleMessage, nullptr, nullptr, nullptr, nullptr};
    if (dbus_connection_register_object_path(connection, m_options.agentPath.c_str(), &vtable, this))
        return true;
    std::fprintf(stderr, "Can't register object path for agent\n");
    return false;
}

void PairingAgent::unexport()
{
    dbus_connection_unregister_object_path(m_connection, m_options.agentPath.c_str());
}

void PairingAgent::watchDaemon()
{
    if (!dbus_connection_add_filter(m_connection, &PairingAgent::filterDaemonSignals, this, nullptr))
        std::fprintf(stderr, "Can't add signal filter\n");
    char rule[128];
    // Asks the bus to route NameOwnerChanged for the daemon's name to this connection, where the
    // filter added above sees it.
    std::snprintf(rule, sizeof rule, "interface=%s,member=NameOwnerChanged,arg0=%s", DBUS_INTERFACE_DBUS, daemonName);
    dbus_bus_add_match(m_connection, rule, nullptr);
}

void PairingAgent::installCancelHandler()
{
    // SIGTERM and SIGINT only set the flag; the loop, not the handler, ends the run.
    struct sigaction action = {};
    action.sa_handler = &PairingAgent::cancel;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void PairingAgent::cancel(int)
{
    s_canceled = 1;
}

// Runs from dispatch when the CreatePairedDevice reply arrives. An error reply marks failure; any
// outcome ends the run.
void PairingAgent::pairingReplied(DBusPendingCall* pending, void* agent)
{
    auto* self = static_cast<PairingAgent*>(agent);
    DBusMessage* reply = dbus_pending_call_steal_reply(pending);
    DBusError error;
    dbus_error_init(&error);
    if (reply && dbus_set_error_from_message(&error, reply)) {
        std::fprintf(stderr, "Can't create paired device\n%s\n", error.message);
        dbus_error_free(&error);
        self->m_pairingFailed = true;
    }
    if (reply)
        dbus_message_unref(reply);
    self->m_terminated = true;
}

DBusHandlerResult PairingAgent::handleMessage(DBusConnection*, DBusMessage* message, void* agent)
{
    // One member per Agent method; any other message, including calls on other interfaces, is left
    // unhandled.
    static const struct
    {
        const char* method;
        Handler handler;
    } methods[] = {{"RequestPinCode", &PairingAgent::requestPinCode}, {"RequestPasskey", &PairingAgent::requestPasskey},
        {"RequestConfirmation", &PairingAgent::requestConfirmation}, {"Authorize", &PairingAgent::authorize},
        {"Cancel", &PairingAgent::cancelRequest}, {"Release", &PairingAgent::release}};
    for (const auto& entry : methods) {
        if (dbus_message_is_method_call(message, agentInterface, entry.method))
            return (static_cast<PairingAgent*>(agent)->*entry.handler)(message);
    }
    return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

DBusHandlerResult PairingAgent::filterDaemonSignals(DBusConnection*, DBusMessage* message, void* agent)
{
    if (!dbus_message_is_signal(message, DBUS_INTERFACE_DBUS, "NameOwnerChanged"))
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    const char* name = nullptr;
    const char* oldOwner = nullptr;
    const char* newOwner = nullptr;
    // All three arguments are strings; a signal of another shape is reported and left.
    if (!dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &oldOwner, DBUS_TYPE_STRING,
            &newOwner, DBUS_TYPE_INVALID))
        return leaveUnhandled("Invalid arguments for NameOwnerChanged signal");
    // An empty new owner means the daemon's name was released and the daemon has left the bus; a
    // new owner arriving is ignored.
    if (std::strcmp(name, daemonName) == 0 && newOwner[0] == '\0') {
        std::fprintf(stderr, "Agent has been terminated\n");
        static_cast<PairingAgent*>(agent)->m_terminated = true;
    }
    // Returned even when the agent acts, so other handlers still see the signal.
    return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

DBusHandlerResult PairingAgent::requestPinCode(DBusMessage* message)
{
    // The passkey text is sent as the PIN as it stands.
    const char* pin = m_options.passkey.c_str();
    return answerKeyRequest(message, "Invalid arguments for RequestPinCode method", "Pincode request for device %s\n",
        DBUS_TYPE_STRING, &pin);
}

DBusHandlerResult PairingAgent::requestPasskey(DBusMessage* message)
{
    // E.g. the text "123456" answers 123456; text without leading digits answers 0.
    const dbus_uint32_t passkey = passkeyNumber(m_options.passkey);
    return answerKeyRequest(message, "Invalid arguments for RequestPasskey method", "Passkey request for device %s\n",
        DBUS_TYPE_UINT32, &passkey);
}

DBusHandlerResult PairingAgent::requestConfirmation(DBusMessage* message)
{
    const char* device = nullptr;
    dbus_uint32_t passkey = 0;
    if (!dbus_message_get_args(
            message, nullptr, DBUS_TYPE_OBJECT_PATH, &device, DBUS_TYPE_UINT32, &passkey, DBUS_TYPE_INVALID))
        return leaveUnhandled("Invalid arguments for RequestConfirmation method");
    // Rejection comes after the argument check, so a malformed call is left unhandled rather than
    // rejected.
    if (m_options.reject)
        return rejectRequest(message);
    std::printf("Confirmation request of %u for device %s\n", passkey, device);
    // The delay blocks the whole dispatch loop, so no other message is handled meanwhile.
    waitDelay();
    return reply(message);
}

DBusHandlerResult PairingAgent::authorize(DBusMessage* message)
{
    const char* device = nullptr;
    const char* uuid = nullptr;
    if (!dbus_message_get_args(
            message, nullptr, DBUS_TYPE_OBJECT_PATH, &device, DBUS_TYPE_STRING, &uuid, DBUS_TYPE_INVALID))
        return leaveUnhandled("Invalid arguments for Authorize method");
    if (m_options.reject)
        return rejectRequest(message);
    std::printf("Authorizing request for %s\n", device);
    return reply(message);
}

DBusHandlerResult PairingAgent::cancelRequest(DBusMessage* message)
{
    // Cancel takes no arguments.
    if (!dbus_message_has_signature(message, ""))
        return leaveUnhandled("Invalid arguments for passkey Confirm method");
    std::printf("Request canceled\n");
    return reply(message);
}

DBusHandlerResult PairingAgent::release(DBusMessage* message)
{
    if (!dbus_message_has_signature(message, ""))
        return leaveUnhandled("Invalid arguments for Release method");
    // Not reported once a signal has asked the agent to stop.
    if (!canceled())
        std::fprintf(stderr, "Agent has been released\n");
    // Release ends the run only when m_exitOnRelease is set; otherwise the agent keeps serving.
    if (m_exitOnRelease)
        m_terminated = true;
    return reply(message);
}

DBusHandlerResult PairingAgent::answerKeyRequest(
    DBusMessage* message, const char* invalidReport, const char* requestFormat, int type, const void* answer)
{
    const char* device = nullptr;
    if (!dbus_message_get_args(message, nullptr, DBUS_TYPE_OBJECT_PATH, &device, DBUS_TYPE_INVALID))
        return leaveUnhandled(invalidReport);
    // With no passkey the request is left unhandled, so libdbus answers the daemon with an error.
    if (m_options.passkey.empty())
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    if (m_options.reject)
        return rejectRequest(message);
    std::printf(requestFormat, device);
    waitDelay();
    return reply(message, type, answer);
}

DBusHandlerResult PairingAgent::rejectRequest(DBusMessage* message)
{
    // The error text is empty; the daemon goes by the error name.
    return send(dbus_message_new_error(message, "org.bluez.Error.Rejected", ""));
}

DBusHandlerResult PairingAgent::reply(DBusMessage* call, int type, const void* value)
{
    DBusMessage* message = dbus_message_new_method_return(call);
    // DBUS_TYPE_INVALID means a reply with no value; a failed append drops the message, so send
    // reports it.
    if (message && type != DBUS_TYPE_INVALID && !dbus_message_append_args(message, type, value, DBUS_TYPE_INVALID)) {
        dbus_message_unref(message);
        message = nullptr;
    }
    return send(message);
}

DBusHandlerResult PairingAgent::send(DBusMessage* reply)
{
    if (!reply) {
        std::fprintf(stderr, "Can't create reply message\n");
        // Tells libdbus the message could not be handled for lack of memory.
        return DBUS_HANDLER_RESULT_NEED_MEMORY;
    }
    dbus_connection_send(m_connection, reply, nullptr);
    // Flushed at once, so the answer leaves before any delay or the loop's next wait.
    dbus_connection_flush(m_connection);
    dbus_message_unref(reply);
    return DBUS_HANDLER_RESULT_HANDLED;
}

void PairingAgent::waitDelay() const
{
    if (m_options.delay <= 0)
        return;
    std::printf("Waiting for %d seconds\n", m_options.delay);
    // sleep may return early when a signal arrives.
    sleep(static_cast<unsigned>(m_options.delay));
}
