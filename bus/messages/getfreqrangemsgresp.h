#pragma once

#include "vantorbusmsg.h"

// The transmit frequency range and the frequency histogram's channels
// (commands 53 and 55).
class GetFreqRangeMsgResp : public VantorBusMsg
{
public:
    explicit GetFreqRangeMsgResp(const VantorBusMsg& msg)
        : VantorBusMsg(msg)
    { }

    quint32 lowestFrequency() const { return littleEndianAt(0, 4); }
    quint32 highestFrequency() const { return littleEndianAt(4, 4); }
    // In megahertz.
    quint16 histogramFirstChannel() const { return static_cast<quint16>(littleEndianAt(8, 2)); }
    // 1 MHz channels.
    quint8 histogramChannelCount() const { return byteAt(10); }
};
