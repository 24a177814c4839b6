/*
 * Tests the agent program end to end. The setup is a private system bus, a daemon object owning
 * org.bluez on that bus, and the agent run as a child process whose environment points at the bus.
 * Each test starts the agent and waits until the daemon records its registration or pairing call.
 * It then plays the daemon's side by calling the agent back at the caller name and object path it
 * gave. Finally it checks the exit status, the recorded calls and the agent's stdout and stderr.
 * The bus and connection last for the whole run; the daemon object is rebuilt for every test, and
 * cleanup kills any agent still running.
 */
#include "mockbluezdaemon.h"
#include "privatesystembus.h"

#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <memory>

namespace {
// The device path a successful pairing reports, also passed as the device argument in calls to the
// agent.
const QString device = QStringLiteral("/org/bluez/hci0/dev_00_11_22_33_44_55");
// The exact text the agent prints on stdout for a bad command line or for help.
const QString usage = QStringLiteral("Bluetooth agent ver 4.98\n\nUsage:\n\tagent [--adapter adapter-path] "
                                     "[--path agent-path] <passkey> [<device>]\n");

QVariant path(const QString& objectPath)
{
    // Wrapping the path makes it go out with D-Bus type "o" rather than as a string; a plain
    // string is how leavesBadCallsUnhandled sends a bad argument.
    return QVariant::fromValue(QDBusObjectPath(objectPath));
}
} // namespace

// Runs the agent program against a mock Bluetooth daemon and plays the
// daemon's side of a pairing.
class TestAgent : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rejectsCommandLine_data();
    void rejectsCommandLine();
    void reportsStartFailures_data();
    void reportsStartFailures();
    void answersAsRegisteredAgent();
    void convertsPasskey_data();
    void convertsPasskey();
    void waitsBeforeAnswering();
    void rejectsRequests();
    void leavesBadCallsUnhandled_data();
    void leavesBadCallsUnhandled();
    void releaseEndsRegisteredAgent();
    void pairingOutlivesRelease_data();
    void pairingOutlivesRelease();
    void endsWhenDaemonLeaves();

private:
    bool startAgent(const QStringList& arguments, const QString& awaitedCall);
    QDBusMessage callAgent(const QString& method, const QVariantList& arguments = {});
    bool stopAgent(int signal);
    bool waitForExit();
    QString output();
    QString errors();

    PrivateSystemBus m_bus;
    // Empty until initTestCase connects it to the private bus under the name mock-bluez.
    QDBusConnection m_connection {QString()};
    std::unique_ptr<MockBluezDaemon> m_daemon;
    std::unique_ptr<QProcess> m_agent;
};

void TestAgent::initTestCase()
{
    QVERIFY2(m_bus.start(), "dbus-daemon (package dbus) could not be started");
    // One connection serves every test, and a daemon object is created on it for each test, so the
    // connection must outlive them.
    m_connection = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("mock-bluez"));
    QVERIFY(m_connection.isConnected());
}

void TestAgent::init()
{
    // A fresh daemon for each test, so recorded calls, the pending pairing and any register error
    // start out empty.
    m_daemon = std::make_unique<MockBluezDaemon>(m_connection);
    QVERIFY(m_daemon->start());
}

void TestAgent::cleanup()
{
    // Kills the process outright rather than sending a signal the agent handles, so an agent that
    // hangs cannot stall cleanup.
    if (m_agent && m_agent->state() != QProcess::NotRunning) {
        m_agent->kill();
        m_agent->waitForFinished();
    }
    m_agent.reset();
    // Destroying the daemon unregisters its object and name, so the next init can register them
    // again.
    m_daemon.reset();
}

bool TestAgent::startAgent(const QStringList& arguments, const QString& awaitedCall)
{
    m_agent = std::make_unique<QProcess>();
    m_agent->setProcessEnvironment(m_bus.environment());
    m_agent->start(QStringLiteral(AGENT_PROGRAM), arguments);
    if (!m_agent->waitForStarted())
        return false;
    // The agent counts as ready once the last recorded call starts with awaitedCall, such as
    // RegisterAgent. By then it has given the daemon the name and path that callAgent needs.
    return QTest::qWaitFor(
        [this, awaitedCall] {
            const QStringList calls = m_daemon->calls();
            return !calls.isEmpty() && calls.constLast().startsWith(awaitedCall);
        },
        10000);
}

