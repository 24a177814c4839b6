#pragma once

#include "vantorbusmsg.h"

// The master has pushed the head-display image; not interpreted.
class SetLEDFlashMsgResp : public VantorBusMsg
{
public:
    explicit SetLEDFlashMsgResp(const VantorBusMsg& msg)
        : VantorBusMsg(msg)
    { }
};
