#pragma once

#include "vantorbusmsg.h"

// The master's answer about the admin options (commands 2 and 3); not interpreted.
class GetAdminOptionsMsgResp : public VantorBusMsg
{
public:
    explicit GetAdminOptionsMsgResp(const VantorBusMsg& msg)
        : VantorBusMsg(msg)
    { }
};
