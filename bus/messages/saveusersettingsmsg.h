#pragma once

#include "vantorbusmsg.h"

// Asks the master to save its settings as the internal settings.
class SaveUserSettingsMsg : public VantorBusMsg
{
public:
    SaveUserSettingsMsg()
        : VantorBusMsg(MsgSaveUserSettings, NodeMaster, 0, QByteArray())
    { }
};
