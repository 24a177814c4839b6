#pragma once

#include "vantorbusmsg.h"

// The head light setting; not interpreted.
class GetHeadlightMsgResp : public VantorBusMsg
{
public:
    explicit GetHeadlightMsgResp(const VantorBusMsg& msg)
        : VantorBusMsg(msg)
    { }
};
