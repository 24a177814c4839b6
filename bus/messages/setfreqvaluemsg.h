/*
 * Builds the request that sets the transmit frequency.
 */
#pragma once

#include "vantorbusmsg.h"

#include <QtEndian>

// Sets the transmit frequency in hertz.
class SetFreqValueMsg : public VantorBusMsg
{
public:
    explicit SetFreqValueMsg(quint32 hertz)
        : VantorBusMsg(MsgSetFreqValue, NodeMaster, 0, QByteArray(4, '\0'))
    {
        // E.g. 1000000 Hz becomes the bytes 40 42 0F 00.
        qToLittleEndian(hertz, payload().data());
    }
};
