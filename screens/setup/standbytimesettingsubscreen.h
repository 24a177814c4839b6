#pragma once

#include "choicesettingsubscreen.h"

// Chooses the idle time before the instrument goes to standby.
class StandbyTimeSettingSubscreen : public ChoiceSettingSubscreen
{
    Q_OBJECT
public:
    explicit StandbyTimeSettingSubscreen(QWidget* parent);
};
