/*
 * Builds the standby-time sub-screen as one untitled radio group (a nullptr title) in the shared
 * choice base. It ties six buttons, from Disabled up to five minutes, to StandbyTimeUserSetting
 * values, and passes StandbyDisabled as the group's last argument.
 */
#include "standbytimesettingsubscreen.h"

#include "standbytimeusersetting.h"

StandbyTimeSettingSubscreen::StandbyTimeSettingSubscreen(QWidget* parent)
    : ChoiceSettingSubscreen("Standby Time",
        {
            settingGroup<StandbyTimeUserSetting>(nullptr,
                {
                    {"disabledButton", "Disabled", StandbyDisabled},
                    {"time1minButton", "1 min", Standby1Min},
                    {"time2minButton", "2 mins", Standby2Min},
                    {"time3minButton", "3 mins", Standby3Min},
                    {"time4minButton", "4 mins", Standby4Min},
                    {"time5minButton", "5 mins", Standby5Min},
                },
                StandbyDisabled),
        },
        parent)
{ }
