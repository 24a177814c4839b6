/*
 * Encodes and decodes the system-data block. One table of offsets and member pointers drives both
 * toBytes and fromBytes for the single-byte settings, and the frequency, the packed volume and
 * mute, and the start-up flag are handled one by one. toBytes writes the signature and leaves
 * reserved bytes 0; fromBytes pads short input with zeros first, so every offset stays in range.
 */
#include "systemdatablock.h"

#include "systemdatalayout.h"

#include <QtEndian>

namespace {
constexpr char kSignature[] = "QVX0";
constexpr quint8 kMuteBit = 0x80;

// Pairs a block offset with the member it holds, so a one-byte setting is added with one table
// entry.
struct ByteField
{
    int offset;
    quint8 SystemDataBlock::*field;
};

constexpr ByteField kByteFields[] = {
    {SystemDataOperatingModeOffset, &SystemDataBlock::operatingMode},
    {SystemDataFreqModeOffset, &SystemDataBlock::freqMode},
    {SystemDataPowerLevelOffset, &SystemDataBlock::powerLevel},
    {SystemDataTxPowerModeOffset, &SystemDataBlock::txPowerMode},
    {SystemDataAudioSourceOffset, &SystemDataBlock::audioSource},
    {SystemDataDspGainLevelOffset, &SystemDataBlock::dspGainLevel},
    {SystemDataTripLevelOffset, &SystemDataBlock::tripLevel},
    {SystemDataBrightnessOffset, &SystemDataBlock::brightness},
    {SystemDataHeadlightOffset, &SystemDataBlock::headlight},
    {SystemDataHapticOffset, &SystemDataBlock::haptic},
    {SystemDataStandbyTimeOffset, &SystemDataBlock::standbyTime},
    {SystemDataAutoPowerOffOffset, &SystemDataBlock::autoPowerOff},
    {SystemDataToneStyleOffset, &SystemDataBlock::toneStyle},
    {SystemDataRegionOffset, &SystemDataBlock::region},
};
} // namespace

const int SystemDataBlock::kSize = SystemDataSize;

QByteArray SystemDataBlock::toBytes() const
{
    QByteArray bytes(kSize, '\0');
    bytes.replace(SystemDataSignatureOffset, 4, kSignature, 4);
    for (const ByteField& f : kByteFields)
        bytes[f.offset] = static_cast<char>(this->*f.field);
    qToLittleEndian(freqValue, bytes.data() + SystemDataFreqValueOffset);
    bytes[SystemDataVolumeOffset] = static_cast<char>(packVolume(volume, mute));
    return bytes;
}

SystemDataBlock SystemDataBlock::fromBytes(const QByteArray& bytes)
{
    const QByteArray padded = bytes.leftJustified(kSize, '\0');
    auto byteAt = [&padded](int offset) { return static_cast<quint8>(padded.at(offset)); };
    SystemDataBlock block;
    for (const ByteField& f : kByteFields)
        block.*f.field = byteAt(f.offset);
    block.freqValue = qFromLittleEndian<quint32>(padded.constData() + SystemDataFreqValueOffset);
    block.volume = byteAt(SystemDataVolumeOffset) & ~kMuteBit;
    block.mute = byteAt(SystemDataVolumeOffset) & kMuteBit;
    // Decoded only: toBytes never writes this byte, so the master receives 0 there.
    block.startupParameter = byteAt(SystemDataStartupFlagsOffset) & 0x01;
    return block;
}

quint8 SystemDataBlock::packVolume(int volume, bool mute)
{
    // E.g. volume 200 with mute gives 0x7F | 0x80 = 0xFF; volume -5 without mute gives 0.
    return static_cast<quint8>(qBound(0, volume, 0x7F) | (mute ? kMuteBit : 0));
}
