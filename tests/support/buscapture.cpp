/*
 * Puts the process-wide bus over a single in-memory port shared by every BusCapture. A capture
 * reads back the frames the bus wrote, injects frames as if a node had sent them, and builds such
 * frames with rewritten ids and checksum.
 */
#include "buscapture.h"

#include "vantorbus.h"

namespace {
MemoryBusPort* sharedPort()
{
    // The lambda runs once per process, so the bus is created over one port only. Every later
    // BusCapture reuses it.
    static MemoryBusPort* port = [] {
        auto* created = new MemoryBusPort;
        VantorBus::CreateOver(created);
        return created;
    }();
    return port;
}
} // namespace

BusCapture::BusCapture()
    : m_port(sharedPort())
{
    // All instances share one port, so clearing here keeps a new capture from seeing frames from
    // earlier tests.
    clear();
}

QList<VantorBusMsg> BusCapture::sent() const
{
    QList<VantorBusMsg> messages;
    // Each write is recorded as one frame and parsed back as one message.
    for (const QByteArray& frame : m_port->written)
        messages.append(VantorBusMsg(frame));
    return messages;
}

QList<VantorBusMsg> BusCapture::sentOfType(int command) const
{
    QList<VantorBusMsg> messages;
    for (const VantorBusMsg& msg : sent()) {
        if (msg.GetMsgType() == command)
            messages.append(msg);
    }
    return messages;
}

void BusCapture::clear()
{
    m_port->written.clear();
}

void BusCapture::deliver(const VantorBusMsg& msg, quint8 sourceId)
{
    m_port->receive(frameFrom(msg, sourceId));
}

QByteArray BusCapture::frameFrom(const VantorBusMsg& msg, quint8 sourceId, quint8 destId)
{
    // Frames we send carry our own id as source: rewrite it and the checksum.
    QByteArray frame = msg.serialize();
    // Byte 2 carries the destination and byte 3 the source.
    frame[2] = static_cast<char>(destId);
    frame[3] = static_cast<char>(sourceId);
    // The checksum covers bytes from offset 2 up to the two checksum bytes, and is stored low byte
    // first. For a 10-byte frame it sums bytes 2 to 7.
    const quint16 sum = VantorBusMsg::checksum(frame.constData() + 2, frame.size() - 4);
    frame[frame.size() - 2] = static_cast<char>(sum & 0xFF);
    frame[frame.size() - 1] = static_cast<char>(sum >> 8);
    return frame;
}
