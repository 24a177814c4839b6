#pragma once

#include "vantorbusmsg.h"

// The master has pushed the battery-board image; not interpreted.
class SetBBMFlashMsgResp : public VantorBusMsg
{
public:
    explicit SetBBMFlashMsgResp(const VantorBusMsg& msg)
        : VantorBusMsg(msg)
    { }
};
