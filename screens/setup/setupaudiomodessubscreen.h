#pragma once

#include "choicesettingsubscreen.h"

// Chooses how targets sound and where the audio plays. The listening modes
// are offered only when the master enables them for this instrument.
class SetupAudioModesSubScreen : public ChoiceSettingSubscreen
{
    Q_OBJECT
public:
    explicit SetupAudioModesSubScreen(QWidget* parent);

    void RefreshUi() override;

private:
    void offerListeningModes(bool offered);
};
