#pragma once

#include "vantorbusmsg.h"

// Asks the radio, head or keypad controller for its version text; the node
// answers with command 1 (GetSelectIdMsg).
class StatusRequestMsg : public VantorBusMsg
{
public:
    explicit StatusRequestMsg(quint8 destination)
        : VantorBusMsg(MsgStatusRequest, destination, 0, QByteArray())
    { }
};
