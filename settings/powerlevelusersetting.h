#pragma once

#include "masterownedsetting.h"
#include "setpowerlevelmsg.h"

// Transmit power in steps 0 to 20. The buttons send the level on every press,
// also at the ends of the range, so the master always hears the user.
class PowerLevelUserSetting : public MasterOwnedSetting<unsigned char, SetPowerLevelMsg>
{
public:
    static constexpr unsigned char kMaxLevel = 20;

    PowerLevelUserSetting();
    void Increment();
    void Decrement();
};
