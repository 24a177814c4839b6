#pragma once

#include "usersettingint.h"

// Transmit frequency in hertz. The store keeps it as a signed 32-bit number
// (2404000000 is stored as -1890967296); its bit pattern is the frequency.
class FreqValueUserSetting : public UserSettingInt<unsigned int>
{
public:
    FreqValueUserSetting();
    void Set(unsigned int hertz) override;
};
