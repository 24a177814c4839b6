/*
 * Wraps a received bus message and decodes its payload into a fresh SystemDataBlock on each call
 * to systemData.
 */
#pragma once

#include "systemdatablock.h"
#include "vantorbusmsg.h"

// The master's system-data block (commands 121 and 123).
class GetSystemDataMsgResp : public VantorBusMsg
{
public:
    explicit GetSystemDataMsgResp(const VantorBusMsg& msg)
        : VantorBusMsg(msg)
    { }

    SystemDataBlock systemData() const { return SystemDataBlock::fromBytes(GetPayload()); }
};
