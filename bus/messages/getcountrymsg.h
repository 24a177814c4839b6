#pragma once

#include "vantorbusmsg.h"

// Asks the master for its country code (answer: GetCountryMsgResp).
class GetCountryMsg : public VantorBusMsg
{
public:
    GetCountryMsg()
        : VantorBusMsg(MsgGetCountry, NodeMaster, 0, QByteArray())
    { }
};
