#pragma once

#include "choicesettingsubscreen.h"

// Chooses which harmonics sound, and whether with one tone or two.
class ToneStyleSettingSubscreen : public ChoiceSettingSubscreen
{
    Q_OBJECT
public:
    explicit ToneStyleSettingSubscreen(QWidget* parent);
};
