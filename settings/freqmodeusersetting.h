#pragma once

#include "masterownedsetting.h"
#include "setfreqmodemsg.h"

enum eFreqMode : int {
    FreqModeManual = 0,
    FreqModeAuto = 1,
    FreqModeSweep = 2,
    FreqModeHop = 3,
};

// How the master chooses the transmit frequency. Owned by the master: every Set is sent to it.
class FreqModeUserSetting : public MasterOwnedSetting<eFreqMode, SetFreqModeMsg>
{
public:
    FreqModeUserSetting();
};
