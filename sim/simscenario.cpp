#include "simscenario.h"

#include <QDataStream>
#include <QIODevice>

#include <cmath>

namespace {
// A walk lasts 300 result periods (12 s at 25 results a second): noise,
// a semiconductor junction, noise, a corrosive junction.
constexpr int kWalkPeriod = 300;
constexpr int kSemiconductorFrom = 75;
constexpr int kNoiseAgainFrom = 150;
constexpr int kCorrosiveFrom = 225;
constexpr int kPassHalfWidth = 37;
constexpr double kPassSpread = 15.0;
constexpr double kPeakLevel = 230.0;
constexpr double kWeakShare = 0.35;
constexpr int kNoiseLevel = 30;
constexpr int kMaxPowerLevel = 20;

constexpr int kQuietWidth = 6;
constexpr int kFloorLevel = 40;
constexpr int kInterfererLevel = 150;
constexpr int kInterfererSpacing = 11;

constexpr int kSamples = 512;
// Displayed dB = 20 log10 |X| - offset; the window's coherent gain and noise
// gain over 512 samples are about 140 and 14.
constexpr double kCoherentGain = 140.0;
constexpr double kNoiseGain = 14.0;
constexpr double kNoiseFloorDb = -150.0;
constexpr double kQuietToneDb = -120.0;
constexpr double kToneRangeDb = 40.0;

quint8 clampLevel(double level)
{
    return static_cast<quint8>(qBound(0.0, level, 255.0));
}
} // namespace

SimScenario::SimScenario(Target target, quint32 seed)
    : m_target(target)
    , m_random(seed)
{ }

QStringList SimScenario::targetNames()
{
    return {QStringLiteral("walk"), QStringLiteral("semiconductor"), QStringLiteral("corrosive"),
        QStringLiteral("noise"), QStringLiteral("none")};
}

int SimScenario::targetFromName(const QString& name)
{
    return targetNames().indexOf(name);
}

SimScenario::Levels SimScenario::levelsAt(int tick, quint8 powerLevel)
{
    if (powerLevel == 0)
        return {};
    const Levels raw = rawLevelsAt(tick);
    // Less transmit power, weaker answers; never none at all while transmitting.
    const double scale = (10.0 + qMin<int>(powerLevel, kMaxPowerLevel)) / (10.0 + kMaxPowerLevel);
    return {clampLevel(raw.second * scale), clampLevel(raw.third * scale)};
}

SimScenario::Levels SimScenario::rawLevelsAt(int tick)
{
    switch (m_target) {
    case Semiconductor:
        return pass(0, true);
    case Corrosive:
        return pass(0, false);
    case Noise:
        return noise();
    case Nothing:
        return {};
    case Walk:
        break;
    }
    const int phase = tick % kWalkPeriod;
    if (phase >= kSemiconductorFrom && phase < kNoiseAgainFrom)
        return pass(phase - kSemiconductorFrom - kPassHalfWidth, true);
    if (phase >= kCorrosiveFrom)
        return pass(phase - kCorrosiveFrom - kPassHalfWidth, false);
    return noise();
}

SimScenario::Levels SimScenario::pass(int distance, bool semiconductor)
{
    const double bell = std::exp(-(distance * distance) / (2.0 * kPassSpread * kPassSpread));
    const quint8 strong = clampLevel(kPeakLevel * bell + jitter(12));
    const quint8 weak = clampLevel(kWeakShare * kPeakLevel * bell + jitter(12));
    return semiconductor ? Levels {strong, weak} : Levels {weak, strong};
}

SimScenario::Levels SimScenario::noise()
{
    return {static_cast<quint8>(jitter(kNoiseLevel)), static_cast<quint8>(jitter(kNoiseLevel))};
}

QByteArray SimScenario::ambientLevels(int band, int channels)
{
    const int quietFrom = qMax(0, qMin(channels * 3 / 5, channels - kQuietWidth));
    QByteArray levels;
    for (int i = 0; i < channels; ++i) {
        int level = kFloorLevel + jitter(15);
        if ((i + 5 * band) % kInterfererSpacing == 0)
            level = kInterfererLevel + jitter(60);
        if (i >= quietFrom && i < quietFrom + kQuietWidth)
            level = 3 + jitter(4);
        levels.append(static_cast<char>(level));
    }
    return levels;
}

QByteArray SimScenario::correlatedBlock(int harmonic, quint8 level)
{
    const double offset = harmonic == 2 ? 192.0 : 179.0;
    const double toneDb = kQuietToneDb + kToneRangeDb * level / 255.0;
    const double amplitude = std::pow(10.0, (toneDb + offset) / 20.0) / kCoherentGain;
    const double sigma = std::pow(10.0, (kNoiseFloorDb + offset) / 20.0) / kNoiseGain;
    // The 3rd harmonic sits half as far again from the carrier as the 2nd;
    // a weaker mirror tone on the other side.
    const int bin = harmonic == 2 ? 40 : 60;
    QByteArray block;
    QDataStream out(&block, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    for (int n = 0; n < kSamples; ++n) {
        const double phase = 2.0 * M_PI * bin * n / kSamples;
        const double re = amplitude * (std::cos(phase) + 0.25 * std::cos(-2.0 * phase)) + gaussian(sigma);
        const double im = amplitude * (std::sin(phase) + 0.25 * std::sin(-2.0 * phase)) + gaussian(sigma);
        out << static_cast<float>(re) << static_cast<float>(im);
    }
    return block;
}

int SimScenario::jitter(int range)
{
    return static_cast<int>(m_random.bounded(range + 1));
}

double SimScenario::gaussian(double sigma)
{
    // Box-Muller; the first uniform value is kept away from 0.
    const double u = 1.0 - m_random.generateDouble();
    const double v = m_random.generateDouble();
    return sigma * std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * M_PI * v);
}
