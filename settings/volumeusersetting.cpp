/*
 * Stores the audio volume and, after each accepted change, sends it to the master together with
 * the mute state. The arrow steps unmute first and then step from the clamped level. So a stored
 * value of 60 steps down to 49, and stepping up from it changes nothing because the level already
 * counts as 50.
 */
#include "volumeusersetting.h"

#include "muteusersetting.h"
#include "setvolumemsg.h"
#include "vantorbus.h"

VolumeUserSetting::VolumeUserSetting()
    : UserSettingInt(QStringLiteral("userSettings/volume"), 0)
{ }

void VolumeUserSetting::Set(unsigned char value)
{
    if (value > kMaxVolume)
        return;
    UserSettingInt::Set(value);
    SetVolumeMuteToMasterBasedOnCurrentSettings();
}

void VolumeUserSetting::Increment()
{
    // The unmute goes through a fresh MuteUserSetting and happens on every press, even when the
    // volume is already at the maximum and does not change.
    MuteUserSetting().Set(MuteOff);
    const unsigned char volume = GetLevel();
    if (volume < kMaxVolume)
        Set(volume + 1);
}

void VolumeUserSetting::Decrement()
{
    MuteUserSetting().Set(MuteOff);
    const unsigned char volume = GetLevel();
    if (volume != 0)
        Set(volume - 1);
}

quint8 GetVolumeMuteForMasterBasedOnCurrentSettings()
{
    // The volume is kept to 7 bits so that a bad stored value cannot pose as the mute flag.
    return SystemDataBlock::packVolume(VolumeUserSetting().Get(), MuteUserSetting().Get() != MuteOff);
}

void SetVolumeMuteToMasterBasedOnCurrentSettings()
{
    VantorBus::Get()->sendMsg(SetVolumeMsg(VolumeUserSetting().Get(), MuteUserSetting().Get() != MuteOff));
}
