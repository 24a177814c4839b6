#pragma once

#include "vantorbusmsg.h"

// The frequency zone of the region or model code in the sub-type.
class GetZoneMsgResp : public VantorBusMsg
{
public:
    explicit GetZoneMsgResp(const VantorBusMsg& msg)
        : VantorBusMsg(msg)
    { }

    quint8 code() const { return GetSubType(); }
    quint32 lowestFrequency() const { return littleEndianAt(0, 4); }
    // Equal to the lowest when the zone allows a single frequency.
    quint32 highestFrequency() const { return littleEndianAt(4, 4); }
    quint32 frequencyStep() const { return littleEndianAt(8, 4); }
    quint8 flags() const { return byteAt(13); }
    // Flag 4: no spectral display, and a thin frequency marker.
    bool narrowZone() const { return (flags() & 0x04) != 0; }
    // In megahertz.
    quint16 histogramFirstChannel() const { return static_cast<quint16>(littleEndianAt(14, 2)); }
    // Sent as 16 bits of which only the low 8 count.
    quint8 histogramChannelCount() const { return byteAt(16); }
};
