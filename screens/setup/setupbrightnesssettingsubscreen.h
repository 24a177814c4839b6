/*
 * Declares the brightness sub-screen, which adds nothing beyond its constructor.
 */
#pragma once

#include "choicesettingsubscreen.h"

// Chooses the display brightness.
class SetupBrightnessSettingSubScreen : public ChoiceSettingSubscreen
{
    Q_OBJECT
public:
    explicit SetupBrightnessSettingSubScreen(QWidget* parent);
};
