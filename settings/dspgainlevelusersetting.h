#pragma once

#include "masterownedsetting.h"
#include "setdspgainlevelmsg.h"

enum eDspGainLevel : int {
    DspGainLow = 0,
    DspGainMedium = 1,
    DspGainHigh = 2,
};

// Receiver gain of the signal processing. Owned by the master: every Set is sent to it.
class DspGainLevelUserSetting : public MasterOwnedSetting<eDspGainLevel, SetDspGainLevelMsg>
{
public:
    DspGainLevelUserSetting();
};
