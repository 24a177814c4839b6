/*
 * Damages a byte stream the way a noisy serial line does. apply flips bits and drops bytes, and
 * each kind of fault is spaced by a geometric gap drawn from its own generator. The distance to
 * the next fault carries over between calls in m_bitsToError and m_bytesToLoss, so a stream cut
 * into chunks gets the same faults as the whole stream passed at once. Setting a rate restarts
 * that kind's gap and its counter.
 */
#include "simlinefaults.h"

SimLineFaults::SimLineFaults(quint32 seed)
    : m_bitRandom(seed)
    , m_byteRandom(seed + 1)
{ }

void SimLineFaults::setBitErrorRate(double rate)
{
    m_bitErrorRate = qBound(0.0, rate, 1.0);
    m_bitsToError = gap(m_bitErrorRate, m_bitRandom);
    m_bitsFlipped = 0;
}

void SimLineFaults::setByteLossRate(double rate)
{
    m_byteLossRate = qBound(0.0, rate, 1.0);
    m_bytesToLoss = gap(m_byteLossRate, m_byteRandom);
    m_bytesLost = 0;
}

// Unharmed trials before the next fault: a geometric draw, so that faults
// fall independently whatever the chunks the line is cut into.
qint64 SimLineFaults::gap(double rate, std::mt19937& random)
{
    // A rate of 1 gives a gap of 0, so every bit or byte is hit. apply never asks for a gap at
    // rate 0.
    if (rate <= 0 || rate >= 1)
        return 0;
    return std::geometric_distribution<qint64>(rate)(random);
}

QByteArray SimLineFaults::apply(const QByteArray& bytes)
{
    QByteArray out = bytes;
    if (m_bitErrorRate > 0) {
        const qint64 bits = qint64(out.size()) * 8;
        qint64 at = m_bitsToError;
        while (at < bits) {
            out[int(at / 8)] = static_cast<char>(out.at(int(at / 8)) ^ (1 << (at % 8)));
            ++m_bitsFlipped;
            at += 1 + gap(m_bitErrorRate, m_bitRandom);
        }
        // The position carries over into the next call. Example: with bits = 16 and the loop
        // stopping at 21, the next call's first flip falls on its bit 5.
        m_bitsToError = at - bits;
    }
    if (m_byteLossRate > 0) {
        QByteArray kept;
        kept.reserve(out.size());
        qint64 at = m_bytesToLoss;
        for (int i = 0; i < out.size(); ++i) {
            if (i == at) {
                ++m_bytesLost;
                at += 1 + gap(m_byteLossRate, m_byteRandom);
            } else {
                kept.append(out.at(i));
            }
        }
        m_bytesToLoss = at - out.size();
        out = kept;
    }
    return out;
}
