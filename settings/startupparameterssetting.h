#pragma once

#include "usersettingint.h"

enum eStartParameterUserSetting : int {
    StartWithLastSettings = 0,
    StartWithInternalProfile = 1,
};

// Whether the master loads the internal profile at power-on.
class StartupParametersSetting : public UserSettingInt<eStartParameterUserSetting>
{
public:
    StartupParametersSetting();
    // Sent to the master also when nothing changed.
    void Set(eStartParameterUserSetting value) override;
    void SetDefault();
};
