#pragma once

#include "vantorbusmsg.h"

#include <QVector>

#include <complex>

// One slice of a correlated spectrum data set: 32 complex samples, each a
// little-endian IEEE 754 float pair (real, imaginary).
class FftCorrelatedDataRespMsg : public VantorBusMsg
{
public:
    static constexpr int kSampleCount = 32;
    static constexpr int kSliceSize = kSampleCount * 8;
    static constexpr int kSlicesPerSet = 16;

    explicit FftCorrelatedDataRespMsg(const VantorBusMsg& msg)
        : VantorBusMsg(msg)
    { }

    // Always 32 samples; those beyond a short payload are 0.
    QVector<std::complex<float>> samples() const;

private:
    float floatAt(int index) const;
};
