#pragma once

#include "vantorbusmsg.h"

#include <QString>

// Command 19 both ways: reads one smart-battery register through the battery
// board; the answer's sub-type names the register, its payload a word or a text.
class GetSmbMsg : public VantorBusMsg
{
public:
    // Register numbers of the smart-battery data standard that we read.
    enum SmbRegister : quint8 {
        CycleCount = 23,
        ManufactureDate = 27,
        SerialNumber = 28,
        ManufacturerName = 32,
        DeviceName = 33,
        DeviceChemistry = 34,
    };

    explicit GetSmbMsg(quint8 smbRegister)
        : VantorBusMsg(MsgSmb, NodeBatteryBoard, smbRegister, QByteArray())
    { }
    explicit GetSmbMsg(const VantorBusMsg& msg)
        : VantorBusMsg(msg)
    { }

    quint16 GetWordResult() const;
    QString GetStringResult() const;
};
