#pragma once

#include "usersettingint.h"

// The option bits the master enables for this instrument.
class AdminOptionsSettings : public UserSettingInt<unsigned short>
{
public:
    // Bits the touch screen acts on.
    enum Option : unsigned short {
        SweepAndHopModes = 0x0020,
        Head900MHz = 0x0040,
        HarmonicAudioModes = 0x0400,
        RegionSelection = 0x1010, // either bit
    };

    AdminOptionsSettings();
    void Set(unsigned short value) override;
};
