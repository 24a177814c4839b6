#pragma once

#include <QByteArray>

#include <complex>
#include <valarray>

// Complex samples as the radio sends them: little-endian float pairs, real
// part first.
QByteArray spectrumBlock(const std::valarray<std::complex<float>>& samples);
