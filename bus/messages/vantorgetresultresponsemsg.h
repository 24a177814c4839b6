#pragma once

#include "vantorbusmsg.h"

// A detection result from the radio (or the master): transmit power and the
// received harmonic levels.
class VantorGetResultResponseMsg : public VantorBusMsg
{
public:
    explicit VantorGetResultResponseMsg(const VantorBusMsg& msg)
        : VantorBusMsg(msg)
    { }

    // 0 = not transmitting.
    quint8 powerLevel() const { return byteAt(47); }
    quint8 secondHarmonic() const { return byteAt(49); }
    quint8 thirdHarmonic() const { return byteAt(50); }
};
