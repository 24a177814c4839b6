#pragma once

#include "vantorbusmsg.h"

// The master's user flags (commands 141 and 143).
class GetUflagsMsgResp : public VantorBusMsg
{
public:
    explicit GetUflagsMsgResp(const VantorBusMsg& msg)
        : VantorBusMsg(msg)
    { }

    bool startupParameter() const { return (byteAt(0) & 0x01) != 0; }
};
