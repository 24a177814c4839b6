/*
 * Wraps the BlueZ manager and adapter method calls the agent makes through libdbus. find must run
 * first: it stores the connection and the adapter's object path, which every adapter call then
 * uses. The blocking calls go through callBlocking, which also releases the call message.
 * createPairedDevice instead sends without waiting and hands the reply to a notify callback. Each
 * error is printed and its DBusError freed here.
 */
#include "bluezadapter.h"

#include <cstdio>

namespace {
const char* const service = "org.bluez";

// Null when libdbus cannot allocate the message; the failure is printed here, so callers just
// return.
DBusMessage* newCall(const char* path, const char* interface, const char* method)
{
    DBusMessage* call = dbus_message_new_method_call(service, path, interface, method);
    if (!call)
        std::fprintf(stderr, "Can't allocate new method call\n");
    return call;
}

// The prefixes end in a newline, so the daemon's message is printed on the next line. The error is
// freed after printing.
void reportError(const char* what, DBusError* error)
{
    std::fprintf(stderr, "%s%s\n", what, error->message);
    dbus_error_free(error);
}

// An empty name asks DefaultAdapter, with no arguments; any other name is passed to FindAdapter as
// a string.
DBusMessage* newFindCall(const std::string& name)
{
    if (name.empty())
        return newCall("/", "org.bluez.Manager", "DefaultAdapter");
    DBusMessage* call = newCall("/", "org.bluez.Manager", "FindAdapter");
    const char* adapter = name.c_str();
    if (call)
        dbus_message_append_args(call, DBUS_TYPE_STRING, &adapter, DBUS_TYPE_INVALID);
    return call;
}
} // namespace

bool BluezAdapter::find(DBusConnection* connection, const std::string& name)
{
    m_connection = connection;
    DBusMessage* call = newFindCall(name);
    if (!call)
        return false;
    DBusError error;
    // No timeout: the lookup waits for the daemon however long it takes.
    DBusMessage* reply = callBlocking(call, DBUS_TIMEOUT_INFINITE, &error);
    if (!reply) {
        const std::string what = name.empty() ? "Can't get default adapter\n" : "Can't find adapter " + name + "\n";
        reportError(what.c_str(), &error);
        return false;
    }
    const char* path = nullptr;
    // The path points into the reply, so it is copied into m_path before the reply is released.
    const bool found = dbus_message_get_args(reply, &error, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID);
    if (found)
        m_path = path;
    else
        reportError("Can't get reply arguments\n", &error);
    dbus_message_unref(reply);
    return found;
}

bool BluezAdapter::registerAgent(const std::string& agentPath, const std::string& capability)
{
    DBusMessage* call = newAdapterCall("RegisterAgent");
    if (!call)
        return false;
    const char* path = agentPath.c_str();
    const char* caps = capability.c_str();
    // The agent's object path, where the daemon will send its requests, and the capability it
    // reports.
    dbus_message_append_args(call, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_STRING, &caps, DBUS_TYPE_INVALID);
    DBusError error;
    DBusMessage* reply = callBlocking(call, DBUS_TIMEOUT_USE_DEFAULT, &error);
    if (!reply) {
        reportError("Can't register agent\n", &error);
        return false;
    }
    dbus_message_unref(reply);
    return true;
}

void BluezAdapter::unregisterAgent(const std::string& agentPath)
{
    DBusMessage* call = newAdapterCall("UnregisterAgent");
    if (!call)
        return;
    const char* path = agentPath.c_str();
    dbus_message_append_args(call, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID);
    DBusError error;
    DBusMessage* reply = callBlocking(call, DBUS_TIMEOUT_USE_DEFAULT, &error);
    if (!reply) {
        reportError("Can't unregister agent\n", &error);
        return;
    }
    dbus_message_unref(reply);
}

bool BluezAdapter::createPairedDevice(const std::string& device, const std::string& agentPath,
    const std::string& capability, DBusPendingCallNotifyFunction onDone, void* data)
{
    DBusMessage* call = newAdapterCall("CreatePairedDevice");
    if (!call)
        return false;
    const char* address = device.c_str();
    const char* path = agentPath.c_str();
    const char* caps = capability.c_str();
    dbus_message_append_args(
        call, DBUS_TYPE_STRING, &address, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_STRING, &caps, DBUS_TYPE_INVALID);
    // Pairing waits for the people at both ends: the daemon decides when it ends.
    DBusPendingCall* pending = nullptr;
    // A null pending call counts as a failed send as well. The call message is released right
    // after sending either way.
    const bool sent = dbus_connection_send_with_reply(m_connection, call, &pending, DBUS_TIMEOUT_INFINITE) && pending;
    dbus_message_unref(call);
    if (!sent) {
        std::fprintf(stderr, "Not enough memory for message send\n");
        return false;
    }
    // Our reference to the pending call is dropped once the notify is set; libdbus keeps the call
    // until its reply is handled.
    dbus_pending_call_set_notify(pending, onDone, data, nullptr);
    dbus_pending_call_unref(pending);
    return true;
}

// Uses the path stored by find, so find must have succeeded first.
DBusMessage* BluezAdapter::newAdapterCall(const char* method) const
{
    return newCall(m_path.c_str(), "org.bluez.Adapter", method);
}

// Initialises the error and always releases the call, so callers do neither.
DBusMessage* BluezAdapter::callBlocking(DBusMessage* call, int timeout, DBusError* error) const
{
    dbus_error_init(error);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(m_connection, call, timeout, error);
    dbus_message_unref(call);
    return reply;
}
