#pragma once

#include "usersettingint.h"

enum ePulseWidth : int {
    PulseWidthNone = 0, // only as reported by the master: no vibration on a target
    PulseWidthShort = 1,
    PulseWidthLong = 2,
};

// Length of the vibration pulse on a target.
class HapticPulseSetting : public UserSettingInt<ePulseWidth>
{
public:
    HapticPulseSetting();
    // Sends the master's vibration byte, also when nothing changed.
    void Set(ePulseWidth value) override;
    void SetDefault();
};
