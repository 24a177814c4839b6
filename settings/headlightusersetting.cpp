/*
 * Keeps the head's light in the settings store, off by default, and tells the master only when a
 * Set changes the stored value.
 */
#include "headlightusersetting.h"

#include "setheadlightmsg.h"
#include "vantorbus.h"

HeadlightUserSetting::HeadlightUserSetting()
    : UserSettingInt(QStringLiteral("userSettings/headlight"), HeadlightOff)
{ }

void HeadlightUserSetting::Set(eHeadlightUserSetting value)
{
    // A repeated Set of the value already stored sends nothing.
    if (setReportingChange(value))
        VantorBus::Get()->sendMsg(SetHeadlightMsg(static_cast<quint8>(Get())));
}

void HeadlightUserSetting::Toggle()
{
    const eHeadlightUserSetting light = Get();
    if (light == HeadlightOff)
        Set(HeadlightOn);
    else if (light == HeadlightOn)
        Set(HeadlightOff);
}
