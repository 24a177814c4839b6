#pragma once

#include "vantorbusmsg.h"

// The master's tone style; not interpreted.
class GetToneStyleMsgResp : public VantorBusMsg
{
public:
    explicit GetToneStyleMsgResp(const VantorBusMsg& msg)
        : VantorBusMsg(msg)
    { }
};
