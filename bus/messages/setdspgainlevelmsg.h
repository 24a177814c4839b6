#pragma once

#include "vantorbusmsg.h"

// Sets the master's DSP gain level.
class SetDspGainLevelMsg : public VantorBusMsg
{
public:
    explicit SetDspGainLevelMsg(quint8 gain)
        : VantorBusMsg(MsgSetDspGainLevel, NodeMaster, 0, QByteArray(1, static_cast<char>(gain)))
    { }
};
