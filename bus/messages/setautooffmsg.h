#pragma once

#include "vantorbusmsg.h"

// Sets the master's automatic power-off time.
class SetAutoOffMsg : public VantorBusMsg
{
public:
    explicit SetAutoOffMsg(quint8 value)
        : VantorBusMsg(MsgSetAutoOff, NodeMaster, 0, QByteArray(1, static_cast<char>(value)))
    { }
};
