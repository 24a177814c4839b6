/*
 * Stores the region and, on every Set, sends the stored code as the country, then asks for that
 * region's zone, then for system information.
 */
#include "regionusersetting.h"

#include "getsysinformationmsg.h"
#include "getzonemsg.h"
#include "setcountrymsg.h"
#include "vantorbus.h"

RegionUserSetting::RegionUserSetting()
    : UserSettingInt(QStringLiteral("userSettings/region"), RegionDefault)
{ }

void RegionUserSetting::Set(eRegion value)
{
    UserSettingInt::Set(value);
    VantorBus::Get()->sendMsg(SetCountryMsg(static_cast<quint8>(Get())));
    VantorBus::Get()->sendMsg(GetZoneMsg(static_cast<quint8>(value)));
    VantorBus::Get()->sendMsg(GetSysInformationMsg());
}
