#pragma once

#include "vantorbusmsg.h"

// The master's standby time; not interpreted.
class GetStandbyTimeMsgResp : public VantorBusMsg
{
public:
    explicit GetStandbyTimeMsgResp(const VantorBusMsg& msg)
        : VantorBusMsg(msg)
    { }
};
