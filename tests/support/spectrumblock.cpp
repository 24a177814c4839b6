/*
 * Packs complex samples into the radio's wire layout. Each sample becomes eight bytes: the float
 * bits of the real part, then the imaginary part, each little-endian.
 */
#include "spectrumblock.h"

#include <QtEndian>

#include <cstring>

QByteArray spectrumBlock(const std::valarray<std::complex<float>>& samples)
{
    QByteArray block;
    block.reserve(static_cast<int>(samples.size()) * 8);
    for (const auto& s : samples) {
        for (const float part : {s.real(), s.imag()}) {
            quint32 bits;
            std::memcpy(&bits, &part, sizeof bits);
            char bytes[4];
            qToLittleEndian(bits, bytes);
            block.append(bytes, 4);
        }
    }
    return block;
}
