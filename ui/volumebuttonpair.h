#pragma once

#include "muteusersetting.h"
#include "volumeusersetting.h"

class HapticPushButton;

// The two audio buttons at the foot of the measurement screens. Normally the
// left one is the mute switch and the right one enters volume mode; in volume
// mode they lower and raise the volume until the status bar's volume bar
// closes.
class VolumeButtonPair
{
public:
    VolumeButtonPair(HapticPushButton* down, HapticPushButton* up);

    bool inVolumeMode() const { return m_volumeMode; }
    void pressDown();
    // True when the press entered volume mode.
    bool pressUp();
    void leaveVolumeMode();
    // Safe to call from a paint: the icon is only set when it changes.
    void showMuteState();

private:
    HapticPushButton* const m_down;
    HapticPushButton* const m_up;
    bool m_volumeMode = false;

    VolumeUserSetting m_volume;
    MuteUserSetting m_mute;
};
