#include "vantorbusmsgreceiver.h"

#include "vantorbusmsg.h"

#include <QDebug>

#include <algorithm>
#include <cstring>

VantorBusMsgReceiver::VantorBusMsgReceiver(QObject* parent, char ownId)
    : QObject(parent)
    , m_ownId(static_cast<quint8>(ownId))
    , m_handlers {&doIdle, &doWaitingCompleteHeader, &doWaitingBody, &doWaitingChecksum}
{
    m_delivered.reserve(kMaxFrame);
}

VantorBusMsgReceiver::VantorBusMsgReceiver(QObject* parent)
    : VantorBusMsgReceiver(parent, 0)
{
    m_anyDestination = true;
}

// What doIdle does byte by byte: nothing until a first sync byte, then
// nothing until a second.
const quint8* VantorBusMsgReceiver::skipToSync(const quint8* next, const quint8* end)
{
    if (m_size == 0) {
        const auto* sync = static_cast<const quint8*>(std::memchr(next, VantorBusMsg::kSync1, size_t(end - next)));
        if (!sync)
            return end;
        append(VantorBusMsg::kSync1);
        next = sync + 1;
    }
    const auto* sync = static_cast<const quint8*>(std::memchr(next, VantorBusMsg::kSync2, size_t(end - next)));
    if (!sync)
        return end;
    append(VantorBusMsg::kSync2);
    m_state = StateWaitingCompleteHeader;
    return sync + 1;
}

// What doWaitingBody does byte by byte, for as much of the payload as the
// chunk holds.
const quint8* VantorBusMsgReceiver::takePayload(const quint8* next, const quint8* end)
{
    const int missing = m_expectedLength + VantorBusMsg::kHeaderSize - m_size;
    const int taken = int(std::min<ptrdiff_t>(missing, end - next));
    std::memcpy(m_frame.data() + m_size, next, size_t(taken));
    m_size += taken;
    if (taken == missing)
        m_state = StateWaitingChecksum;
    return next + taken;
}

void VantorBusMsgReceiver::giveNewData(const QByteArray& chunk)
{
    const auto* next = reinterpret_cast<const quint8*>(chunk.constData());
    const auto* const end = next + chunk.size();
    while (next != end) {
        switch (m_state) {
        case StateIdle:
            next = skipToSync(next, end);
            break;
        case StateWaitingBody:
            // A port read byte by byte hands over one byte at a time: that
            // byte is taken here, without the call.
            if (end - next == 1 && m_size + 1 < m_expectedLength + VantorBusMsg::kHeaderSize)
                append(*next++);
            else
                next = takePayload(next, end);
            break;
        case StateWaitingCompleteHeader:
            // Source, command, sub-type and the length's low byte cannot be
            // wrong: they skip the handler's checks.
            if (m_size >= 3 && m_size <= 6)
                append(*next++);
            else
                examine(*next++);
            break;
        case StateWaitingChecksum:
            // Nor can the first checksum byte.
            if (m_size + 1 < m_expectedLength + VantorBusMsg::kFrameOverhead)
                append(*next++);
            else
                examine(*next++);
            break;
        }
    }
}

void VantorBusMsgReceiver::examine(quint8 byte)
{
    // After a framing error every byte that followed the bad frame's first
    // sync byte is examined again: on a shared line one corrupt byte or a
    // frame for another node must not cost the good frames behind it. Only
    // the bad frame's own bytes are replayed, so the work stays linear.
    QByteArray again;
    if (step(byte, again))
        return;
    int i = 0;
    while (i < again.size()) {
        QByteArray more;
        if (step(static_cast<quint8>(again.at(i)), more)) {
            ++i;
        } else {
            more.append(again.constData() + i + 1, again.size() - i - 1);
            again.swap(more);
            i = 0;
        }
    }
}

bool VantorBusMsgReceiver::step(quint8 byte, QByteArray& replay)
{
    const int sizeBefore = m_size;
    try {
        m_state = m_handlers[m_state](*this, byte);
        return true;
    } catch (const char* error) {
        qDebug() << "Exception in vantor bus msg receiver state handling:";
        qDebug() << error;
        replay = QByteArray(m_frame.data() + 1, std::max(m_size - 1, 0));
        if (m_size == sizeBefore)
            replay.append(static_cast<char>(byte));
        emit frameRejected(QByteArray(m_frame.data(), std::min(m_size, 1)) + replay, QString::fromLatin1(error));
        handleErrorException();
        return false;
    }
}

