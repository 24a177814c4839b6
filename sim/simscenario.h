#pragma once

#include <QByteArray>
#include <QRandomGenerator>
#include <QStringList>

// What the probe meets: the harmonic levels returned by the targets it is
// moved past, the ambient radio levels of the scanned bands and the
// correlated samples behind the spectral display.
class SimScenario
{
public:
    // Walk moves the probe past a semiconductor junction and a corrosive one
    // in turn, with plain noise in between; the others hold the probe still.
    enum Target { Walk, Semiconductor, Corrosive, Noise, Nothing };

    struct Levels
    {
        quint8 second = 0;
        quint8 third = 0;
    };

    SimScenario(Target target, quint32 seed);

    Target target() const { return m_target; }
    void setTarget(Target target) { m_target = target; }
    static QStringList targetNames();
    // -1 for an unknown name.
    static int targetFromName(const QString& name);

    // Levels at result period `tick` for a transmit power level of 0 to 20.
    Levels levelsAt(int tick, quint8 powerLevel);
    // One ambient level per histogram channel of a band (0 TX1, 1 RX2, 2 RX3),
    // with a quiet window of six channels at the same place in every band.
    QByteArray ambientLevels(int band, int channels);
    // 512 complex samples (single-precision, little-endian) of the 2nd or 3rd
    // harmonic, with tones that rise with `level` above a noise floor.
    QByteArray correlatedBlock(int harmonic, quint8 level);

private:
    Levels rawLevelsAt(int tick);
    Levels pass(int distance, bool semiconductor);
    Levels noise();
    int jitter(int range);
    double gaussian(double sigma);

    Target m_target;
    QRandomGenerator m_random;
};
