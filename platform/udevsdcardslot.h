#pragma once

#include "sdcardslot.h"

struct udev;

// The instrument's slot: a card is present when some block device (the disk
// or one of its partitions) belongs to the SD controller.
class UdevSdCardSlot : public SdCardSlot
{
public:
    UdevSdCardSlot();
    ~UdevSdCardSlot() override;
    UdevSdCardSlot(const UdevSdCardSlot&) = delete;
    UdevSdCardSlot& operator=(const UdevSdCardSlot&) = delete;

    bool isWatchable() const override { return m_udev != nullptr; }
    bool isCardPresent() override;

private:
    udev* m_udev;
};
