#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

// The pace of one direction of a serial line: bytes move no faster than the
// baud rate carries them (10 bits a byte: start bit, 8 data bits, stop bit).
// A line that falls idle saves no time for later: the first byte after a
// pause is carried after its own transmission time. A rate of 0 is no pace.
class SimLinePacer
{
public:
    explicit SimLinePacer(qint32 baudRate = 0);

    qint32 baudRate() const { return m_baudRate; }
    // A new rate starts a new busy period.
    void setBaudRate(qint32 baudRate);
    bool isPaced() const { return m_baudRate > 0; }

    // Bytes the line has carried since it became busy, less those taken.
    qint64 allowance();
    void take(qint64 bytes);
    // Nothing waits to be carried: the next byte starts a new busy period.
    void idle();

    static constexpr int kBitsPerByte = 10;

private:
    QElapsedTimer m_clock;
    qint32 m_baudRate;
    qint64 m_busySinceNs = -1;
    qint64 m_taken = 0;
};
