/*
 * Builds the tone-style sub-screen as one untitled radio group in the shared choice base. It maps
 * four buttons to ToneStyleUserSetting values and passes ToneSecondOnly as the group's last
 * argument.
 */
#include "tonestylesettingsubscreen.h"

#include "tonestyleusersetting.h"

ToneStyleSettingSubscreen::ToneStyleSettingSubscreen(QWidget* parent)
    : ChoiceSettingSubscreen("Tone Style",
        {
            settingGroup<ToneStyleUserSetting>(nullptr,
                {
                    {"btnToneStyle2nd", "2nd Only", ToneSecondOnly},
                    {"btnToneStyle3rd", "3rd Only", ToneThirdOnly},
                    {"btnToneStyleSame", "2nd/3rd Same", ToneBothSameTone},
                    {"btnToneStyleDiff", "2nd/3rd Diff", ToneBothDifferentTones},
                },
                ToneSecondOnly),
        },
        parent)
{ }
