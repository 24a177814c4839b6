#pragma once

#include "vantorbusmsgtype.h"

#include <QByteArray>
#include <QMetaType>

// One detector-bus frame as a value: command, destination, sub-type, source
// (received frames only) and payload. Every request and response class derives
// from it and adds no data: a listener reads a received message by building
// its response class from it (a cheap copy; the payload is shared).
class VantorBusMsg
{
public:
    static constexpr int kHeaderSize = 8;
    static constexpr int kFrameOverhead = 10;
    static constexpr int kMaxPayload = 266;
    static constexpr quint8 kSync1 = 0x82;
    static constexpr quint8 kSync2 = 0x8A;

    VantorBusMsg() = default;
    VantorBusMsg(VantorBusMsgType type, char destId, char subType, const QByteArray& payload);
    // Parses one complete frame as the receiver delivers it (checksum not checked
    // again); fields beyond the end of the bytes read as 0.
    explicit VantorBusMsg(const QByteArray& frame);

    // Virtual only so that a message is never half-destroyed through a base pointer.
    virtual ~VantorBusMsg() = default;
    VantorBusMsg(const VantorBusMsg&) = default;
    VantorBusMsg& operator=(const VantorBusMsg&) = default;

    virtual QByteArray serialize() const;

    VantorBusMsgType GetMsgType() const { return m_type; }
    quint8 GetDestId() const { return m_destId; }
    quint8 GetSubType() const { return m_subType; }
    quint8 GetSourceId() const { return m_sourceId; }
    const QByteArray& GetPayload() const { return m_payload; }

    // Sum of the frame bytes from the destination to the last payload byte,
    // kept to 16 bits.
    static quint16 checksum(const char* bytes, int count);

protected:
    // Reading rule of every response accessor: a byte past the payload reads 0.
    quint8 byteAt(int index) const;
    // Little-endian number of `count` bytes from `index`; missing bytes count 0.
    quint32 littleEndianAt(int index, int count) const;

    QByteArray& payload() { return m_payload; }

private:
    VantorBusMsgType m_type = MsgStatusRequest;
    quint8 m_destId = 0;
    quint8 m_subType = 0;
    quint8 m_sourceId = 0;
    QByteArray m_payload;
};

Q_DECLARE_METATYPE(VantorBusMsg)
