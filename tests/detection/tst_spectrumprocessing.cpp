/*
 * Checks SpectrumProcessing against a plain discrete Fourier transform and against known values.
 * myFFT is compared bin by bin with a direct O(n²) DFT for impulses, tones and seeded noise at
 * three power-of-two sizes. The 512-point Kaiser window is checked for symmetry and for its end
 * and centre values. spectrumOf is checked for a centred peak, for the offset that goes with each
 * harmonic, and for the handling of short, empty and over-long input. Blocks are built with
 * spectrumBlock, the same helper the screen tests use.
 */
#include "spectrumblock.h"
#include "spectrumprocessing.h"

#include <QtTest>

#include <cmath>

using Samples = SpectrumProcessing::Samples;

namespace {
// Direct, unnormalised DFT with the e^(−2πikj/n) sign, added up in double so that its own rounding
// stays far below the tolerance.
Samples plainDft(const Samples& x)
{
    const int n = static_cast<int>(x.size());
    Samples out(n);
    for (int k = 0; k < n; ++k) {
        std::complex<double> sum;
        for (int j = 0; j < n; ++j)
            sum += std::complex<double>(x[j]) * std::polar(1.0, -2.0 * M_PI * k * j / n);
        // The result goes back to float only after the sum, to match the sample type.
        out[k] = std::complex<float>(sum);
    }
    return out;
}

} // namespace

// None of the slots needs a widget, so the test runs without a GUI.
class TestSpectrumProcessing : public QObject
{
    Q_OBJECT
private slots:
    void myFftEqualsThePlainDft_data();
    void myFftEqualsThePlainDft();
    void kaiserWindowIsSymmetricWithKnownEnds();
    void constantInputPeaksInTheMiddle();
    void levelsAreOffsetPerHarmonic();
    void shortBlockIsFilledWithZeros();
};

void TestSpectrumProcessing::myFftEqualsThePlainDft_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("kind");
    // Each size gets three inputs: an impulse, two tones and noise.
    for (const int size : {8, 64, 512}) {
        QTest::addRow("impulse %d", size) << size << 0;
        QTest::addRow("two tones %d", size) << size << 1;
        QTest::addRow("noise %d", size) << size << 2;
    }
}

void TestSpectrumProcessing::myFftEqualsThePlainDft()
{
    QFETCH(int, size);
    QFETCH(int, kind);
    Samples x(size);
    // Seeding with size + kind makes the noise repeat from run to run.
    QRandomGenerator random(size + kind);
    for (int n = 0; n < size; ++n) {
        // The impulse at index 3 gives unit magnitude in every bin, and the two tones put 1 at bin
        // 5 and 0.5 at bin n−1.
        if (kind == 0)
            x[n] = n == 3 ? 1.0f : 0.0f;
        else if (kind == 1)
            x[n] = std::polar(1.0f, float(2 * M_PI * 5 * n / size))
                + 0.5f * std::polar(1.0f, float(-2 * M_PI * n / size));
        else
            x[n] = std::complex<float>(float(random.generateDouble() - 0.5), float(random.generateDouble() - 0.5));
    }
    const Samples expected = plainDft(x);
    // myFFT transforms x in place, so x now holds the bins compared below.
    SpectrumProcessing::myFFT(x);
    float largest = 0.0f;
    for (const auto& v : expected)
        largest = std::max(largest, std::abs(v));
    // The tolerance grows with size and with the largest bin magnitude. For the tones at size 64,
    // bin 5 has magnitude 64, giving 1e-5 · 64 · 64 ≈ 0.041.
    for (int k = 0; k < size; ++k)
        QVERIFY2(std::abs(x[k] - expected[k]) <= 1e-5f * size * std::max(largest, 1.0f),
            qPrintable(QString("bin %1").arg(k)));
}

void TestSpectrumProcessing::kaiserWindowIsSymmetricWithKnownEnds()
{
    const auto& w = SpectrumProcessing::kaiser512();
    // The first value times 10⁶ rounds to 355; the centre value at 255 is within 1e-5 of 0.99998.
    QCOMPARE(qRound(w[0] * 1e6f), 355);
    QCOMPARE(w[0], w[511]);
    QVERIFY(std::abs(w[255] - 0.99998f) < 1e-5f);
    for (int n = 0; n < 256; ++n)
        QCOMPARE(w[n], w[511 - n]);
}

void TestSpectrumProcessing::constantInputPeaksInTheMiddle()
{
    const auto spectrum = SpectrumProcessing::spectrumOf(
        spectrumBlock(Samples(std::complex<float>(0.3f, -0.2f), 512)), SpectrumProcessing::kOffset2ndDb);
    const auto peak = std::max_element(spectrum.begin(), spectrum.end()) - spectrum.begin();
    // The spectrum is centred, so a constant input, all at zero frequency, peaks at index 256.
    QCOMPARE(int(peak), 256);
}

void TestSpectrumProcessing::levelsAreOffsetPerHarmonic()
{
    // One unit sample where the window is ~1: every bin has magnitude ~1 (0 dB).
    Samples impulse(std::complex<float>(0, 0), 512);
    // Index 256 is where the window is nearly 1, so each bin's magnitude is close to 1.
    impulse[256] = 1.0f;
    const QByteArray block = spectrumBlock(impulse);
    const auto second = SpectrumProcessing::spectrumOf(block, SpectrumProcessing::kOffset2ndDb);
    const auto third = SpectrumProcessing::spectrumOf(block, SpectrumProcessing::kOffset3rdDb);
    for (int k = 0; k < 512; k += 37) {
        // Every 37th bin is checked. A magnitude of 1 comes out at -192 dB with the 2nd offset and
        // -179 dB with the 3rd.
        QVERIFY(std::abs(second[k] + 192.0f) < 0.01f);
        QVERIFY(std::abs(third[k] + 179.0f) < 0.01f);
    }
}

void TestSpectrumProcessing::shortBlockIsFilledWithZeros()
{
    Samples tone(512);
    for (int n = 0; n < 512; ++n)
        tone[n] = std::polar(1.0f, float(2 * M_PI * 20 * n / 512));
    const QByteArray block = spectrumBlock(tone);

    // 100 bytes hold 12 whole samples at 8 bytes each, so samples 0 to 11 are kept and 12 to 511
    // are zero.
    const Samples first = SpectrumProcessing::samplesFrom(block.left(100));
    QCOMPARE(first[11], tone[11]);
    QCOMPARE(first[12], std::complex<float>(0, 0));
    QCOMPARE(first[511], std::complex<float>(0, 0));

    // No bytes at all: every magnitude is zero and is drawn at the floor.
    const auto empty = SpectrumProcessing::spectrumOf(QByteArray(), SpectrumProcessing::kOffset3rdDb);
    // Every entry is exactly kFloorDb, not a non-finite value.
    for (const float db : empty)
        QCOMPARE(db, SpectrumProcessing::kFloorDb);

    // Bytes past one block are not read.
    const auto whole = SpectrumProcessing::spectrumOf(block, SpectrumProcessing::kOffset2ndDb);
    // 64 extra bytes after the 512 samples leave the spectrum unchanged.
    const auto longer
        = SpectrumProcessing::spectrumOf(block + QByteArray(64, char(0x7f)), SpectrumProcessing::kOffset2ndDb);
    QCOMPARE(whole, longer);
}

// No GUI is needed, so a core application is enough.
QTEST_GUILESS_MAIN(TestSpectrumProcessing)
#include "tst_spectrumprocessing.moc"
