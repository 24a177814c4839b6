#pragma once

#include <QtGlobal>

// The master's operating-mode codes: one byte in the system data and in the
// operating-mode requests and answers.
enum MasterMode : quint8 {
    MasterStandby = 0,
    // Searching: one code for each audio mode, the audio mode's own number.
    MasterFirstSearch = 1,
    MasterLastSearch = 5,
    // The ambient scans: all three bands, then one band each.
    MasterAutoScan = 6,
    MasterTx1Scan = 7,
    MasterRx2Scan = 8,
    MasterRx3Scan = 9,
    MasterEcho = 10,
    MasterCw = 13,
    // Back to searching in the audio mode the master last searched with.
    MasterSearch = 255,
};
