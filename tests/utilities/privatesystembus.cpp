/*
 * Runs dbus-daemon with a private configuration in a temporary folder and hands out its address.
 * start writes a config that listens on a socket in that folder and lets any client own any name
 * and send anywhere. It then launches the daemon without forking and reads the first line it
 * prints as the address. The destructor terminates the daemon if it is running.
 */
#include "privatesystembus.h"

#include <QFile>

namespace {
const char busConfiguration[] = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <listen>unix:path=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
} // namespace

PrivateSystemBus::~PrivateSystemBus()
{
    // Nothing to stop when start failed or was never called.
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    m_daemon.waitForFinished(5000);
}

bool PrivateSystemBus::start()
{
    QFile config(m_folder.filePath(QStringLiteral("bus.conf")));
    if (!m_folder.isValid() || !config.open(QIODevice::WriteOnly))
        return false;
    // %1 becomes the socket path, so the bus lives entirely inside the temporary folder.
    config.write(QString::fromLatin1(busConfiguration).arg(m_folder.filePath(QStringLiteral("bus"))).toUtf8());
    config.close();

    m_daemon.start(QStringLiteral("dbus-daemon"),
        {QStringLiteral("--nofork"), QStringLiteral("--print-address"),
            QStringLiteral("--config-file=") + config.fileName()});
    // The daemon prints its address once it listens.
    if (!m_daemon.waitForStarted() || !m_daemon.waitForReadyRead(10000))
        return false;
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    // An empty address counts as a failed start.
    return !m_address.isEmpty();
}

QProcessEnvironment PrivateSystemBus::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only the system bus address is replaced; the rest of the environment is inherited.
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_address);
    return environment;
}
