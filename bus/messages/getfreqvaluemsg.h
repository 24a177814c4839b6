#pragma once

#include "vantorbusmsg.h"

// Asks the master for its transmit frequency (answer: GetFreqValueMsgResp).
class GetFreqValueMsg : public VantorBusMsg
{
public:
    GetFreqValueMsg()
        : VantorBusMsg(MsgGetFreqValue, NodeMaster, 0, QByteArray())
    { }
};
