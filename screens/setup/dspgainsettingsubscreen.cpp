/*
 * Builds the DSP gain screen from one untitled group of three levels bound to
 * DspGainLevelUserSetting; a stored level with no button of its own shows as Low.
 */
#include "dspgainsettingsubscreen.h"

#include "dspgainlevelusersetting.h"

DspGainSettingSubscreen::DspGainSettingSubscreen(QWidget* parent)
    : ChoiceSettingSubscreen("DSP Gain",
        {
            settingGroup<DspGainLevelUserSetting>(nullptr,
                {
                    {"highButton", "High", DspGainHigh},
                    {"mediumButton", "Medium", DspGainMedium},
                    {"lowButton", "Low", DspGainLow},
                },
                DspGainLow),
        },
        parent)
{ }
