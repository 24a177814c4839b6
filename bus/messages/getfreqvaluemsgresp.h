#pragma once

#include "vantorbusmsg.h"

// The transmit frequency in force (commands 49 and 51).
class GetFreqValueMsgResp : public VantorBusMsg
{
public:
    explicit GetFreqValueMsgResp(const VantorBusMsg& msg)
        : VantorBusMsg(msg)
    { }

    // In hertz, from however many of the 4 bytes were sent.
    quint32 frequency() const { return littleEndianAt(0, 4); }
};
