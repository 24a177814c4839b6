#pragma once

#include "mastermode.h"
#include "vantorbusmsg.h"

// Puts the master into an operating mode (a master operating-mode code).
class SetOperatingModeMsg : public VantorBusMsg
{
public:
    explicit SetOperatingModeMsg(quint8 masterMode)
        : VantorBusMsg(MsgSetOperatingMode, NodeMaster, 0, QByteArray(1, static_cast<char>(masterMode)))
    { }
};
