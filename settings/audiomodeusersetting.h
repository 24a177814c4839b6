#pragma once

#include "usersettingint.h"

#include <QtGlobal>

enum eAudioModeUserSetting : int {
    AudioModeOff = 0,
    AudioModeTone = 1,
    AudioModeSecondAm = 2,
    AudioModeSecondFm = 3,
    AudioModeThirdAm = 4,
    AudioModeThirdFm = 5,
};

// How targets sound in search mode. The master has no audio mode of its own:
// it takes the audio mode as its search operating-mode code, so choosing one
// puts the master into search with it.
class AudioModeUserSetting : public UserSettingInt<eAudioModeUserSetting>
{
public:
    AudioModeUserSetting();
    // Sends only when the stored audio mode changed.
    void Set(eAudioModeUserSetting value) override;
    QString toString() const override;
    quint8 GetValueMappedToMasterOpMode() const;
};
