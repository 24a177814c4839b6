/*
 * Binds the tone style to its key; the default is both harmonics with different tones.
 */
#include "tonestyleusersetting.h"

ToneStyleUserSetting::ToneStyleUserSetting()
    : MasterOwnedSetting(QStringLiteral("userSettings/toneStyle"), ToneBothDifferentTones)
{ }
