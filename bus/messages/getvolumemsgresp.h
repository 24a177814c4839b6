#pragma once

#include "vantorbusmsg.h"

// The master's volume; not interpreted.
class GetVolumeMsgResp : public VantorBusMsg
{
public:
    explicit GetVolumeMsgResp(const VantorBusMsg& msg)
        : VantorBusMsg(msg)
    { }
};
