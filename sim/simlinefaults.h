#pragma once

#include <QByteArray>

#include <random>

// Faults as a serial line has them: independent bit errors at a bit error
// rate (two in one frame may cancel in an additive checksum) and bytes lost
// outright, each bit and byte on its own, over the whole stream.
class SimLineFaults
{
public:
    explicit SimLineFaults(quint32 seed);

    // Chance of each bit to flip, 0 for none.
    void setBitErrorRate(double rate);
    double bitErrorRate() const { return m_bitErrorRate; }
    // Chance of each byte to be lost, 0 for none.
    void setByteLossRate(double rate);
    double byteLossRate() const { return m_byteLossRate; }

    QByteArray apply(const QByteArray& bytes);
    qint64 bitsFlipped() const { return m_bitsFlipped; }
    qint64 bytesLost() const { return m_bytesLost; }

private:
    static qint64 gap(double rate, std::mt19937& random);

    // One source for each kind of fault, so that neither depends on how the
    // stream is cut into chunks.
    std::mt19937 m_bitRandom;
    std::mt19937 m_byteRandom;
    double m_bitErrorRate = 0;
    double m_byteLossRate = 0;
    // Bits and bytes that pass unharmed before the next fault.
    qint64 m_bitsToError = 0;
    qint64 m_bytesToLoss = 0;
    qint64 m_bitsFlipped = 0;
    qint64 m_bytesLost = 0;
};
