#pragma once

// The micro SD card slot as the platform shows it: whether a card is in it,
// and whether the platform has mounted the card's first partition.
class SdCardSlot
{
public:
    virtual ~SdCardSlot() = default;

    // False when the slot cannot be watched at all; no card is ever seen then.
    virtual bool isWatchable() const = 0;
    virtual bool isCardPresent() = 0;

    // The mount table names the card's first partition.
    bool isCardMounted() const;
};
