#pragma once

#include "usersettingint.h"

enum eHeadlightUserSetting : int {
    HeadlightOff = 0,
    HeadlightOn = 1,
};

// The head's light; the master hears only actual changes.
class HeadlightUserSetting : public UserSettingInt<eHeadlightUserSetting>
{
public:
    HeadlightUserSetting();
    void Set(eHeadlightUserSetting value) override;
    // Values other than on and off are left alone.
    void Toggle();
};