QDBusMessage TestAgent::callAgent(const QString& method, const QVariantList& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        m_daemon->lastCaller(), m_daemon->agentPath(), QStringLiteral("org.bluez.Agent"), method);
    call.setArguments(arguments);
    // A blocking call would stop this process's event loop, and with it the daemon's answers to
    // the agent. So the call is made asynchronously with a 10 s timeout and polled for up to 15 s.
    // If the wait runs out, the empty message returned fails the caller's comparisons.
    QDBusPendingCall pending = m_connection.asyncCall(call, 10000);
    if (!QTest::qWaitFor([&pending] { return pending.isFinished(); }, 15000))
        return QDBusMessage();
    return pending.reply();
}

bool TestAgent::stopAgent(int signal)
{
    ::kill(static_cast<pid_t>(m_agent->processId()), signal);
    return waitForExit();
}

bool TestAgent::waitForExit()
{
    // A crash counts as a failure even though the process has ended.
    return QTest::qWaitFor([this] { return m_agent->state() == QProcess::NotRunning; }, 10000)
        && m_agent->exitStatus() == QProcess::NormalExit;
}

QString TestAgent::output()
{
    return QString::fromUtf8(m_agent->readAllStandardOutput());
}

QString TestAgent::errors()
{
    return QString::fromUtf8(m_agent->readAllStandardError());
}

void TestAgent::rejectsCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("expectedOutput");
    QTest::addColumn<QString>("expectedErrors");

    // Usage goes to stdout, and the exit code is 1 unless help was asked for; help exits with 0
    // even when a passkey is given.
    QTest::newRow("no passkey") << QStringList() << 1 << usage << QString();
    QTest::newRow("options only") << QStringList {"-r", "-d", "2"} << 1 << usage << QString();
    QTest::newRow("help") << QStringList {"--help", "1234"} << 0 << usage << QString();
    // Paths that are relative or end in a slash are refused on stderr, and no usage is printed.
    QTest::newRow("relative path") << QStringList {"-p", "agent", "1234"} << 1 << QString() << "Invalid path\n";
    QTest::newRow("malformed path") << QStringList {"--path", "/agent/", "1234"} << 1 << QString() << "Invalid path\n";
}

void TestAgent::rejectsCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, expectedOutput);
    QFETCH(QString, expectedErrors);

    m_agent = std::make_unique<QProcess>();
    m_agent->setProcessEnvironment(m_bus.environment());
    m_agent->start(QStringLiteral(AGENT_PROGRAM), arguments);
    QVERIFY(waitForExit());
    QCOMPARE(m_agent->exitCode(), exitCode);
    QCOMPARE(output(), expectedOutput);
    QCOMPARE(errors(), expectedErrors);
    // A rejected command line never reaches the daemon.
    QVERIFY(m_daemon->calls().isEmpty());
}

void TestAgent::reportsStartFailures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("daemonPresent");
    QTest::addColumn<QString>("registerError");
    QTest::addColumn<QStringList>("expectedCalls");
    QTest::addColumn<QString>("expectedReport");

    // Each row fails at a different step: finding the named adapter, finding the default adapter
    // with no daemon on the bus, or registering.
    QTest::newRow("unknown adapter") << QStringList {"-a", "hci9", "1234"} << true << QString()
                                     << QStringList {"FindAdapter hci9"} << "Can't find adapter hci9\n";
    QTest::newRow("no daemon") << QStringList {"1234"} << false << QString() << QStringList()
                               << "Can't get default adapter\n";
    QTest::newRow("registration refused")
        << QStringList {"-p", "/test/agent", "1234"} << true << "org.bluez.Error.AlreadyExists"
        << QStringList {"DefaultAdapter", "RegisterAgent /test/agent DisplayYesNo"} << "Can't register agent\n";
}

