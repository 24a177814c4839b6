#pragma once

#include "vantorbusmsg.h"

#include <QtEndian>

// Stores the admin-options word in the master.
class SetAdminOptionsMsg : public VantorBusMsg
{
public:
    explicit SetAdminOptionsMsg(quint16 adminOptions)
        : VantorBusMsg(MsgSetAdminOptions, NodeMaster, 0, QByteArray(2, '\0'))
    {
        qToLittleEndian(adminOptions, payload().data());
    }
};
