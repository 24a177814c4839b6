/*
 * Steps the trip level by one within 0 to kMaxLevel, starting at the maximum; unlike the power
 * level, a press at either end sends nothing.
 */
#include "triplevelusersetting.h"

TripLevelUserSetting::TripLevelUserSetting()
    : MasterOwnedSetting(QStringLiteral("userSettings/tripLevel"), kMaxLevel)
{ }

void TripLevelUserSetting::Increment()
{
    const unsigned char level = Get();
    if (level < kMaxLevel)
        Set(level + 1);
}

void TripLevelUserSetting::Decrement()
{
    const unsigned char level = Get();
    if (level != 0)
        Set(level - 1);
}