void TestAgent::reportsStartFailures()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, daemonPresent);
    QFETCH(QString, registerError);
    QFETCH(QStringList, expectedCalls);
    QFETCH(QString, expectedReport);

    // With the name gone, DefaultAdapter reaches nobody, so no call is recorded.
    if (!daemonPresent)
        m_daemon->leave();
    // An empty name lets registration succeed, so only the last row has it refused.
    m_daemon->setRegisterAgentError(registerError);
    m_agent = std::make_unique<QProcess>();
    m_agent->setProcessEnvironment(m_bus.environment());
    m_agent->start(QStringLiteral(AGENT_PROGRAM), arguments);
    QVERIFY(waitForExit());
    QCOMPARE(m_agent->exitCode(), 1);
    QCOMPARE(m_daemon->calls(), expectedCalls);
    // The report is followed by the bus error's text on a line of its own.
    const QStringList lines = errors().split(QLatin1Char('\n'));
    // For example, "Can't find adapter hci9\n<bus message>\n" splits into three parts, the last
    // one empty after the final newline.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0) + QLatin1Char('\n'), expectedReport);
    QVERIFY(!lines.at(1).isEmpty());
    QVERIFY(lines.at(2).isEmpty());
}

void TestAgent::answersAsRegisteredAgent()
{
    QVERIFY(startAgent({"123456"}, "RegisterAgent"));
    // Without --path, the agent registers at a path built from its process id; for example, pid
    // 4321 gives /org/bluez/agent_4321.
    const QString defaultPath = QStringLiteral("/org/bluez/agent_%1").arg(m_agent->processId());
    QCOMPARE(m_daemon->calls(), (QStringList {"DefaultAdapter", "RegisterAgent " + defaultPath + " DisplayYesNo"}));

    // The same passkey comes back as text for a PIN code and as an unsigned number for a passkey.
    QCOMPARE(callAgent("RequestPinCode", {path(device)}).arguments(), QVariantList {QStringLiteral("123456")});
    QCOMPARE(callAgent("RequestPasskey", {path(device)}).arguments(), QVariantList {123456u});
    const QDBusMessage confirmed = callAgent("RequestConfirmation", {path(device), 42u});
    QCOMPARE(confirmed.type(), QDBusMessage::ReplyMessage);
    QVERIFY(confirmed.arguments().isEmpty());
    QCOMPARE(callAgent("Authorize", {path(device), QStringLiteral("0000110b-0000-1000-8000-00805f9b34fb")}).type(),
        QDBusMessage::ReplyMessage);
    QCOMPARE(callAgent("Cancel").type(), QDBusMessage::ReplyMessage);

    // On SIGTERM the agent unregisters and then exits with 0.
    QVERIFY(stopAgent(SIGTERM));
    QCOMPARE(m_agent->exitCode(), 0);
    QCOMPARE(m_daemon->calls().constLast(), "UnregisterAgent " + defaultPath);
    // Each answered call writes one line to stdout, in the order of the calls.
    QCOMPARE(output(),
        QString("Pincode request for device %1\nPasskey request for device %1\n"
                "Confirmation request of 42 for device %1\nAuthorizing request for %1\nRequest canceled\n")
            .arg(device));
    QCOMPARE(errors(), QString());
}

void TestAgent::convertsPasskey_data()
{
    QTest::addColumn<QString>("passkey");
    QTest::addColumn<uint>("expected");

    // Leading digits are read and anything after them is ignored. Text that does not start with a
    // digit, a sign included, gives 0, and values beyond the 32-bit unsigned range clamp to
    // 4294967295.
    QTest::newRow("digits") << "0042" << 42u;
    QTest::newRow("trailing letters") << "12ab" << 12u;
    QTest::newRow("no digits") << "abc" << 0u;
    QTest::newRow("sign") << "+5" << 0u;
    QTest::newRow("largest") << "4294967295" << 4294967295u;
    QTest::newRow("too large") << "99999999999" << 4294967295u;
}

