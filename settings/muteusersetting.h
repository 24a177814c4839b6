#pragma once

#include "usersettingint.h"

enum eMuteUserSetting : int {
    MuteOff = 0,
    MuteOn = 1,
};

// Audio mute; sent to the master together with the volume.
class MuteUserSetting : public UserSettingInt<eMuteUserSetting>
{
public:
    using UserSettingInt::SyncWithMasterValue;

    MuteUserSetting();
    void Set(eMuteUserSetting value) override;
    // The master's volume byte: bit 7 is the mute flag.
    void SyncWithMasterValue(unsigned char volumeByte) override;
    // Values other than on and off are left alone.
    void Toggle();
};
