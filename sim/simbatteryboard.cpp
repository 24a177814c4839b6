/*
 * Simulates the battery board on the bus. It answers pings with a fixed-size status holding the
 * mains flag, a charging status and the charge percent, and answers smart-battery register reads
 * with fixed values. Its clock runs on from the last time it was set. A timer begun by start moves
 * the charge one percent per step, up on mains and down on battery, bounded to 0 to 100.
 */
#include "simbatteryboard.h"

#include "simbytes.h"
#include "vantorbusmsgtype.h"

namespace {
constexpr int kStatusSize = 17;
constexpr int kMainsByte = 7;
constexpr int kMfgStatusHighByte = 8;
constexpr int kChargeByte = 16;
constexpr quint8 kMainsBit = 0x80;
constexpr quint8 kOscillatorStoppedBit = 0x80;
// Manufacturer status while charging from the mains.
constexpr quint16 kChargingStatus = 0x0040;

enum SmartBatteryRegister : quint8 {
    CycleCount = 0x17,
    ManufactureDate = 0x1B,
    SerialNumber = 0x1C,
    ManufacturerName = 0x20,
    DeviceName = 0x21,
    DeviceChemistry = 0x22,
};

// 2017-01-01, packed as the smart-battery standard does.
constexpr quint16 kManufactureDate = (37 << 9) | (1 << 5) | 1;

// Two BCD digits per byte; 99 and above saturate to 0x99. Example: 37 gives (3 << 4) | 7, which is
// 0x37.
quint8 toBcd(int value)
{
    return value >= 99 ? 0x99 : static_cast<quint8>(((value / 10) << 4) | (value % 10));
}

// The inverse of toBcd for valid digits: 0x59 gives 5 * 10 + 9, which is 59.
int fromBcd(quint8 bcd)
{
    return (bcd >> 4) * 10 + (bcd & 0x0F);
}
} // namespace

SimBatteryBoard::SimBatteryBoard(QObject* parent)
    : SimNode(NodeBatteryBoard, QString(), parent)
{
    m_chargeTimer.setInterval(kChargeStepMs);
    connect(&m_chargeTimer, &QTimer::timeout, this, &SimBatteryBoard::chargeStep);
    // The clock starts at the host's current local time.
    setClock(QDateTime::currentDateTime());
}

void SimBatteryBoard::start()
{
    m_chargeTimer.start();
}

void SimBatteryBoard::setCharge(int percent)
{
    m_charge = qBound(0, percent, 100);
}

void SimBatteryBoard::chargeStep()
{
    setCharge(m_charge + (m_mains ? 1 : -1));
}

QDateTime SimBatteryBoard::clock() const
{
    // The time last set plus the time elapsed since then, so the clock keeps running without a
    // timer.
    return m_clockSetTo.addMSecs(m_sinceClockSet.elapsed());
}

void SimBatteryBoard::setClock(const QDateTime& time)
{
    m_clockSetTo = time;
    m_sinceClockSet.start();
}

void SimBatteryBoard::handleRequest(const VantorBusMsg& request)
{
    switch (request.GetMsgType()) {
    case MsgPing:
        send(MsgPing, 0, status());
        break;
    case MsgSmb:
        // The sub-type names the register, and the answer echoes it back as its own sub-type.
        send(MsgSmb, request.GetSubType(), smartBatteryRegister(request.GetSubType()));
        break;
    case MsgRtcGetDateTime:
        send(MsgRtcGetDateTime, 0, currentClockRegisters());
        break;
    case MsgRtcSetDateTime: {
        // A date or time in the payload that does not parse leaves the clock and the oscillator
        // flag untouched, but the answer still carries the current registers.
        const QDateTime time = fromClockRegisters(request.GetPayload());
        if (time.isValid()) {
            // Setting the clock restarts a stopped oscillator.
            setClock(time);
            m_oscillatorStopped = false;
        }
        send(MsgRtcSetDateTime, 0, currentClockRegisters());
        break;
    }
    default:
        break;
    }
}

QByteArray SimBatteryBoard::status() const
{
    QByteArray status(kStatusSize, '\0');
    // Bytes other than the mains flag, the two-byte manufacturer status (high byte first) and the
    // charge stay zero.
    status[kMainsByte] = static_cast<char>(m_mains ? kMainsBit : 0);
    const quint16 mfgStatus = m_mains ? kChargingStatus : 0;
    status[kMfgStatusHighByte] = static_cast<char>(mfgStatus >> 8);
    status[kMfgStatusHighByte + 1] = static_cast<char>(mfgStatus & 0xFF);
    status[kChargeByte] = static_cast<char>(m_charge);
    return status;
}

QByteArray SimBatteryBoard::smartBatteryRegister(quint8 reg)
{
    switch (reg) {
    case CycleCount:
        return SimBytes::littleEndian(42, 2);
    case ManufactureDate:
        return SimBytes::littleEndian(kManufactureDate, 2);
    case SerialNumber:
        return SimBytes::littleEndian(12345, 2);
    case ManufacturerName:
        return QByteArrayLiteral("VANTOR POWER");
    case DeviceName:
        return QByteArrayLiteral("VX-4S2P");
    case DeviceChemistry:
        return QByteArrayLiteral("LION");
    default:
        return SimBytes::littleEndian(0, 2);
    }
}

QByteArray SimBatteryBoard::currentClockRegisters() const
{
    QByteArray registers = clockRegisters(clock());
    // Bit 7 of the seconds register flags a stopped oscillator. The BCD seconds never reach that
    // bit, since they stop at 0x59.
    if (m_oscillatorStopped)
        registers[0] = static_cast<char>(registers.at(0) | kOscillatorStoppedBit);
    return registers;
}

QByteArray SimBatteryBoard::clockRegisters(const QDateTime& time)
{
    QByteArray registers;
    // Order: seconds, minutes, hours, day of week, day, month, two-digit year. For example,
    // 14:07:09 gives 0x09, 0x07 and 0x14 as the first three bytes.
    for (int value : {time.time().second(), time.time().minute(), time.time().hour(), time.date().dayOfWeek(),
             time.date().day(), time.date().month(), time.date().year() % 100})
        registers.append(static_cast<char>(toBcd(value)));
    return registers;
}

QDateTime SimBatteryBoard::fromClockRegisters(const QByteArray& registers)
{
    // The masks remove flag bits before decoding: 0x7F on the seconds clears the
    // oscillator-stopped bit, and 0x3F on the hours keeps only the 24-hour digits. An impossible
    // field yields an invalid QDateTime, which handleRequest then ignores.
    auto field = [&registers](int index, quint8 mask) { return fromBcd(SimBytes::byteAt(registers, index) & mask); };
    const QDate date(2000 + field(6, 0xFF), field(5, 0xFF), field(4, 0xFF));
    const QTime time(field(2, 0x3F), field(1, 0xFF), field(0, 0x7F));
    return QDateTime(date, time);
}
