#pragma once

#include "rtcclockregisters.h"
#include "vantorbusmsg.h"

// Command 22 both ways: sets the battery board's clock; the board echoes the
// registers it now holds.
class RtcSetDateTimeMsg : public VantorBusMsg
{
public:
    RtcSetDateTimeMsg(const QDateTime& dateTime, char destination)
        : VantorBusMsg(MsgRtcSetDateTime, destination, 0, RtcClockRegisters::encode(dateTime))
    { }
    explicit RtcSetDateTimeMsg(const VantorBusMsg& msg)
        : VantorBusMsg(msg)
    { }

    QDateTime GetDateTime() const { return RtcClockRegisters::decode(GetPayload()); }
};
