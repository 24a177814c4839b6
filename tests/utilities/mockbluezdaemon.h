#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>

// Stands in for the Bluetooth daemon on a test bus: owns "org.bluez" and
// answers exactly the manager and adapter calls the pairing agent makes.
// Every call it receives is recorded as "<method> <arguments...>".
class MockBluezDaemon : public QDBusVirtualObject
{
    Q_OBJECT
public:
    static const QString adapterPath;

    explicit MockBluezDaemon(const QDBusConnection& connection);
    ~MockBluezDaemon() override;

    bool start();
    // Gives up the daemon's name, as the daemon does when it stops.
    void leave();

    // With a name, RegisterAgent is refused with that error.
    void setRegisterAgentError(const QString& errorName) { m_registerAgentError = errorName; }
    // Answers the pending CreatePairedDevice call; with a name, as a failure.
    void completePairing(const QString& errorName = QString());

    QStringList calls() const { return m_calls; }
    // Where the agent lives: the unique bus name of the last caller and the
    // object path it registered or paired with.
    QString lastCaller() const { return m_lastCaller; }
    QString agentPath() const { return m_agentPath; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
    QString introspect(const QString& path) const override;

private:
    QDBusMessage answerManager(const QDBusMessage& call) const;
    QDBusMessage answerAdapter(const QDBusMessage& call);
    void record(const QDBusMessage& call);

    QDBusConnection m_connection;
    QString m_registerAgentError;
    QDBusMessage m_pairingCall;
    QStringList m_calls;
    QString m_lastCaller;
    QString m_agentPath;
};
