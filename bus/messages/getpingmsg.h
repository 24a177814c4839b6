#pragma once

#include "vantorbusmsg.h"

// Command 17 both ways: polls the battery board, whose answer carries the
// battery status.
class GetPingMsg : public VantorBusMsg
{
public:
    GetPingMsg()
        : VantorBusMsg(MsgPing, NodeBatteryBoard, 0, QByteArray())
    { }
    explicit GetPingMsg(const VantorBusMsg& msg)
        : VantorBusMsg(msg)
    { }

    bool externalPowerConnected() const { return (byteAt(7) & 0x80) != 0; }
    // Sent high byte first, unlike the rest of the bus.
    quint16 manufacturerStatus() const { return static_cast<quint16>(byteAt(8) << 8 | byteAt(9)); }
    quint8 chargePercent() const { return byteAt(16); }
};
