/*
 * Builds the request that sends the standby-time value to the master as one payload byte.
 */
#pragma once

#include "vantorbusmsg.h"

// Sets the master's standby time.
class SetStandbyTimeMsg : public VantorBusMsg
{
public:
    explicit SetStandbyTimeMsg(quint8 value)
        : VantorBusMsg(MsgSetStandbyTime, NodeMaster, 0, QByteArray(1, static_cast<char>(value)))
    { }
};
