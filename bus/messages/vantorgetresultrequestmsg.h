#pragma once

#include "vantorbusmsg.h"

// Asks the radio for a detection result; results also arrive unasked.
class VantorGetResultRequestMsg : public VantorBusMsg
{
public:
    VantorGetResultRequestMsg()
        : VantorBusMsg(MsgGetResultRequest, NodeRadio, 0, QByteArray())
    { }
};
