#pragma once

#include "masterownedsetting.h"
#include "setautooffmsg.h"

enum eAutoPowerOff : int {
    AutoPowerOffDisabled = 0,
    AutoPowerOff5Min = 1,
    AutoPowerOff10Min = 2,
    AutoPowerOff15Min = 3,
    AutoPowerOff20Min = 4,
    AutoPowerOff30Min = 5,
};

// Time without use before the instrument switches itself off. Owned by the master: every Set is sent to it.
class AutoPowerOffUserSetting : public MasterOwnedSetting<eAutoPowerOff, SetAutoOffMsg>
{
public:
    AutoPowerOffUserSetting();
};
