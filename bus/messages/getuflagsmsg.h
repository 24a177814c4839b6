#pragma once

#include "vantorbusmsg.h"

// Asks the master for its user flags (answer: GetUflagsMsgResp).
class GetUflagsMsg : public VantorBusMsg
{
public:
    GetUflagsMsg()
        : VantorBusMsg(MsgGetUflags, NodeMaster, 0, QByteArray())
    { }
};
