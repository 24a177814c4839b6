#include "systemdatablock.h"

#include <QtEndian>

namespace {
constexpr char kSignature[] = "QVX0";
constexpr int kFreqValueOffset = 8;
constexpr int kVolumeOffset = 15;
constexpr int kStartupFlagsOffset = 26;
constexpr quint8 kMuteBit = 0x80;

struct ByteField
{
    int offset;
    quint8 SystemDataBlock::*field;
};

constexpr ByteField kByteFields[] = {
    {4, &SystemDataBlock::operatingMode},
    {5, &SystemDataBlock::freqMode},
    {6, &SystemDataBlock::powerLevel},
    {7, &SystemDataBlock::txPowerMode},
    {12, &SystemDataBlock::audioSource},
    {13, &SystemDataBlock::dspGainLevel},
    {16, &SystemDataBlock::tripLevel},
    {17, &SystemDataBlock::brightness},
    {19, &SystemDataBlock::headlight},
    {20, &SystemDataBlock::haptic},
    {21, &SystemDataBlock::standbyTime},
    {22, &SystemDataBlock::autoPowerOff},
    {25, &SystemDataBlock::toneStyle},
    {27, &SystemDataBlock::region},
};
} // namespace

QByteArray SystemDataBlock::toBytes() const
{
    QByteArray bytes(kSize, '\0');
    bytes.replace(0, 4, kSignature, 4);
    for (const ByteField& f : kByteFields)
        bytes[f.offset] = static_cast<char>(this->*f.field);
    qToLittleEndian(freqValue, bytes.data() + kFreqValueOffset);
    bytes[kVolumeOffset] = static_cast<char>(packVolume(volume, mute));
    return bytes;
}

SystemDataBlock SystemDataBlock::fromBytes(const QByteArray& bytes)
{
    const QByteArray padded = bytes.leftJustified(kSize, '\0');
    auto byteAt = [&padded](int offset) { return static_cast<quint8>(padded.at(offset)); };
    SystemDataBlock block;
    for (const ByteField& f : kByteFields)
        block.*f.field = byteAt(f.offset);
    block.freqValue = qFromLittleEndian<quint32>(padded.constData() + kFreqValueOffset);
    block.volume = byteAt(kVolumeOffset) & ~kMuteBit;
    block.mute = byteAt(kVolumeOffset) & kMuteBit;
    block.startupParameter = byteAt(kStartupFlagsOffset) & 0x01;
    return block;
}

quint8 SystemDataBlock::packVolume(int volume, bool mute)
{
    return static_cast<quint8>(qBound(0, volume, 0x7F) | (mute ? kMuteBit : 0));
}
