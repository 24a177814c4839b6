#pragma once

#include "vantorbusmsg.h"

// The master's audio output; not interpreted.
class GetAudioOutputMsgResp : public VantorBusMsg
{
public:
    explicit GetAudioOutputMsgResp(const VantorBusMsg& msg)
        : VantorBusMsg(msg)
    { }
};
