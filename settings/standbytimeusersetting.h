#pragma once

#include "masterownedsetting.h"
#include "setstandbytimemsg.h"

enum eStandbyTime : int {
    StandbyDisabled = 0,
    Standby1Min = 1,
    Standby2Min = 2,
    Standby3Min = 3,
    Standby4Min = 4,
    Standby5Min = 5,
};

// Minutes without use before the instrument goes to standby. Owned by the master: every Set is sent to it.
class StandbyTimeUserSetting : public MasterOwnedSetting<eStandbyTime, SetStandbyTimeMsg>
{
public:
    StandbyTimeUserSetting();
};
