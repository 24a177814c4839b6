#pragma once

#include <QByteArray>
#include <QDateTime>

// The seven BCD registers of the battery board's real-time clock: seconds,
// minutes, hours, day of week, day, month, year within the century.
class RtcClockRegisters
{
public:
    static constexpr int kSize = 7;

    // Two decimal digits per byte; the clock cannot hold more than 99.
    static quint8 toBcd(int value);
    // A nibble above 9 is taken as it is: the clock is trusted, not checked.
    static quint8 fromBcd(quint8 bcd);

    // Always 24-hour form with the oscillator bit clear.
    static QByteArray encode(const QDateTime& dateTime);
    // Missing registers read 0; no registers at all, or registers that hold no
    // real date and time, give an invalid date and time.
    static QDateTime decode(const QByteArray& registers);

private:
    static int decodeHour(quint8 hourRegister);
};
