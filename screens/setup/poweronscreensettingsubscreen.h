#pragma once

#include "choicesettingsubscreen.h"

// Chooses the screen shown at power-on and whether the internal profile is loaded then.
class PowerOnScreenSettingSubscreen : public ChoiceSettingSubscreen
{
    Q_OBJECT
public:
    explicit PowerOnScreenSettingSubscreen(QWidget* parent);
};
