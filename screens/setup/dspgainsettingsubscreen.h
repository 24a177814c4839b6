#pragma once

#include "choicesettingsubscreen.h"

// Chooses the receiver gain of the signal processing.
class DspGainSettingSubscreen : public ChoiceSettingSubscreen
{
    Q_OBJECT
public:
    explicit DspGainSettingSubscreen(QWidget* parent);
};
