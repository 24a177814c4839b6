/*
 * Describes two choice groups on one Startup sub-screen for ChoiceSettingSubscreen. One is the
 * power-on screen, stored in PowerOnScreenSetting. The other is whether the last or the internal
 * settings load, stored in StartupParametersSetting. The constructor does nothing beyond
 * describing them.
 */
#include "poweronscreensettingsubscreen.h"

#include "poweronscreensetting.h"
#include "startupparameterssetting.h"

PowerOnScreenSettingSubscreen::PowerOnScreenSettingSubscreen(QWidget* parent)
    : ChoiceSettingSubscreen("Startup",
        {
            settingGroup<PowerOnScreenSetting>("Screen",
                {
                    {"keypadButton", "Spectrum", PowerOnScreenSpectrum},
                    {"homeButton", "Home", PowerOnScreenHome},
                    {"chartButton", "Chart", PowerOnScreenChart},
                    {"barGraphButton", "Bar Graph", PowerOnScreenBarGraph},
                },
                PowerOnScreenBarGraph),
            settingGroup<StartupParametersSetting>("Settings",
                {
                    {"lastButton", "Last", StartWithLastSettings},
                    {"internalButton", "Internal", StartWithInternalProfile},
                },
                StartWithLastSettings),
        },
        parent)
{ }
