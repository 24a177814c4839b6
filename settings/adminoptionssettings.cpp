/*
 * Stores the option bits and, on every Set, sends the value read back from the store to the
 * master.
 */
#include "adminoptionssettings.h"

#include "setadminoptionsmsg.h"
#include "vantorbus.h"

AdminOptionsSettings::AdminOptionsSettings()
    : UserSettingInt(QStringLiteral("userSettings/adminOptions"), 0x2003)
{ }

void AdminOptionsSettings::Set(unsigned short value)
{
    UserSettingInt::Set(value);
    VantorBus::Get()->sendMsg(SetAdminOptionsMsg(Get()));
}
