#pragma once

#include "vantorbusmsg.h"

// The master's system information: what head is attached and the admin options.
class GetSysInformationMsgResp : public VantorBusMsg
{
public:
    explicit GetSysInformationMsgResp(const VantorBusMsg& msg)
        : VantorBusMsg(msg)
    { }

    quint8 headId() const { return byteAt(0); }
    quint16 adminOptions() const { return static_cast<quint16>(littleEndianAt(2, 2)); }
    // Admin-options bit 0x0040: a 900 MHz head, whatever the head id says.
    bool nineHundredMegahertzHead() const { return (byteAt(2) & 0x40) != 0; }
    // Takes part with the head id in deciding the head type.
    quint8 headVariant() const { return byteAt(4); }
};
