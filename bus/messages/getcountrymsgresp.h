#pragma once

#include "vantorbusmsg.h"

// The master's country code (commands 101 and 103).
class GetCountryMsgResp : public VantorBusMsg
{
public:
    explicit GetCountryMsgResp(const VantorBusMsg& msg)
        : VantorBusMsg(msg)
    { }

    // The master's country, region or model code.
    quint8 country() const { return byteAt(0); }
};
