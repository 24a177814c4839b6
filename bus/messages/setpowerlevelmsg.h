#pragma once

#include "vantorbusmsg.h"

// Sets the transmit power level (0 switches the transmitter off).
class SetPowerLevelMsg : public VantorBusMsg
{
public:
    explicit SetPowerLevelMsg(quint8 level)
        : VantorBusMsg(MsgSetPowerLevel, NodeMaster, 0, QByteArray(1, static_cast<char>(level)))
    { }
};
