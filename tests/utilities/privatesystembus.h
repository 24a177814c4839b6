#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A message bus daemon of the test's own on a Unix socket in a temporary
// folder: programs reach it as their system bus through
// DBUS_SYSTEM_BUS_ADDRESS, and the machine's own buses are never touched.
class PrivateSystemBus
{
public:
    ~PrivateSystemBus();

    bool start();
    QString address() const { return m_address; }
    // The environment a program needs to take this bus for its system bus.
    QProcessEnvironment environment() const;

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
};
