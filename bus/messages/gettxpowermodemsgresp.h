#pragma once

#include "vantorbusmsg.h"

// The master's transmit power mode; the settings service takes it as a cue
// to fetch the system data again.
class GetTxPowerModeMsgResp : public VantorBusMsg
{
public:
    explicit GetTxPowerModeMsgResp(const VantorBusMsg& msg)
        : VantorBusMsg(msg)
    { }
};
