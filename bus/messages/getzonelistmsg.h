#pragma once

#include "vantorbusmsg.h"

// Asks the master for the regions the head allows (answer: GetZoneListMsgResp).
class GetZoneListMsg : public VantorBusMsg
{
public:
    GetZoneListMsg()
        : VantorBusMsg(MsgGetZoneList, NodeMaster, 0, QByteArray())
    { }
};
