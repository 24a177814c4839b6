/*
 * Simulates the bus line in memory. Writes queue in m_outgoing, and a 1 ms precise timer drains
 * them in pacer-limited chunks to the attached instrument. The instrument's transmissions land in
 * m_incoming at once, and readAll hands them out. attach resets both buffers and the pacer, so
 * call it before any traffic for a new instrument.
 */
#include "simloopbackport.h"

#include "siminstrument.h"

SimLoopbackPort::SimLoopbackPort()
    : m_line(921600)
{
    m_drainTimer.setTimerType(Qt::PreciseTimer);
    m_drainTimer.setInterval(1);
    connect(&m_drainTimer, &QTimer::timeout, this, &SimLoopbackPort::drain);
}

void SimLoopbackPort::attach(SimInstrument* instrument)
{
    m_instrument = instrument;
    m_incoming.clear();
    // What the last instrument had still to hear is gone with it.
    if (!m_outgoing.isEmpty())
        emit bytesWritten(m_outgoing.size());
    m_outgoing.clear();
    m_line.idle();
    if (instrument) {
        connect(instrument, &SimInstrument::transmitted, this, [this](const QByteArray& bytes) {
            m_incoming += bytes;
            emit readyRead();
        });
    }
}

QByteArray SimLoopbackPort::readAll()
{
    QByteArray bytes;
    bytes.swap(m_incoming);
    return bytes;
}

// The far end hears the bytes once the line has carried them.
qint64 SimLoopbackPort::write(const QByteArray& bytes)
{
    m_outgoing += bytes;
    if (!m_drainTimer.isActive())
        m_drainTimer.start();
    return bytes.size();
}

void SimLoopbackPort::drain()
{
    // Each tick carries at most m_line.allowance() bytes, and anything beyond that waits for later
    // ticks.
    const qint64 count = qMin<qint64>(m_outgoing.size(), m_line.allowance());
    if (count > 0) {
        const QByteArray carried = m_outgoing.left(static_cast<int>(count));
        m_outgoing.remove(0, static_cast<int>(count));
        m_line.take(count);
        emit bytesWritten(count);
        if (m_instrument)
            m_instrument->receive(carried);
    }
    // Once the queue is empty, the pacer is idled and the timer stops; the next write restarts it.
    if (m_outgoing.isEmpty()) {
        m_line.idle();
        m_drainTimer.stop();
    }
}
