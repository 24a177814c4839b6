/*
 * Binds the standby time to its key, with five minutes as the default.
 */
#include "standbytimeusersetting.h"

StandbyTimeUserSetting::StandbyTimeUserSetting()
    : MasterOwnedSetting(QStringLiteral("userSettings/standbyTime"), Standby5Min)
{ }
