/*
 * Steps the master-owned power level by one within 0 to kMaxLevel; at either end the unchanged
 * level is still sent.
 */
#include "powerlevelusersetting.h"

PowerLevelUserSetting::PowerLevelUserSetting()
    : MasterOwnedSetting(QStringLiteral("userSettings/powerLevel"), 0)
{ }

void PowerLevelUserSetting::Increment()
{
    const unsigned char level = Get();
    Set(level >= kMaxLevel ? level : level + 1);
}

void PowerLevelUserSetting::Decrement()
{
    const unsigned char level = Get();
    Set(level == 0 ? 0 : level - 1);
}
