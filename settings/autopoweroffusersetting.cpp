/*
 * Only names the store key and the default of ten minutes.
 */
#include "autopoweroffusersetting.h"

AutoPowerOffUserSetting::AutoPowerOffUserSetting()
    : MasterOwnedSetting(QStringLiteral("userSettings/autoPowerOff"), AutoPowerOff10Min)
{ }
