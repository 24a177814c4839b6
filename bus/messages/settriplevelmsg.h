#pragma once

#include "vantorbusmsg.h"

// Sets the master's trip level; the same code to the keypad controller is a
// vibration (VantorActivateHapticRequest), told apart by the destination.
class SetTripLevelMsg : public VantorBusMsg
{
public:
    explicit SetTripLevelMsg(quint8 level)
        : VantorBusMsg(MsgSetTripLevel, NodeMaster, 0, QByteArray(1, static_cast<char>(level)))
    { }
};
