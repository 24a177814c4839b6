#pragma once

#include "sdcardslot.h"

// A host build's slot: the simulator creates the card's block-device folder
// under the device root on insertion and removes it on removal.
class DeviceRootSdCardSlot : public SdCardSlot
{
public:
    bool isWatchable() const override { return true; }
    bool isCardPresent() override;
};
