/*
 * Stores whether the master starts with the internal profile; every Set, SetDefault's included,
 * sends the value in SetUflagsMsg.
 */
#include "startupparameterssetting.h"

#include "setuflagsmsg.h"
#include "vantorbus.h"

StartupParametersSetting::StartupParametersSetting()
    : UserSettingInt(QStringLiteral("userSettings/startup"), StartWithLastSettings)
{ }

void StartupParametersSetting::Set(eStartParameterUserSetting value)
{
    UserSettingInt::Set(value);
    VantorBus::Get()->sendMsg(SetUflagsMsg(value));
}

void StartupParametersSetting::SetDefault()
{
    Set(StartWithLastSettings);
}
