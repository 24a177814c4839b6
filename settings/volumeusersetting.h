#pragma once

#include "usersettingint.h"

#include <QtGlobal>

// Audio volume 0 to 50. The master takes volume and mute in one byte, so a
// change of either sends both.
class VolumeUserSetting : public UserSettingInt<unsigned char>
{
public:
    static constexpr unsigned char kMaxVolume = 50;

    VolumeUserSetting();
    // Values above the maximum are ignored: nothing is stored or sent.
    void Set(unsigned char value) override;
    // The volume as the bars show it and the arrows step from it: a value
    // above the maximum (an old profile, the master's 7 bits) counts as the maximum.
    unsigned char GetLevel() const { return qMin(Get(), kMaxVolume); }
    // Both unmute first.
    void Increment();
    void Decrement();
};

// The stored volume with bit 7 set when muted, as the master expects it.
quint8 GetVolumeMuteForMasterBasedOnCurrentSettings();
void SetVolumeMuteToMasterBasedOnCurrentSettings();
