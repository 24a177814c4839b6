#pragma once

#include "vantorbusmsg.h"

// Sets the master's country, region or model code.
class SetCountryMsg : public VantorBusMsg
{
public:
    explicit SetCountryMsg(quint8 code)
        : VantorBusMsg(MsgSetCountry, NodeMaster, 0, QByteArray(1, static_cast<char>(code)))
    { }
};
