/*
 * Keeps the mute flag in the store; each local Set is followed by sending the current volume and
 * mute to the master.
 */
#include "muteusersetting.h"

#include "volumeusersetting.h"

MuteUserSetting::MuteUserSetting()
    : UserSettingInt(QStringLiteral("userSettings/mute"), MuteOff)
{ }

void MuteUserSetting::Set(eMuteUserSetting value)
{
    UserSettingInt::Set(value);
    SetVolumeMuteToMasterBasedOnCurrentSettings();
}

void MuteUserSetting::SyncWithMasterValue(unsigned char volumeByte)
{
    // Example: byte 0x85 stores MuteOn, 0x05 stores MuteOff.
    StoreFromMaster((volumeByte & 0x80) ? MuteOn : MuteOff);
}

void MuteUserSetting::Toggle()
{
    const eMuteUserSetting mute = Get();
    if (mute == MuteOff)
        Set(MuteOn);
    else if (mute == MuteOn)
        Set(MuteOff);
}
