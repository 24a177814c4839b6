#pragma once

#include "vantorbusmsg.h"

// The transmit power level in force (commands 37 and 39).
class GetPowerLevelMsgResp : public VantorBusMsg
{
public:
    explicit GetPowerLevelMsgResp(const VantorBusMsg& msg)
        : VantorBusMsg(msg)
    { }

    // 0 means the transmitter is off.
    quint8 powerLevel() const { return byteAt(0); }
};
