/*
 * Meters one direction of a simulated serial line. allowance grows with the time since the busy
 * period began, less the bytes taken, and idle ends the period.
 */
#include "simlinepacer.h"

#include <limits>

SimLinePacer::SimLinePacer(qint32 baudRate)
    : m_baudRate(baudRate)
{
    m_clock.start();
}

void SimLinePacer::setBaudRate(qint32 baudRate)
{
    if (baudRate == m_baudRate)
        return;
    m_baudRate = baudRate;
    idle();
}

qint64 SimLinePacer::allowance()
{
    if (!isPaced())
        return std::numeric_limits<int>::max();
    const qint64 now = m_clock.nsecsElapsed();
    if (m_busySinceNs < 0) {
        m_busySinceNs = now;
        m_taken = 0;
    }
    const double seconds = static_cast<double>(now - m_busySinceNs) / 1e9;
    // Example: at 9600 baud and 10 bits a byte, 0.5 s carries 480 bytes.
    const auto carried = static_cast<qint64>(seconds * m_baudRate / kBitsPerByte);
    return qMax<qint64>(carried - m_taken, 0);
}

void SimLinePacer::take(qint64 bytes)
{
    m_taken += bytes;
}

void SimLinePacer::idle()
{
    m_busySinceNs = -1;
    m_taken = 0;
}
