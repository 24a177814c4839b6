#pragma once

#include "vantorbusmsg.h"

// Tells the master that the keypad emulation has been left.
class SetKeypadExitMsg : public VantorBusMsg
{
public:
    SetKeypadExitMsg()
        : VantorBusMsg(MsgSetKeypadExit, NodeMaster, 0, QByteArray(1, '\0'))
    { }
};
