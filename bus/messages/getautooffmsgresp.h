#pragma once

#include "vantorbusmsg.h"

// The master's automatic power-off time; not interpreted.
class GetAutoOffMsgResp : public VantorBusMsg
{
public:
    explicit GetAutoOffMsgResp(const VantorBusMsg& msg)
        : VantorBusMsg(msg)
    { }
};
