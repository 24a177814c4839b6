/*
 * Only names the store key and the default, medium gain.
 */
#include "dspgainlevelusersetting.h"

DspGainLevelUserSetting::DspGainLevelUserSetting()
    : MasterOwnedSetting(QStringLiteral("userSettings/dspGainLevel"), DspGainMedium)
{ }
