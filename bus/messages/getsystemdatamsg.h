#pragma once

#include "vantorbusmsg.h"

// Asks the master for the system-data block (answer: GetSystemDataMsgResp).
class GetSystemDataMsg : public VantorBusMsg
{
public:
    GetSystemDataMsg()
        : VantorBusMsg(MsgGetSystemData, NodeMaster, 0, QByteArray())
    { }
};
