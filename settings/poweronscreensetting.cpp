/*
 * Stores the screen shown after power-on, home by default; nothing is sent to the master.
 */
#include "poweronscreensetting.h"

PowerOnScreenSetting::PowerOnScreenSetting()
    : UserSettingInt(QStringLiteral("userSettings/powerOnScreen"), PowerOnScreenHome)
{ }

void PowerOnScreenSetting::SetDefault()
{
    Set(PowerOnScreenHome);
}
