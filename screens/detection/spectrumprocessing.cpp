/*
 * Turns a block of little-endian complex float samples into a centred spectrum in dB. samplesFrom
 * decodes up to 512 samples, and spectrumOf multiplies them by a cached Kaiser window built from a
 * power series for the Bessel function I0. myFFT then transforms the samples in place by
 * decimation in frequency, followed by a bit-reversal reordering.
 */
#include "spectrumprocessing.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <utility>

namespace {
// Sums x^(2k) / (4^k (k!)^2) by updating each term from the previous one; for x = 2 the terms run
// 1, 1, 0.25, so the sum goes 1, 2, 2.25.
double besselI0(double x)
{
    // Power series; at x = 10 the terms fall below 1e-17 of the sum well
    // before 60 steps.
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 60; ++k) {
        const double half = x / (2.0 * k);
        term *= half * half;
        sum += term;
    }
    return sum;
}

std::array<float, SpectrumProcessing::kPoints> makeKaiser()
{
    constexpr double kBeta = 10.0;
    constexpr int kLast = SpectrumProcessing::kPoints - 1;
    std::array<float, SpectrumProcessing::kPoints> window {};
    const double norm = besselI0(kBeta);
    // r runs from -1 at n = 0 to +1 at n = 511, so both ends get I0(0)/I0(10) and the middle
    // samples come close to 1.
    for (int n = 0; n <= kLast; ++n) {
        const double r = 2.0 * n / kLast - 1.0;
        window[n] = static_cast<float>(besselI0(kBeta * std::sqrt(1.0 - r * r)) / norm);
    }
    return window;
}

float floatAt(const char* bytes)
{
    // Reads four bytes as a little-endian word and copies its bits into a float, so the result is
    // the same whatever the host byte order.
    const quint32 bits = qFromLittleEndian<quint32>(bytes);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Reverses the low `bits` bits: with 3 bits, 1 (001) becomes 4 (100) and 6 (110) becomes 3 (011).
unsigned reversedBits(unsigned value, unsigned bits)
{
    unsigned reversed = 0;
    for (unsigned i = 0; i < bits; ++i) {
        reversed = (reversed << 1) | (value & 1u);
        value >>= 1;
    }
    return reversed;
}
} // namespace

const std::array<float, SpectrumProcessing::kPoints>& SpectrumProcessing::kaiser512()
{
    static const std::array<float, kPoints> window = makeKaiser();
    return window;
}

void SpectrumProcessing::myFFT(Samples& x)
{
    const unsigned count = static_cast<unsigned>(x.size());
    // Decimation in frequency: the twiddle step is squared at every stage.
    const double theta = M_PI / count;
    std::complex<float> phi(static_cast<float>(std::cos(theta)), static_cast<float>(-std::sin(theta)));
    for (unsigned span = count; span > 1; span >>= 1) {
        const unsigned half = span >> 1;
        phi *= phi;
        std::complex<float> twiddle(1.0f, 0.0f);
        for (unsigned l = 0; l < half; ++l) {
            for (unsigned a = l; a < count; a += span) {
                const unsigned b = a + half;
                const std::complex<float> t = x[a] - x[b];
                x[a] += x[b];
                x[b] = t * twiddle;
            }
            twiddle *= phi;
        }
    }
    // The butterflies leave the bins in bit-reversed order; for 512 points bits is 9, and swapping
    // only when b > a moves each pair once.
    const unsigned bits = static_cast<unsigned>(std::log2(count));
    for (unsigned a = 0; a < count; ++a) {
        const unsigned b = reversedBits(a, bits);
        if (b > a)
            std::swap(x[a], x[b]);
    }
}

SpectrumProcessing::Samples SpectrumProcessing::samplesFrom(const QByteArray& block)
{
    Samples samples(std::complex<float>(0.0f, 0.0f), kPoints);
    // Only whole 8-byte pairs are read: a 20-byte block gives samples 0 and 1 and zeros for the
    // rest, and bytes past 4096 are ignored.
    const int whole = std::min(block.size(), kBlockBytes) / 8;
    for (int n = 0; n < whole; ++n) {
        const char* pair = block.constData() + 8 * n;
        samples[n] = std::complex<float>(floatAt(pair), floatAt(pair + 4));
    }
    return samples;
}

SpectrumProcessing::Spectrum SpectrumProcessing::spectrumOf(const QByteArray& block, float offsetDb)
{
    Samples samples = samplesFrom(block);
    const auto& window = kaiser512();
    for (int n = 0; n < kPoints; ++n)
        samples[n] *= window[n];
    myFFT(samples);

    Spectrum spectrum {};
    constexpr int kHalf = kPoints / 2;
    for (int k = 0; k < kPoints; ++k) {
        const float magnitude = std::abs(samples[k]);
        // A magnitude of 1000 gives 60 dB, which the 2nd-harmonic offset of 192 turns into -132.
        const float db = magnitude > 0.0f ? 20.0f * std::log10(magnitude) - offsetDb : kFloorDb;
        // Swapping halves puts bin 0 at index 256, bins 1 to 255 above it, and bins 256 to 511 at
        // indices 0 to 255.
        spectrum[k < kHalf ? k + kHalf : k - kHalf] = db;
    }
    return spectrum;
}
