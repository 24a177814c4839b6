#pragma once

#include "masterownedsetting.h"
#include "settonestylemsg.h"

enum eToneStyleUserSetting : int {
    ToneSecondOnly = 0,
    ToneThirdOnly = 1,
    ToneBothSameTone = 2,
    ToneBothDifferentTones = 3,
};

// Which harmonics sound, and with which tones. Owned by the master: every Set is sent to it.
class ToneStyleUserSetting : public MasterOwnedSetting<eToneStyleUserSetting, SetToneStyleMsg>
{
public:
    ToneStyleUserSetting();
};
