#pragma once

#include "seteeprommsgreq.h"

// The head or keypad controller reports a finished erase (sub-type 2) or a
// finished write record (sub-type 3, with a check value).
class SetEepromMsgResp : public VantorBusMsg
{
public:
    explicit SetEepromMsgResp(const VantorBusMsg& msg)
        : VantorBusMsg(msg)
    { }

    bool isEraseFinished() const { return GetSubType() == SetEepromMsgReq::Erase; }
    bool isWriteFinished() const { return GetSubType() == SetEepromMsgReq::Write; }
    // The node's sum of the bytes written so far, 1 to 4 bytes sent.
    quint32 checkValue() const { return littleEndianAt(0, 4); }
};
