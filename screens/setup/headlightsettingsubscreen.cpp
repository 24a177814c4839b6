/*
 * Offers On and Off for the headlight user setting in one unnamed group. It redraws the checked
 * choice each time the user settings service reports a headlight change.
 */
#include "headlightsettingsubscreen.h"

#include "headlightusersetting.h"
#include "usersettingsservice.h"

HeadlightSettingSubscreen::HeadlightSettingSubscreen(QWidget* parent)
    : ChoiceSettingSubscreen("Headlight",
        {
            settingGroup<HeadlightUserSetting>(nullptr,
                {
                    {"onButton", "On", HeadlightOn},
                    {"offButton", "Off", HeadlightOff},
                },
                HeadlightOff),
        },
        parent)
{
    connect(UserSettingsService::Get(), &UserSettingsService::HeadlightSettingChanged, this,
        &HeadlightSettingSubscreen::HeadlightChanged);
}

void HeadlightSettingSubscreen::HeadlightChanged()
{
    // Re-reads the stored headlight state.
    RefreshUi();
}
