#pragma once

#include "vantorbusmsg.h"

// Tells the master which haptic feedback to give on a target.
class SetTargetHapticMsg : public VantorBusMsg
{
public:
    explicit SetTargetHapticMsg(quint8 code)
        : VantorBusMsg(MsgSetTargetHaptic, NodeMaster, 0, QByteArray(1, static_cast<char>(code)))
    { }
};
