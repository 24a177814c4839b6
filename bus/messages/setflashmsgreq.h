#pragma once

#include "vantorbusmsg.h"

// Asks the master to pass an image it has received on to the battery board or
// to the head display.
class SetFlashMsgReq : public VantorBusMsg
{
public:
    enum Image { BatteryBoardImage = MsgSetBBMFlash, HeadDisplayImage = MsgSetLEDFlash };

    explicit SetFlashMsgReq(Image image)
        : VantorBusMsg(static_cast<VantorBusMsgType>(image), NodeMaster, 0, QByteArray())
    { }
};
