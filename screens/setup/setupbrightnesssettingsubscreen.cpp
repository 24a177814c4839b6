/*
 * Offers High, Medium and Dim for the brightness user setting in one unnamed group. The
 * constructor only describes the choices for ChoiceSettingSubscreen.
 */
#include "setupbrightnesssettingsubscreen.h"

#include "brightnessusersetting.h"

SetupBrightnessSettingSubScreen::SetupBrightnessSettingSubScreen(QWidget* parent)
    : ChoiceSettingSubscreen("Brightness",
        {
            settingGroup<BrightnessUserSetting>(nullptr,
                {
                    {"highButton", "High", BrightnessHigh},
                    {"mediumButton", "Medium", BrightnessMedium},
                    {"dimButton", "Dim", BrightnessDim},
                },
                BrightnessHigh),
        },
        parent)
{ }
