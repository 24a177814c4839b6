#pragma once

#include <QByteArray>

#include <array>
#include <complex>
#include <valarray>

// The maths of the spectral screen, kept out of the widget: one block of
// correlated samples becomes a windowed, transformed, centred spectrum in dB.
class SpectrumProcessing
{
public:
    static constexpr int kPoints = 512;
    static constexpr int kBlockBytes = kPoints * 8;
    // Where a zero magnitude is drawn: the bottom of the plot.
    static constexpr float kFloorDb = -160.0f;
    static constexpr float kOffset2ndDb = 192.0f;
    static constexpr float kOffset3rdDb = 179.0f;

    using Samples = std::valarray<std::complex<float>>;
    using Spectrum = std::array<float, kPoints>;

    // Symmetric Kaiser window of length 512, beta 10.
    static const std::array<float, kPoints>& kaiser512();

    // In-place forward transform, unscaled (the plain DFT); size a power of two.
    static void myFFT(Samples& x);

    // The first 4096 bytes of a block as 512 complex samples (little-endian
    // single-precision pairs); samples the block does not hold are zero.
    static Samples samplesFrom(const QByteArray& block);

    // Window, transform, 20 log10 |X| - offset, and shift so that frequency 0
    // sits at index 256.
    static Spectrum spectrumOf(const QByteArray& block, float offsetDb);
};
