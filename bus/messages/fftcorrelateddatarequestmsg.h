#pragma once

#include "vantorbusmsg.h"

// Asks the radio for one data set of correlated spectrum samples (sixteen
// FftCorrelatedDataRespMsg slices) of the 2nd or the 3rd harmonic.
class FftCorrelatedDataRequestMsg : public VantorBusMsg
{
public:
    enum Harmonic : quint8 { SecondHarmonic = 2, ThirdHarmonic = 3 };

    explicit FftCorrelatedDataRequestMsg(quint8 harmonic)
        : VantorBusMsg(MsgFftCorrelatedDataRequest, NodeRadio, 0, QByteArray(1, static_cast<char>(harmonic)))
    { }
};
