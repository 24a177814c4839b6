#pragma once

#include "vantorbusmsg.h"

#include <QString>

// Command 1 both ways: asks the master for the version text of one processor,
// and carries a version text back (from the master, or from a node answering
// StatusRequestMsg).
class GetSelectIdMsg : public VantorBusMsg
{
public:
    explicit GetSelectIdMsg(quint8 cpuSelector)
        : VantorBusMsg(MsgSelectId, NodeMaster, cpuSelector, QByteArray())
    { }
    explicit GetSelectIdMsg(const VantorBusMsg& msg)
        : VantorBusMsg(msg)
    { }

    // ASCII text up to the first zero byte (QString::fromLatin1 stops there).
    QString versionText() const { return QString::fromLatin1(GetPayload()); }
};
