/*
 * Stores the pulse width of target vibration.
 */
#include "hapticpulsesetting.h"

#include "hapticusersetting.h"
#include "settargethapticmsg.h"
#include "vantorbus.h"

HapticPulseSetting::HapticPulseSetting()
    : UserSettingInt(QStringLiteral("userSettings/pulseWidth"), PulseWidthShort)
{ }

void HapticPulseSetting::Set(ePulseWidth value)
{
    UserSettingInt::Set(value);
    // Sent after storing, because the byte reads the new width back from the store; it is 0 while
    // target vibration is off.
    VantorBus::Get()->sendMsg(SetTargetHapticMsg(HapticUserSetting().GetMappedToMaster()));
}

void HapticPulseSetting::SetDefault()
{
    Set(PulseWidthShort);
}
