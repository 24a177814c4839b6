#pragma once

#include "vantorbusmsg.h"

// Sets the master's audio tone style.
class SetToneStyleMsg : public VantorBusMsg
{
public:
    explicit SetToneStyleMsg(quint8 style)
        : VantorBusMsg(MsgSetToneStyle, NodeMaster, 0, QByteArray(1, static_cast<char>(style)))
    { }
};