VantorBusMsgReceiver::msgStateT VantorBusMsgReceiver::doIdle(VantorBusMsgReceiver& self, quint8 byte)
{
    switch (self.m_size) {
    case 0:
        if (byte == VantorBusMsg::kSync1)
            self.append(byte);
        return StateIdle;
    case 1:
        if (byte != VantorBusMsg::kSync2)
            return StateIdle;
        self.append(byte);
        return StateWaitingCompleteHeader;
    default:
        throw "Received bytes past initial sync header in doIdle";
    }
}

VantorBusMsgReceiver::msgStateT VantorBusMsgReceiver::doWaitingCompleteHeader(VantorBusMsgReceiver& self, quint8 byte)
{
    const int length = self.m_size;
    if (length == 2) {
        if (byte != self.m_ownId && !self.m_anyDestination)
            throw "incoming bus device id does not match expected value.";
        self.append(byte);
        return StateWaitingCompleteHeader;
    }
    if (length >= 3 && length <= 6) {
        self.append(byte);
        return StateWaitingCompleteHeader;
    }
    if (length == 7) {
        const int payloadLength = static_cast<quint8>(self.m_frame[6]) + 256 * byte;
        if (payloadLength > VantorBusMsg::kMaxPayload)
            throw "msg seems to exceed crazy length bounds";
        self.m_expectedLength = static_cast<quint16>(payloadLength);
        self.append(byte);
        return payloadLength != 0 ? StateWaitingBody : StateWaitingChecksum;
    }
    throw "Received bytes outside header in doWaitingCompleteHeader()";
}

VantorBusMsgReceiver::msgStateT VantorBusMsgReceiver::doWaitingBody(VantorBusMsgReceiver& self, quint8 byte)
{
    const int received = self.m_size - VantorBusMsg::kHeaderSize;
    if (received >= self.m_expectedLength)
        throw "doWaitingBody called with bytes past body";
    self.append(byte);
    return received + 1 == self.m_expectedLength ? StateWaitingChecksum : StateWaitingBody;
}

VantorBusMsgReceiver::msgStateT VantorBusMsgReceiver::doWaitingChecksum(VantorBusMsgReceiver& self, quint8 byte)
{
    const int frameLength = self.m_expectedLength + VantorBusMsg::kFrameOverhead;
    if (self.m_size < frameLength)
        self.append(byte);
    if (self.m_size < frameLength)
        return StateWaitingChecksum;
    if (self.m_size > frameLength)
        throw "doWaitingChecksum called with more bytes than total number of msg bytes expected";

    const char* bytes = self.m_frame.data();
    const quint16 sum = VantorBusMsg::checksum(bytes + 2, frameLength - 4);
    const quint16 received = static_cast<quint16>(
        static_cast<quint8>(bytes[frameLength - 2]) | (static_cast<quint8>(bytes[frameLength - 1]) << 8));
    if (sum != received)
        throw "Received Msg Checksum failed";
    self.indicateNewMsgReady();
    return cleanForEnteringIdle(self);
}

VantorBusMsgReceiver::msgStateT VantorBusMsgReceiver::cleanForEnteringIdle(VantorBusMsgReceiver& self)
{
    self.m_size = 0;
    self.m_expectedLength = 0;
    return StateIdle;
}

void VantorBusMsgReceiver::indicateNewMsgReady()
{
    // Resizing within the reserved bytes allocates nothing while no listener
    // holds on to the last frame.
    m_delivered.resize(m_size);
    std::memcpy(m_delivered.data(), m_frame.data(), size_t(m_size));
    emit newMsgReady(m_delivered);
}

void VantorBusMsgReceiver::handleErrorException()
{
    qDebug() << "Current State:";
    qDebug() << m_state;
    qDebug() << QByteArray::fromRawData(m_frame.data(), m_size).toHex();
    m_state = cleanForEnteringIdle(*this);
}
