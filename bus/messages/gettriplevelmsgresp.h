#pragma once

#include "vantorbusmsg.h"

// The master's trip level; not interpreted.
class GetTripLevelMsgResp : public VantorBusMsg
{
public:
    explicit GetTripLevelMsgResp(const VantorBusMsg& msg)
        : VantorBusMsg(msg)
    { }
};
