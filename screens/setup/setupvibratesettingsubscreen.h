#pragma once

#include "choicesettingsubscreen.h"

// Chooses the length of the vibration on a target and when the grip vibrates.
class SetupVibrateSettingSubScreen : public ChoiceSettingSubscreen
{
    Q_OBJECT
public:
    explicit SetupVibrateSettingSubScreen(QWidget* parent);
};
