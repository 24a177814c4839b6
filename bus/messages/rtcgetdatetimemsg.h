#pragma once

#include "rtcclockregisters.h"
#include "vantorbusmsg.h"

// Command 23 both ways: reads the battery board's clock.
class RtcGetDateTimeMsg : public VantorBusMsg
{
public:
    RtcGetDateTimeMsg()
        : VantorBusMsg(MsgRtcGetDateTime, NodeBatteryBoard, 0, QByteArray())
    { }
    explicit RtcGetDateTimeMsg(const VantorBusMsg& msg)
        : VantorBusMsg(msg)
    { }

    QDateTime GetDateTime() const { return RtcClockRegisters::decode(GetPayload()); }
    // The clock sets bit 7 of its seconds register when its oscillator stopped,
    // i.e. the time it holds is not to be trusted.
    bool DidOscillatorStop() const { return (byteAt(0) & 0x80) != 0; }
};
