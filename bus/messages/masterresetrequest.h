#pragma once

#include "vantorbusmsg.h"

// Restarts the head or the keypad controller (used around a software update).
class MasterResetRequest : public VantorBusMsg
{
public:
    explicit MasterResetRequest(quint8 destination)
        : VantorBusMsg(MsgMasterReset, destination, 0, QByteArray(1, '\1'))
    { }
};
