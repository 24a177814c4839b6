#pragma once

#include <dbus/dbus.h>

#include <string>

// The calls the agent makes on the Bluetooth daemon: finding the adapter,
// registering the agent with it and asking it to pair with one device.
// Every failure is reported on standard error here.
class BluezAdapter
{
public:
    // Asks the daemon for the named adapter, or for its default one when the
    // name is empty. False when there is none.
    bool find(DBusConnection* connection, const std::string& name);

    bool registerAgent(const std::string& agentPath, const std::string& capability);
    void unregisterAgent(const std::string& agentPath);
    // Sends the pairing request without waiting; `onDone` gets the reply.
    bool createPairedDevice(const std::string& device, const std::string& agentPath, const std::string& capability,
        DBusPendingCallNotifyFunction onDone, void* data);

private:
    DBusMessage* newAdapterCall(const char* method) const;
    DBusMessage* callBlocking(DBusMessage* call, int timeout, DBusError* error) const;

    DBusConnection* m_connection = nullptr;
    std::string m_path;
};
