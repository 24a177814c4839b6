#pragma once

#include "systemdatablock.h"
#include "vantorbusmsg.h"

// Hands the master the whole set of settings it keeps, as they stand in the
// settings store at construction.
class SetSystemDataMsg : public VantorBusMsg
{
public:
    SetSystemDataMsg();

private:
    static SystemDataBlock currentSettings();
    static quint8 modeToWrite();
};
