#pragma once

#include "vantorbusmsg.h"

// Sets the brightness the master keeps for the display.
class SetBrightnessMsg : public VantorBusMsg
{
public:
    explicit SetBrightnessMsg(quint8 value)
        : VantorBusMsg(MsgSetBrightness, NodeMaster, 0, QByteArray(1, static_cast<char>(value)))
    { }
};
