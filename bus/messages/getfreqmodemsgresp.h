#pragma once

#include "vantorbusmsg.h"

// The master's frequency mode; not interpreted.
class GetFreqModeMsgResp : public VantorBusMsg
{
public:
    explicit GetFreqModeMsgResp(const VantorBusMsg& msg)
        : VantorBusMsg(msg)
    { }
};
