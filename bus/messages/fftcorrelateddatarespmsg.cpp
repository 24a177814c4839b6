/*
 * Decodes a slice: sample i reads its real part at byte 8i and its imaginary part at byte 8i+4,
 * each as four little-endian bytes copied bit for bit into a float.
 */
#include "fftcorrelateddatarespmsg.h"

#include <cstring>

QVector<std::complex<float>> FftCorrelatedDataRespMsg::samples() const
{
    QVector<std::complex<float>> result;
    result.reserve(kSampleCount);
    for (int i = 0; i < kSampleCount; ++i)
        result.append(std::complex<float>(floatAt(i * 8), floatAt(i * 8 + 4)));
    return result;
}

float FftCorrelatedDataRespMsg::floatAt(int index) const
{
    const quint32 bits = littleEndianAt(index, 4);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
