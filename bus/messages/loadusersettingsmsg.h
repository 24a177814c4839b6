#pragma once

#include "vantorbusmsg.h"

// Makes the master load a whole settings set; the sub-type names which one.
class LoadUserSettingsMsg : public VantorBusMsg
{
public:
    enum Source : quint8 { SavedInternalSettings = 1, FactoryDefaults = 2 };

    explicit LoadUserSettingsMsg(quint8 subType)
        : VantorBusMsg(MsgLoadUserSettings, NodeMaster, subType, QByteArray())
    { }
};
