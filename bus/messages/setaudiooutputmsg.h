#pragma once

#include "vantorbusmsg.h"

// Chooses what the master plays on the audio output.
class SetAudioOutputMsg : public VantorBusMsg
{
public:
    explicit SetAudioOutputMsg(quint8 source)
        : VantorBusMsg(MsgSetAudioOutput, NodeMaster, 0, QByteArray(1, static_cast<char>(source)))
    { }
};
