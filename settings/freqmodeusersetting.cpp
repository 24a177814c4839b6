/*
 * Only names the store key and the default, automatic frequency choice.
 */
#include "freqmodeusersetting.h"

FreqModeUserSetting::FreqModeUserSetting()
    : MasterOwnedSetting(QStringLiteral("userSettings/freqMode"), FreqModeAuto)
{ }
