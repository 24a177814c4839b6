/*
 * Builds the one-byte request that sends the headlight value to the master.
 */
#pragma once

#include "vantorbusmsg.h"

// Sets the head's light.
class SetHeadlightMsg : public VantorBusMsg
{
public:
    explicit SetHeadlightMsg(quint8 value)
        : VantorBusMsg(MsgSetHeadlight, NodeMaster, 0, QByteArray(1, static_cast<char>(value)))
    { }
};
