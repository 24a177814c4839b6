#pragma once

#include "masterownedsetting.h"
#include "settriplevelmsg.h"

// Level 0 to 10 above which a harmonic counts as a target.
class TripLevelUserSetting : public MasterOwnedSetting<unsigned char, SetTripLevelMsg>
{
public:
    static constexpr unsigned char kMaxLevel = 10;

    TripLevelUserSetting();
    void Increment();
    void Decrement();
};
