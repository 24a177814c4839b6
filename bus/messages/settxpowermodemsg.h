#pragma once

#include "vantorbusmsg.h"

// Sets the master's transmit power mode.
class SetTxPowerModeMsg : public VantorBusMsg
{
public:
    explicit SetTxPowerModeMsg(quint8 mode)
        : VantorBusMsg(MsgSetTxPowerMode, NodeMaster, 0, QByteArray(1, static_cast<char>(mode)))
    { }
};
