#pragma once

#include "vantorbusmsg.h"

// Puts the master into an operating mode (a master operating-mode code).
class SetOperatingModeMsg : public VantorBusMsg
{
public:
    // Codes the frequency scan and the keypad screens send directly.
    enum MasterMode : quint8 {
        AutoScanMode = 6,
        Tx1ScanMode = 7,
        Rx2ScanMode = 8,
        Rx3ScanMode = 9,
        SearchMode = 255,
    };

    explicit SetOperatingModeMsg(quint8 masterMode)
        : VantorBusMsg(MsgSetOperatingMode, NodeMaster, 0, QByteArray(1, static_cast<char>(masterMode)))
    { }
};
