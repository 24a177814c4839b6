#pragma once

#include "vantorbusmsg.h"

// Sets the master's frequency mode.
class SetFreqModeMsg : public VantorBusMsg
{
public:
    explicit SetFreqModeMsg(quint8 mode)
        : VantorBusMsg(MsgSetFreqMode, NodeMaster, 0, QByteArray(1, static_cast<char>(mode)))
    { }
};
