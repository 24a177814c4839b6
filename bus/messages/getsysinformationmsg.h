#pragma once

#include "vantorbusmsg.h"

// Asks the master for the system information (answer: GetSysInformationMsgResp).
class GetSysInformationMsg : public VantorBusMsg
{
public:
    GetSysInformationMsg()
        : VantorBusMsg(MsgGetSysInformation, NodeMaster, 0, QByteArray())
    { }
};
