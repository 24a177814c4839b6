#pragma once

#include "choicesettingsubscreen.h"

// Switches the head's light; follows changes made elsewhere (the master, the
// status bar's button) while it is shown.
class HeadlightSettingSubscreen : public ChoiceSettingSubscreen
{
    Q_OBJECT
public:
    explicit HeadlightSettingSubscreen(QWidget* parent);

public slots:
    void HeadlightChanged();
};
