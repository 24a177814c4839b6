#pragma once

#include "vantorbusmsg.h"

// The master's DSP gain level; not interpreted.
class GetDspGainLevelMsgResp : public VantorBusMsg
{
public:
    explicit GetDspGainLevelMsgResp(const VantorBusMsg& msg)
        : VantorBusMsg(msg)
    { }
};
