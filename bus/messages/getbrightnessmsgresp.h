#pragma once

#include "vantorbusmsg.h"

// The brightness the master keeps; not interpreted.
class GetBrightnessMsgResp : public VantorBusMsg
{
public:
    explicit GetBrightnessMsgResp(const VantorBusMsg& msg)
        : VantorBusMsg(msg)
    { }
};
