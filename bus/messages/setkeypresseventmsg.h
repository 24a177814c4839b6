#pragma once

#include "vantorbusmsg.h"

// Passes an emulated key to the master: the key code on press and on each
// repeat, kKeyReleased on release.
class SetKeyPressEventMsg : public VantorBusMsg
{
public:
    static constexpr quint8 kKeyReleased = 0;

    explicit SetKeyPressEventMsg(quint8 keyCode)
        : VantorBusMsg(MsgSetKeyPressEvent, NodeMaster, keyCode, QByteArray())
    { }
};
