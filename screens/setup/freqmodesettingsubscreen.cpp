/*
 * Builds the frequency mode screen from one group of four modes, and on each showing withdraws Hop
 * and Sweep unless the admin options allow them.
 */
#include "freqmodesettingsubscreen.h"

#include "adminoptionssettings.h"
#include "freqmodeusersetting.h"

#include <QDebug>
#include <QRadioButton>

FreqModeSettingSubscreen::FreqModeSettingSubscreen(QWidget* parent)
    : ChoiceSettingSubscreen("Frequency Operating Mode",
        {
            settingGroup<FreqModeUserSetting>(nullptr,
                {
                    {"manualButton", "Manual", FreqModeManual},
                    {"hopButton", "Hop", FreqModeHop},
                    {"sweepButton", "Sweep", FreqModeSweep},
                    {"autoButton", "Auto", FreqModeAuto},
                },
                FreqModeAuto),
        },
        parent)
{ }

// Withdrawal runs before the base refresh, so the buttons are checked from the value it may have
// just rewritten to Auto.
void FreqModeSettingSubscreen::RefreshUi()
{
    if (!(AdminOptionsSettings().Get() & AdminOptionsSettings::SweepAndHopModes))
        withdrawUnregulatedModes();
    ChoiceSettingSubscreen::RefreshUi();
}

void FreqModeSettingSubscreen::withdrawUnregulatedModes()
{
    FreqModeUserSetting freqMode;
    if (freqMode.Get() == FreqModeHop || freqMode.Get() == FreqModeSweep) {
        qDebug() << "Switching from non-regulated freq mode to regulated freq mode.";
        freqMode.Set(FreqModeAuto);
    }
    for (const char* name : {"hopButton", "sweepButton"}) {
        QRadioButton* button = choiceButton(name);
        // Made uncheckable as well as hidden; nothing in this class shows or re-enables them
        // again.
        button->setCheckable(false);
        button->hide();
    }
}
