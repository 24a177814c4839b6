#pragma once

#include "vantorbusmsg.h"

// The master's operating mode (commands 33 and 35).
class GetOperatingModeMsgResp : public VantorBusMsg
{
public:
    explicit GetOperatingModeMsgResp(const VantorBusMsg& msg)
        : VantorBusMsg(msg)
    { }

    // Master operating-mode code.
    quint8 operatingMode() const { return byteAt(0); }
};
