/*
 * Builds the transmit-power-mode sub-screen as one Auto/Manual radio group, and redraws it
 * whenever the settings service reports a power-mode change.
 */
#include "txpowermodesettingsubscreen.h"

#include "txpowermodeusersetting.h"
#include "usersettingsservice.h"

TxPowerModeSettingSubscreen::TxPowerModeSettingSubscreen(QWidget* parent)
    : ChoiceSettingSubscreen("Tx Power Mode",
        {
            settingGroup<TxPowerModeUserSetting>(nullptr,
                {
                    {"autoButton", "Auto", TxPowerModeAuto},
                    {"manualButton", "Manual", TxPowerModeManual},
                },
                TxPowerModeAuto),
        },
        parent)
{
    // The service reports changes made elsewhere; without this the checked button would not follow
    // them while the screen is shown.
    connect(UserSettingsService::Get(), &UserSettingsService::PowerModeSettingChanged, this,
        &TxPowerModeSettingSubscreen::PowerModeChanged);
}

void TxPowerModeSettingSubscreen::PowerModeChanged()
{
    RefreshUi();
}
