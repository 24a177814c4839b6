/*
 * Converts between a QDateTime and the clock's seven BCD registers. encode writes seconds through
 * two-digit year in 24-hour form, and decode reads them back, dropping the oscillator-stop flag
 * and resolving 12-hour hour registers through decodeHour.
 */
#include "rtcclockregisters.h"

namespace {
constexpr quint8 kOscillatorStopBit = 0x80;
constexpr quint8 kTwelveHourBit = 0x40;
constexpr quint8 kAfternoonBit = 0x20;
} // namespace

quint8 RtcClockRegisters::toBcd(int value)
{
    if (value >= 99)
        return 0x99;
    if (value <= 0)
        return 0;
    // E.g. 37 gives 3 << 4 | 7 = 0x37.
    return static_cast<quint8>((value / 10) << 4 | value % 10);
}

quint8 RtcClockRegisters::fromBcd(quint8 bcd)
{
    // E.g. 0x59 gives 5 * 10 + 9 = 59.
    return static_cast<quint8>((bcd >> 4) * 10 + (bcd & 0x0F));
}

QByteArray RtcClockRegisters::encode(const QDateTime& dateTime)
{
    const QTime time = dateTime.time();
    const QDate date = dateTime.date();
    QByteArray registers;
    registers.reserve(kSize);
    for (int value :
        {time.second(), time.minute(), time.hour(), date.dayOfWeek(), date.day(), date.month(), date.year() % 100})
        registers.append(static_cast<char>(toBcd(value)));
    return registers;
}

QDateTime RtcClockRegisters::decode(const QByteArray& registers)
{
    if (registers.isEmpty())
        return QDateTime();
    // Padding lets a short answer be read without going past its end; a missing day or month then
    // reads 0 and fails the check below.
    const QByteArray r = registers.leftJustified(kSize, '\0');
    auto reg = [&r](int index) { return static_cast<quint8>(r.at(index)); };
    // Bit 7 of the seconds register is the oscillator flag, not part of the seconds.
    const QTime time(decodeHour(reg(2)), fromBcd(reg(1)), fromBcd(reg(0) & ~kOscillatorStopBit));
    const QDate date(2000 + fromBcd(reg(6)), fromBcd(reg(5)), fromBcd(reg(4)));
    // QDateTime would quietly take a bad time as midnight; a clock reading that
    // is not a time must not set the system clock.
    if (!time.isValid() || !date.isValid())
        return QDateTime();
    // The clock keeps local time.
    return QDateTime(date, time);
}

int RtcClockRegisters::decodeHour(quint8 hourRegister)
{
    // Bit 6 clear means 24-hour form, with the hour in the low six bits.
    if (!(hourRegister & kTwelveHourBit))
        return fromBcd(hourRegister & 0x3F);
    const int hour = fromBcd(hourRegister & 0x1F);
    const bool afternoon = hourRegister & kAfternoonBit;
    if (hour == 12)
        return afternoon ? 12 : 0;
    // E.g. 0x71 is 12-hour form, afternoon bit set, hour 11, giving 23; 12 in the morning is
    // midnight, so it gives 0.
    return afternoon ? hour + 12 : hour;
}
