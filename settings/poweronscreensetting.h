#pragma once

#include "usersettingint.h"

enum ePowerOnScreen : int {
    PowerOnScreenBarGraph = 0,
    PowerOnScreenHome = 1,
    PowerOnScreenChart = 2,
    PowerOnScreenSpectrum = 3,
};

// The screen shown after power-on; kept by the touch screen only.
class PowerOnScreenSetting : public UserSettingInt<ePowerOnScreen>
{
public:
    PowerOnScreenSetting();
    void SetDefault();
};
