#pragma once

#include "vantorbusmsg.h"

// Asks the master for the frequency zone of a region or model code.
class GetZoneMsg : public VantorBusMsg
{
public:
    explicit GetZoneMsg(quint8 code)
        : VantorBusMsg(MsgGetZone, NodeMaster, code, QByteArray())
    { }
};
