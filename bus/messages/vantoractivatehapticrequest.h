#pragma once

#include "vantorbusmsg.h"

// Runs the keypad controller's vibration motor once. Shares its code with
// SetTripLevelMsg; the destination tells them apart.
class VantorActivateHapticRequest : public VantorBusMsg
{
public:
    explicit VantorActivateHapticRequest(quint8 argument)
        : VantorBusMsg(MsgSetTripLevel, NodeKeypad, 0, QByteArray(1, kOneShot) + static_cast<char>(argument))
    { }

private:
    static constexpr char kOneShot = 4;
};
