// Cost of one spectral processing of a block pair (window, two transforms,
// dB and shift), and our 512-point transform against FFTW's single-precision
// one on the same machine.
#include "spectrumblock.h"
#include "spectrumprocessing.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <cstring>

namespace {
// Builds one block holding a pure complex tone that makes bin whole turns over the kPoints
// samples; a negative bin turns the other way and lands in the negative-frequency half.
QByteArray toneBlock(int bin, float amplitude)
{
    SpectrumProcessing::Samples tone(SpectrumProcessing::kPoints);
    for (int n = 0; n < SpectrumProcessing::kPoints; ++n)
        tone[n] = std::polar(amplitude, float(2 * M_PI * bin * n / SpectrumProcessing::kPoints));
    return spectrumBlock(tone);
}

void BM_SpectrumPair(benchmark::State& state)
{
    // Two tones differing in bin, sign and amplitude, each processed with its harmonic's own dB
    // offset, as one pair per iteration.
    const QByteArray second = toneBlock(40, 1e4f);
    const QByteArray third = toneBlock(-90, 3e3f);
    for (auto _ : state) {
        auto a = SpectrumProcessing::spectrumOf(second, SpectrumProcessing::kOffset2ndDb);
        auto b = SpectrumProcessing::spectrumOf(third, SpectrumProcessing::kOffset3rdDb);
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
    }
}
BENCHMARK(BM_SpectrumPair);

void BM_OurFft512(benchmark::State& state)
{
    const SpectrumProcessing::Samples input = SpectrumProcessing::samplesFrom(toneBlock(40, 1.0f));
    SpectrumProcessing::Samples x = input;
    for (auto _ : state) {
        // myFFT works in place, so x is reset each iteration; the copy is timed with the
        // transform, as the memcpy is for FFTW.
        x = input;
        SpectrumProcessing::myFFT(x);
        benchmark::DoNotOptimize(x[0]);
    }
}
BENCHMARK(BM_OurFft512);

void BM_FftwFloat512(benchmark::State& state)
{
    const SpectrumProcessing::Samples input = SpectrumProcessing::samplesFrom(toneBlock(40, 1.0f));
    auto* x = fftwf_alloc_complex(SpectrumProcessing::kPoints);
    // FFTW_MEASURE tries plans before the timed loop. The memcpy below relies on
    // std::complex<float> having the same layout as fftwf_complex.
    const fftwf_plan plan = fftwf_plan_dft_1d(SpectrumProcessing::kPoints, x, x, FFTW_FORWARD, FFTW_MEASURE);
    for (auto _ : state) {
        std::memcpy(x, &input[0], sizeof(fftwf_complex) * SpectrumProcessing::kPoints);
        fftwf_execute(plan);
        benchmark::DoNotOptimize(x[0][0]);
    }
    fftwf_destroy_plan(plan);
    fftwf_free(x);
}
BENCHMARK(BM_FftwFloat512);
} // namespace

BENCHMARK_MAIN();
