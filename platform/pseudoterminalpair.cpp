/*
 * Opens a pseudo-terminal pair, puts the master in raw, non-blocking mode and keeps both ends open
 * until destruction; linkSlaveAt publishes the slave under a chosen path, and the destructor
 * removes that link.
 */
#include "pseudoterminalpair.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PseudoTerminalPair::PseudoTerminalPair()
{
    char name[256] = {};
    if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        m_error = QStringLiteral("openpty failed: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        // Both ends at -1 make isValid false and leave the destructor nothing to close.
        m_master = m_slave = -1;
        return;
    }
    // Raw from the start: an echoing line would send frames back to their sender.
    termios raw {};
    tcgetattr(m_master, &raw);
    cfmakeraw(&raw);
    tcsetattr(m_master, TCSANOW, &raw);
    // Reads on the master then return at once with EAGAIN when no bytes wait.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_slavePath = QString::fromLocal8Bit(name);
}

PseudoTerminalPair::~PseudoTerminalPair()
{
    // A link that now points somewhere else is left alone.
    if (!m_linkPath.isEmpty() && QFileInfo(m_linkPath).symLinkTarget() == m_slavePath)
        QFile::remove(m_linkPath);
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

bool PseudoTerminalPair::linkSlaveAt(const QString& linkPath)
{
    QDir().mkpath(QFileInfo(linkPath).absolutePath());
    QFile::remove(linkPath);
    if (!QFile::link(m_slavePath, linkPath)) {
        m_error = QStringLiteral("cannot link %1 at %2").arg(m_slavePath, linkPath);
        return false;
    }
    m_linkPath = linkPath;
    return true;
}
