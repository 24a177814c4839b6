/*
 * Builds a two-byte request: the start-up flag byte, then a mask byte.
 */
#pragma once

#include "vantorbusmsg.h"

// Sets the master's start-up parameter flag.
class SetUflagsMsg : public VantorBusMsg
{
public:
    // Only exactly 1 sets the flag; any other value sends 0.
    explicit SetUflagsMsg(int startupParameter)
        : VantorBusMsg(MsgSetUflags, NodeMaster, 0, QByteArray(1, startupParameter == 1 ? '\1' : '\0') + kFlagMask)
    { }

private:
    static constexpr char kFlagMask = '\xFF';
};
