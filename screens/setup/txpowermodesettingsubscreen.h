#pragma once

#include "choicesettingsubscreen.h"

// Chooses whether the master sets the transmit power itself; follows changes
// the master makes while it is shown.
class TxPowerModeSettingSubscreen : public ChoiceSettingSubscreen
{
    Q_OBJECT
public:
    explicit TxPowerModeSettingSubscreen(QWidget* parent);

public slots:
    void PowerModeChanged();
};
