#pragma once

#include "systemdatablock.h"
#include "vantorbusmsg.h"

// Sets the master's volume and mute, packed in one byte as in the system data.
class SetVolumeMsg : public VantorBusMsg
{
public:
    SetVolumeMsg(int volume, bool mute)
        : VantorBusMsg(
            MsgSetVolume, NodeMaster, 0, QByteArray(1, static_cast<char>(SystemDataBlock::packVolume(volume, mute))))
    { }
};
