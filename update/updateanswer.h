#pragma once

#include "vantorbusmsg.h"

// What a node's frame means to an update waiting for it: an erase or a
// written section confirmed (with the node's sum of the bytes it took), or an
// image passed on by the master. Anything else means nothing to the update.
class UpdateAnswer
{
public:
    enum Kind { Unrelated, EraseDone, WriteDone, BatteryBoardPushed, HeadDisplayPushed };

    explicit UpdateAnswer(const VantorBusMsg& msg)
        : m_msg(msg)
    { }

    Kind kind() const;
    quint8 source() const { return m_msg.GetSourceId(); }
    // The node's sum; meaningful for WriteDone only.
    quint32 sum() const;

private:
    VantorBusMsg m_msg;
};
