#pragma once

#include "usersettingint.h"

enum eChartTime : int {
    ChartTime10s = 0,
    ChartTime20s = 1,
    ChartTime30s = 2,
    ChartTime1min = 3,
};

// Time span of the chart recorder; kept by the touch screen only.
class ChartTimeUserSetting : public UserSettingInt<eChartTime>
{
public:
    ChartTimeUserSetting();
    // Cycles through the spans; a value outside them is left alone.
    void Increment();
    void SetDefault();
};
