/*
 * Builds the haptic sub-screen from two radio groups in the shared choice base: pulse length and
 * vibration mode. Each entry ties a button's object name and label to a setting value. The length
 * group's last argument is PulseWidthShort, while the mode group's is kNoChoice.
 */
#include "setupvibratesettingsubscreen.h"

#include "hapticpulsesetting.h"
#include "hapticusersetting.h"

SetupVibrateSettingSubScreen::SetupVibrateSettingSubScreen(QWidget* parent)
    : ChoiceSettingSubscreen("Haptic",
        {
            settingGroup<HapticPulseSetting>("Length",
                {
                    {"radioButtonShort", "Short", PulseWidthShort},
                    {"radioButtonLong", "Long", PulseWidthLong},
                },
                PulseWidthShort),
            settingGroup<HapticUserSetting>("Mode",
                {
                    {"radioButtonOnBoth", " On - Both", HapticOnBoth},
                    {"radioButtonOnTarget", "On - Target", HapticOnTarget},
                    {"radioButtonOnTouch", "On - Touch", HapticOnTouch},
                    {"radioButtonOff", "Off", HapticOff},
                },
                kNoChoice),
        },
        parent)
{ }
