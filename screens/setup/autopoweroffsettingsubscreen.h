#pragma once

#include "choicesettingsubscreen.h"

// Chooses the time after which the instrument switches itself off.
class AutoPowerOffSettingSubscreen : public ChoiceSettingSubscreen
{
    Q_OBJECT
public:
    explicit AutoPowerOffSettingSubscreen(QWidget* parent);
};
