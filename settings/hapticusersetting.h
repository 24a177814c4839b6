#pragma once

#include "usersettingint.h"

#include <QtGlobal>

enum eHapticUserSetting : int {
    HapticOff = 0,
    HapticOnTarget = 1,
    HapticOnTouch = 2,
    HapticOnBoth = 3,
};

// When the instrument vibrates: on a target (the master's motor, with the
// pulse length of HapticPulseSetting) and on touches of our own buttons.
class HapticUserSetting : public UserSettingInt<eHapticUserSetting>
{
public:
    HapticUserSetting();
    // Sends the master's vibration byte, also when nothing changed.
    void Set(eHapticUserSetting value) override;
    void SetDefault();

    // 0 when there is no vibration on a target, otherwise the pulse length
    // (a stored length of 0 is first made Short).
    quint8 GetMappedToMaster() const;

    static bool VibratesOnTarget(eHapticUserSetting mode);
    static bool VibratesOnTouch(eHapticUserSetting mode);
    // The mode after the master reported its vibration byte: the target part
    // follows the master, the touch part stays ours.
    static eHapticUserSetting ModeForMasterPulse(quint8 masterPulse, eHapticUserSetting current);
};
