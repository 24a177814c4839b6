/*
 * Serves the org.bluez name on a given connection as a virtual object over the whole tree.
 * handleMessage answers the Manager interface at "/" and the Adapter interface at adapterPath, and
 * gives any other pair back unhandled. Within those two interfaces, unknown methods or signatures
 * get UnknownMethod. Each handled call is recorded, and its answer is sent unless it is deferred.
 * CreatePairedDevice is held until the test calls completePairing, and RegisterAgent fails when an
 * error name was set. start must succeed before calls can arrive; leave drops only the name, while
 * the destructor also removes the object.
 */
#include "mockbluezdaemon.h"

#include <QDBusObjectPath>

namespace {
const QString serviceName = QStringLiteral("org.bluez");
const QString managerInterface = QStringLiteral("org.bluez.Manager");
const QString adapterInterface = QStringLiteral("org.bluez.Adapter");

QString argumentText(const QVariant& argument)
{
    // Object paths are recorded as their path text, so entries and agentPath compare as plain
    // strings.
    if (argument.canConvert<QDBusObjectPath>())
        return argument.value<QDBusObjectPath>().path();
    return argument.toString();
}
} // namespace

const QString MockBluezDaemon::adapterPath = QStringLiteral("/org/bluez/hci0");

MockBluezDaemon::MockBluezDaemon(const QDBusConnection& connection)
    : m_connection(connection)
{ }

MockBluezDaemon::~MockBluezDaemon()
{
    m_connection.unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
    leave();
}

bool MockBluezDaemon::start()
{
    // The object is registered before the name is taken; if registration fails, the short-circuit
    // leaves the name unclaimed.
    return m_connection.registerVirtualObject(QStringLiteral("/"), this, QDBusConnection::SubPath)
        && m_connection.registerService(serviceName);
}

void MockBluezDaemon::leave()
{
    m_connection.unregisterService(serviceName);
}

void MockBluezDaemon::completePairing(const QString& errorName)
{
    // Answers the CreatePairedDevice call that answerAdapter stored; on success it returns the
    // device path under the adapter.
    m_connection.send(errorName.isEmpty()
            ? m_pairingCall.createReply(QVariant::fromValue(QDBusObjectPath(adapterPath + "/dev_00_11_22_33_44_55")))
            : m_pairingCall.createErrorReply(errorName, QStringLiteral("Pairing did not succeed")));
}

bool MockBluezDaemon::handleMessage(const QDBusMessage& message, const QDBusConnection&)
{
    QDBusMessage reply;
    // Only these two path and interface pairs are handled; returning false leaves other messages
    // to the connection's default handling.
    if (message.path() == QLatin1String("/") && message.interface() == managerInterface)
        reply = answerManager(message);
    else if (message.path() == adapterPath && message.interface() == adapterInterface)
        reply = answerAdapter(message);
    else
        return false;
    record(message);
    // A deferred CreatePairedDevice yields an empty, invalid message, so nothing is sent and the
    // caller keeps waiting.
    if (reply.type() != QDBusMessage::InvalidMessage)
        m_connection.send(reply);
    return true;
}

QString MockBluezDaemon::introspect(const QString&) const
{
    // An empty description, so nothing is advertised to callers that introspect.
    return QString();
}

QDBusMessage MockBluezDaemon::answerManager(const QDBusMessage& call) const
{
    const QVariant adapter = QVariant::fromValue(QDBusObjectPath(adapterPath));
    // DefaultAdapter must come with no arguments and FindAdapter with exactly one string. Only
    // hci0 is found; for example, FindAdapter hci9 fails with NoSuchAdapter.
    if (call.member() == QLatin1String("DefaultAdapter") && call.signature().isEmpty())
        return call.createReply(adapter);
    if (call.member() != QLatin1String("FindAdapter") || call.signature() != QLatin1String("s"))
        return call.createErrorReply(QDBusError::UnknownMethod, call.member());
    if (call.arguments().constFirst().toString() == QLatin1String("hci0"))
        return call.createReply(adapter);
    return call.createErrorReply(QStringLiteral("org.bluez.Error.NoSuchAdapter"), QStringLiteral("No such adapter"));
}

QDBusMessage MockBluezDaemon::answerAdapter(const QDBusMessage& call)
{
    const QString method = call.member();
    if (method == QLatin1String("RegisterAgent") && call.signature() == QLatin1String("os")) {
        // The agent path is kept even when registration is refused.
        m_agentPath = argumentText(call.arguments().constFirst());
        return m_registerAgentError.isEmpty()
            ? call.createReply()
            : call.createErrorReply(m_registerAgentError, QStringLiteral("Agent registration refused"));
    }
    if (method == QLatin1String("UnregisterAgent") && call.signature() == QLatin1String("o"))
        return call.createReply();
    if (method == QLatin1String("CreatePairedDevice") && call.signature() == QLatin1String("sos")) {
        // Pairing takes its time: the test decides when it completes.
        m_pairingCall = call;
        // Argument 1 of the "sos" signature is the agent's object path.
        m_agentPath = argumentText(call.arguments().at(1));
        return QDBusMessage();
    }
    return call.createErrorReply(QDBusError::UnknownMethod, method);
}

void MockBluezDaemon::record(const QDBusMessage& call)
{
    // For example, RegisterAgent with /test/agent and DisplayYesNo is kept as "RegisterAgent
    // /test/agent DisplayYesNo".
    QStringList entry {call.member()};
    for (const QVariant& argument : call.arguments())
        entry << argumentText(argument);
    m_calls << entry.join(QLatin1Char(' '));
    // The sender's unique name is kept so that calls can be addressed back to the agent's
    // connection.
    m_lastCaller = call.service();
}
