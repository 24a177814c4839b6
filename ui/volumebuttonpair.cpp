#include "volumebuttonpair.h"

#include "hapticpushbutton.h"

namespace {
constexpr unsigned int kVibrateEveryNthRepeat = 5;
} // namespace

VolumeButtonPair::VolumeButtonPair(HapticPushButton* down, HapticPushButton* up)
    : m_down(down)
    , m_up(up)
    , m_audioOnIcon(QStringLiteral(":/:/images/images/audio_on.png"))
    , m_audioOffIcon(QStringLiteral(":/:/images/images/audio_off.png"))
    , m_volumeDownIcon(QStringLiteral(":/:/images/images/audio_down.png"))
    , m_volumeUpIcon(QStringLiteral(":/:/images/images/audio_up.png"))
    , m_enterVolumeIcon(QStringLiteral(":/:/images/images/audio_change.png"))
{
    m_down->setVibrateModuloWhenAutoRepeat(kVibrateEveryNthRepeat);
    m_up->setVibrateModuloWhenAutoRepeat(kVibrateEveryNthRepeat);
}

void VolumeButtonPair::pressDown()
{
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
        return false;
    }
    m_volumeMode = true;
    m_down->setIcon(m_volumeDownIcon);
    m_up->setIcon(m_volumeUpIcon);
    return true;
}

void VolumeButtonPair::leaveVolumeMode()
{
    showMuteState();
    m_up->setIcon(m_enterVolumeIcon);
    m_volumeMode = false;
}

// Setting an icon repaints the button and with it the screen behind it, which
// calls this again: only a change may set it.
void VolumeButtonPair::showMuteState()
{
    const QIcon& wanted = m_mute.Get() != MuteOff ? m_audioOffIcon : m_audioOnIcon;
    if (m_down->icon().cacheKey() != wanted.cacheKey())
        m_down->setIcon(wanted);
}
