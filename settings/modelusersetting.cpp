/*
 * Stores the model and, on every Set, sends the master the stored code as the country and asks for
 * that code's zone.
 */
#include "modelusersetting.h"

#include "getzonemsg.h"
#include "setcountrymsg.h"
#include "vantorbus.h"

ModelUserSetting::ModelUserSetting()
    : UserSettingInt(QStringLiteral("userSettings/model"), ModelDefault)
{ }

void ModelUserSetting::Set(Model value)
{
    UserSettingInt::Set(value);
    VantorBus::Get()->sendMsg(SetCountryMsg(static_cast<quint8>(Get())));
    VantorBus::Get()->sendMsg(GetZoneMsg(static_cast<quint8>(value)));
}
