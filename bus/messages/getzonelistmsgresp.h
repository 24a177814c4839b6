#pragma once

#include "vantorbusmsg.h"

#include <QVector>

// The region codes the attached head allows, and the one in force.
class GetZoneListMsgResp : public VantorBusMsg
{
public:
    explicit GetZoneListMsgResp(const VantorBusMsg& msg)
        : VantorBusMsg(msg)
    { }

    quint8 selectedRegion() const { return GetSubType(); }
    QVector<quint8> regionCodes() const { return QVector<quint8>(GetPayload().cbegin(), GetPayload().cend()); }
};
