#pragma once

#include "vantorbusmsg.h"

// The master has loaded a settings set; the settings service then fetches
// the system data again.
class LoadUserSettingsMsgResp : public VantorBusMsg
{
public:
    explicit LoadUserSettingsMsgResp(const VantorBusMsg& msg)
        : VantorBusMsg(msg)
    { }
};
