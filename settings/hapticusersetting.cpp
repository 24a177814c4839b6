/*
 * Stores whether the grip vibrates on touch, on target or on both, and maps that to and from the
 * master's pulse byte.
 */
#include "hapticusersetting.h"

#include "hapticpulsesetting.h"
#include "settargethapticmsg.h"
#include "vantorbus.h"

HapticUserSetting::HapticUserSetting()
    : UserSettingInt(QStringLiteral("userSettings/haptic"), HapticOff)
{ }

void HapticUserSetting::Set(eHapticUserSetting value)
{
    UserSettingInt::Set(value);
    VantorBus::Get()->sendMsg(SetTargetHapticMsg(GetMappedToMaster()));
}

void HapticUserSetting::SetDefault()
{
    Set(HapticOff);
}

quint8 HapticUserSetting::GetMappedToMaster() const
{
    if (!VibratesOnTarget(Get()))
        return 0;
    HapticPulseSetting pulse;
    // A stored width of none becomes short, so a vibrating mode never sends 0; that Set itself
    // also sends the byte to the master.
    if (pulse.Get() == PulseWidthNone)
        pulse.Set(PulseWidthShort);
    return static_cast<quint8>(pulse.Get());
}

bool HapticUserSetting::VibratesOnTarget(eHapticUserSetting mode)
{
    return mode == HapticOnTarget || mode == HapticOnBoth;
}

bool HapticUserSetting::VibratesOnTouch(eHapticUserSetting mode)
{
    return mode == HapticOnTouch || mode == HapticOnBoth;
}

eHapticUserSetting HapticUserSetting::ModeForMasterPulse(quint8 masterPulse, eHapticUserSetting current)
{
    const bool onTouch = VibratesOnTouch(current);
    // Only target vibration follows the master, while touch vibration is kept from current: pulse
    // 2 with HapticOnTouch gives HapticOnBoth.
    if (masterPulse == PulseWidthNone)
        return onTouch ? HapticOnTouch : HapticOff;
    return onTouch ? HapticOnBoth : HapticOnTarget;
}
