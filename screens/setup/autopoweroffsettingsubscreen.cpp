/*
 * Builds the auto power-off screen from one untitled group of six choices bound to
 * AutoPowerOffUserSetting; each click writes its value at once, and a stored value with no button
 * of its own shows as Disabled.
 */
#include "autopoweroffsettingsubscreen.h"

#include "autopoweroffusersetting.h"

AutoPowerOffSettingSubscreen::AutoPowerOffSettingSubscreen(QWidget* parent)
    : ChoiceSettingSubscreen("Auto Power Off",
        {
            settingGroup<AutoPowerOffUserSetting>(nullptr,
                {
                    {"disabledButton", "Disabled", AutoPowerOffDisabled},
                    {"time5minButton", "5 mins", AutoPowerOff5Min},
                    {"time10minButton", "10 mins", AutoPowerOff10Min},
                    {"time15minButton", "15 mins", AutoPowerOff15Min},
                    {"time20minButton", "20 mins", AutoPowerOff20Min},
                    {"time30minButton", "30 mins", AutoPowerOff30Min},
                },
                AutoPowerOffDisabled),
        },
        parent)
{ }
