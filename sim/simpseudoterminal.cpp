#include "simpseudoterminal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {
// Several seconds of the result stream; beyond that nobody is reading.
constexpr int kMaxPendingBytes = 16384;
} // namespace

SimPseudoTerminal::SimPseudoTerminal(QObject* parent)
    : QObject(parent)
{ }

SimPseudoTerminal::~SimPseudoTerminal()
{
    if (!m_linkPath.isEmpty() && QFileInfo(m_linkPath).symLinkTarget() == m_slavePath)
        QFile::remove(m_linkPath);
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

bool SimPseudoTerminal::open(const QString& linkPath, QString* error)
{
    char name[256] = {};
    if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        *error = QStringLiteral("openpty failed: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Raw from the start: an echoing line would send our frames back to us.
    termios raw {};
    tcgetattr(m_master, &raw);
    cfmakeraw(&raw);
    tcsetattr(m_master, TCSANOW, &raw);
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_slavePath = QString::fromLocal8Bit(name);

    QDir().mkpath(QFileInfo(linkPath).absolutePath());
    QFile::remove(linkPath);
    if (!QFile::link(m_slavePath, linkPath)) {
        *error = QStringLiteral("cannot link %1 at %2").arg(m_slavePath, linkPath);
        return false;
    }
    m_linkPath = linkPath;
    m_readNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &SimPseudoTerminal::readAvailable);
    m_writeNotifier = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &SimPseudoTerminal::flush);
    return true;
}

void SimPseudoTerminal::write(const QByteArray& bytes)
{
    if (m_master < 0)
        return;
    if (m_pending.size() + bytes.size() > kMaxPendingBytes) {
        if (!m_overflowing)
            emit overflowed(bytes.size());
        m_overflowing = true;
        return;
    }
    m_overflowing = false;
    m_pending.append(bytes);
    flush();
}

void SimPseudoTerminal::flush()
{
    while (!m_pending.isEmpty()) {
        const ssize_t n = ::write(m_master, m_pending.constData(), static_cast<size_t>(m_pending.size()));
        if (n > 0)
            m_pending.remove(0, static_cast<int>(n));
        else if (n < 0 && errno != EINTR)
            break;
    }
    m_writeNotifier->setEnabled(!m_pending.isEmpty());
}

void SimPseudoTerminal::readAvailable()
{
    char buffer[4096];
    QByteArray bytes;
    ssize_t n;
    while ((n = ::read(m_master, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<int>(n));
    if (!bytes.isEmpty())
        emit received(bytes);
}
