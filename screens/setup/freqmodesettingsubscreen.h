#pragma once

#include "choicesettingsubscreen.h"

// Chooses how the master picks the transmit frequency. Sweep and Hop are not
// allowed in every region: the master enables them for this instrument.
class FreqModeSettingSubscreen : public ChoiceSettingSubscreen
{
    Q_OBJECT
public:
    explicit FreqModeSettingSubscreen(QWidget* parent);

    void RefreshUi() override;

private:
    void withdrawUnregulatedModes();
};
