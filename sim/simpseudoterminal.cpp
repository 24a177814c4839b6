#include "simpseudoterminal.h"

#include <QSocketNotifier>

#include <cerrno>
#include <unistd.h>

namespace {
// Several seconds of the result stream; beyond that nobody is reading.
constexpr int kMaxPendingBytes = 16384;
} // namespace

SimPseudoTerminal::SimPseudoTerminal(QObject* parent)
    : QObject(parent)
{ }

SimPseudoTerminal::~SimPseudoTerminal() = default;

bool SimPseudoTerminal::open(const QString& linkPath, QString* error)
{
    auto pair = std::make_unique<PseudoTerminalPair>();
    if (!pair->isValid() || !pair->linkSlaveAt(linkPath)) {
        *error = pair->errorString();
        return false;
    }
    m_pair = std::move(pair);
    m_readNotifier = new QSocketNotifier(master(), QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &SimPseudoTerminal::readAvailable);
    m_writeNotifier = new QSocketNotifier(master(), QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &SimPseudoTerminal::flush);
    return true;
}

void SimPseudoTerminal::write(const QByteArray& bytes)
{
    if (!m_pair)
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
        const ssize_t n = ::write(master(), m_pending.constData(), static_cast<size_t>(m_pending.size()));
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
    while ((n = ::read(master(), buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<int>(n));
    if (!bytes.isEmpty())
        emit received(bytes);
}