void TestAgent::convertsPasskey()
{
    QFETCH(QString, passkey);
    QFETCH(uint, expected);

    QVERIFY(startAgent({passkey}, "RegisterAgent"));
    QCOMPARE(callAgent("RequestPasskey", {path(device)}).arguments(), QVariantList {expected});
    // The PIN is the text as given.
    QCOMPARE(callAgent("RequestPinCode", {path(device)}).arguments(), QVariantList {passkey});
    // SIGINT also ends the agent cleanly with exit code 0.
    QVERIFY(stopAgent(SIGINT));
    QCOMPARE(m_agent->exitCode(), 0);
}

void TestAgent::waitsBeforeAnswering()
{
    // With -d 1, the output shows a one-second wait after the confirmation request and none for
    // Authorize.
    QVERIFY(startAgent({"-d", "1", "1234"}, "RegisterAgent"));
    QCOMPARE(callAgent("RequestConfirmation", {path(device), 7u}).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(callAgent("Authorize", {path(device), QStringLiteral("uuid")}).type(), QDBusMessage::ReplyMessage);
    QVERIFY(stopAgent(SIGTERM));
    QCOMPARE(output(),
        QString("Confirmation request of 7 for device %1\nWaiting for 1 seconds\nAuthorizing request for %1\n")
            .arg(device));
}

void TestAgent::rejectsRequests()
{
    // Naming an adapter makes the agent use FindAdapter instead of DefaultAdapter, and the given
    // capability replaces DisplayYesNo.
    QVERIFY(startAgent(
        {"--adapter", "hci0", "--path", "/test/agent", "--capabilites", "NoInputNoOutput", "--reject", "1234"},
        "RegisterAgent"));
    QCOMPARE(m_daemon->calls(), (QStringList {"FindAdapter hci0", "RegisterAgent /test/agent NoInputNoOutput"}));

    const QList<QPair<QString, QVariantList>> requests {{"RequestPinCode", {path(device)}},
        {"RequestPasskey", {path(device)}}, {"RequestConfirmation", {path(device), 1u}},
        {"Authorize", {path(device), QStringLiteral("uuid")}}};
    // With --reject, every request gets org.bluez.Error.Rejected with an empty message, and
    // nothing is printed.
    for (const auto& request : requests) {
        const QDBusMessage answer = callAgent(request.first, request.second);
        QCOMPARE(answer.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(answer.errorName(), QStringLiteral("org.bluez.Error.Rejected"));
        QCOMPARE(answer.errorMessage(), QString());
    }
    QVERIFY(stopAgent(SIGTERM));
    QCOMPARE(m_agent->exitCode(), 0);
    QCOMPARE(output(), QString());
}

void TestAgent::leavesBadCallsUnhandled_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<QString>("report");

    // Each row sends arguments of the wrong D-Bus type or count. The agent reports the call on
    // stderr, and the caller receives UnknownMethod. Cancel's report names the passkey Confirm
    // method, as the program prints it.
    QTest::newRow("pin code of a text") << "RequestPinCode" << QVariantList {device}
                                        << "Invalid arguments for RequestPinCode method\n";
    QTest::newRow("passkey of nothing") << "RequestPasskey" << QVariantList()
                                        << "Invalid arguments for RequestPasskey method\n";
    QTest::newRow("confirmation without passkey")
        << "RequestConfirmation" << QVariantList {path(device)} << "Invalid arguments for RequestConfirmation method\n";
    QTest::newRow("authorize without uuid")
        << "Authorize" << QVariantList {path(device)} << "Invalid arguments for Authorize method\n";
    QTest::newRow("cancel with argument")
        << "Cancel" << QVariantList {1u} << "Invalid arguments for passkey Confirm method\n";
    QTest::newRow("release with argument")
        << "Release" << QVariantList {1u} << "Invalid arguments for Release method\n";
}

void TestAgent::leavesBadCallsUnhandled()
{
    QFETCH(QString, method);
    QFETCH(QVariantList, arguments);
    QFETCH(QString, report);

    QVERIFY(startAgent({"1234"}, "RegisterAgent"));
    const QDBusMessage answer = callAgent(method, arguments);
    QCOMPARE(answer.type(), QDBusMessage::ErrorMessage);
    QCOMPARE(answer.errorName(), QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"));
    // Still registered and answering.
    QCOMPARE(callAgent("Cancel").type(), QDBusMessage::ReplyMessage);
    QVERIFY(stopAgent(SIGTERM));
    // Reports go only to stderr; stdout holds just the line for the Cancel call.
    QCOMPARE(errors(), report);
    QCOMPARE(output(), QStringLiteral("Request canceled\n"));
}

void TestAgent::releaseEndsRegisteredAgent()
{
    QVERIFY(startAgent({"1234"}, "RegisterAgent"));
    // Release makes the agent exit on its own with exit code 0.
    QCOMPARE(callAgent("Release").type(), QDBusMessage::ReplyMessage);
    QVERIFY(waitForExit());
    QCOMPARE(m_agent->exitCode(), 0);
    QCOMPARE(errors(), QStringLiteral("Agent has been released\n"));
    // The daemon let the agent go: nothing left to unregister.
    QCOMPARE(m_daemon->calls().size(), 2);
}

void TestAgent::pairingOutlivesRelease_data()
{
    QTest::addColumn<QString>("pairingError");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("expectedErrors");

    // The exit code follows the pairing result: 0 when paired, or 1 with the failure report and
    // the error's message on stderr.
    QTest::newRow("paired") << QString() << 0 << "Agent has been released\n";
    QTest::newRow("pairing failed") << "org.bluez.Error.AuthenticationFailed" << 1
                                    << "Agent has been released\nCan't create paired device\nPairing did not succeed\n";
}

void TestAgent::pairingOutlivesRelease()
{
    QFETCH(QString, pairingError);
    QFETCH(int, exitCode);
    QFETCH(QString, expectedErrors);

    // Given a device address, the agent pairs instead of registering, and CreatePairedDevice
    // carries the address, the agent path and its capability.
    QVERIFY(startAgent({"-p", "/test/agent", "1234", "00:11:22:33:44:55"}, "CreatePairedDevice"));
    QCOMPARE(m_daemon->calls(),
        (QStringList {"DefaultAdapter",
            "CreatePairedDevice 00:11:22:33:44:55 /test/agent "
            "DisplayYesNo"}));
    // Release ends nothing while pairing is pending: the agent still answers requests and keeps
    // running.
    QCOMPARE(callAgent("Release").type(), QDBusMessage::ReplyMessage);
    QCOMPARE(callAgent("RequestPinCode", {path(device)}).arguments(), QVariantList {QStringLiteral("1234")});
    QCOMPARE(m_agent->state(), QProcess::Running);

    // The deferred reply is sent only now, and the agent exits once it arrives.
    m_daemon->completePairing(pairingError);
    QVERIFY(waitForExit());
    QCOMPARE(m_agent->exitCode(), exitCode);
    QCOMPARE(errors(), expectedErrors);
    // Only DefaultAdapter and CreatePairedDevice were recorded, so no UnregisterAgent follows the
    // pairing.
    QCOMPARE(m_daemon->calls().size(), 2);
}

void TestAgent::endsWhenDaemonLeaves()
{
    QVERIFY(startAgent({"1234"}, "RegisterAgent"));
    // One answered call: the agent's loop runs and it follows the daemon's name.
    QCOMPARE(callAgent("Cancel").type(), QDBusMessage::ReplyMessage);
    // Dropping the name is how the agent learns that the daemon is gone.
    m_daemon->leave();
    QVERIFY(waitForExit());
    QCOMPARE(m_agent->exitCode(), 0);
    // No attempt to unregister from a daemon that is gone.
    QCOMPARE(errors(), QStringLiteral("Agent has been terminated\n"));
    // Only DefaultAdapter and RegisterAgent were recorded.
    QCOMPARE(m_daemon->calls().size(), 2);
}

// Runs without a GUI but with the event loop that the polling waits and asynchronous calls rely
// on.
QTEST_GUILESS_MAIN(TestAgent)
#include "tst_agent.moc"
