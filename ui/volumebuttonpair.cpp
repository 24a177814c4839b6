/*
 * Switches two buttons between their mute and enter-volume roles and their volume down and up
 * roles. The mode is a flag held here, and the icons are swapped at each change of role.
 */
#include "volumebuttonpair.h"

#include "hapticpushbutton.h"
#include "imageicon.h"

namespace {
constexpr unsigned int kVibrateEveryNthRepeat = 5;
} // namespace

VolumeButtonPair::VolumeButtonPair(HapticPushButton* down, HapticPushButton* up)
    : m_down(down)
    , m_up(up)
{
    // Both buttons get the same modulo for vibrating while they auto-repeat.
    m_down->setVibrateModuloWhenAutoRepeat(kVibrateEveryNthRepeat);
    m_up->setVibrateModuloWhenAutoRepeat(kVibrateEveryNthRepeat);
}

void VolumeButtonPair::pressDown()
{
    // In volume mode the left button only lowers the volume; mute and its icon stay as they are.
    if (m_volumeMode) {
        m_volume.Decrement();
        return;
    }
    m_mute.Toggle();
    showMuteState();
}

bool VolumeButtonPair::pressUp()
{
    if (m_volumeMode) {
        m_volume.Increment();
        // False because the press only raised the volume; the mode was already on.
        return false;
    }
    // Entering volume mode changes only the mode and both icons; the volume stays where it was.
    m_volumeMode = true;
    ImageIcon::show(m_down, QStringLiteral(":/:/images/images/audio_down.png"));
    ImageIcon::show(m_up, QStringLiteral(":/:/images/images/audio_up.png"));
    return true;
}

void VolumeButtonPair::leaveVolumeMode()
{
    showMuteState();
    ImageIcon::show(m_up, QStringLiteral(":/:/images/images/audio_change.png"));
    m_volumeMode = false;
}

// Setting an icon repaints the button and with it the screen behind it, which
// calls this again: only a change may set it.
void VolumeButtonPair::showMuteState()
{
    // Any mute value other than MuteOff shows the off icon.
    ImageIcon::show(m_down,
        m_mute.Get() != MuteOff ? QStringLiteral(":/:/images/images/audio_off.png")
                                : QStringLiteral(":/:/images/images/audio_on.png"));
}
