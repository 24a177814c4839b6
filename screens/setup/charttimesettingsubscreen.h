#pragma once

#include "choicesettingsubscreen.h"

// Chooses the time span of the chart recorder.
class ChartTimeSettingSubscreen : public ChoiceSettingSubscreen
{
    Q_OBJECT
public:
    explicit ChartTimeSettingSubscreen(QWidget* parent);
};
