#pragma once

#include "siminstrument.h"
#include "vantorbusmsg.h"
#include "vantorbusmsgreceiver.h"

#include <QList>

struct SimConfig;

// The simulated instrument with the touch screen's side in memory: requests
// go in as the program would frame them, and what comes back is read through
// the program's own frame receiver.
class SimHarness
{
public:
    explicit SimHarness(const SimConfig& config);

    SimInstrument& instrument() { return m_instrument; }

    // Sends a request and returns the messages that came back at once.
    QList<VantorBusMsg> request(
        quint8 destId, int command, quint8 subType = 0, const QByteArray& payload = QByteArray());
    // Messages received since the last call.
    QList<VantorBusMsg> take();
    // The current system data, as the master answers a request for it.
    QByteArray systemData();
    // Erases `blocks` 64 KiB blocks of a flash node, waits for the erase, and
    // writes them full of records of a pattern, all at once (the node spaces
    // them as the line would). Returns the sum of the node's write answer, or
    // -1 when none came; `sent` is the sum of the bytes written.
    qint64 flashSection(quint8 nodeId, int blocks, quint32* sent);

private:
    SimInstrument m_instrument;
    VantorBusMsgReceiver m_receiver;
    QList<VantorBusMsg> m_received;
};
