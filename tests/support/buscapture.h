#pragma once

#include "memorybusport.h"
#include "vantorbusmsg.h"

#include <QList>

// Puts the process-wide bus on a line in memory, so that a test sees every
// frame the code under test sends and can hand it received messages.
class BusCapture
{
public:
    BusCapture();

    // Messages written since the last clear(), parsed back from their frames.
    QList<VantorBusMsg> sent() const;
    QList<VantorBusMsg> sentOfType(int command) const;
    void clear();
    // Delivers `msg` as if a node had sent it to us.
    void deliver(const VantorBusMsg& msg, quint8 sourceId = 72);
    MemoryBusPort* port() const { return m_port; }

    // The frame `msg` would be on the line coming from `sourceId` to `destId`.
    static QByteArray frameFrom(const VantorBusMsg& msg, quint8 sourceId, quint8 destId = 69);

private:
    MemoryBusPort* m_port;
};
