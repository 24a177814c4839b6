/*
 * Cuts a received byte stream into frames of the shared bus and encodes outgoing ones. A frame
 * starts with the sync bytes 0x82 0x8A, holds the destination at offset 2, the source at 3 and a
 * little-endian payload length at 6, and ends with a little-endian checksum over every byte from
 * the destination up to the checksum.
 */
#include "simframecodec.h"

#include "vantorbusmsg.h"

namespace {
constexpr int kDestOffset = 2;
constexpr int kSourceOffset = 3;
constexpr int kLengthOffset = 6;

int frameLength(const QByteArray& buffer)
{
    // Low byte first: bytes 0x10 0x01 give 16 + 256 = 272, plus the fixed overhead.
    const int length
        = static_cast<quint8>(buffer.at(kLengthOffset)) + 256 * static_cast<quint8>(buffer.at(kLengthOffset + 1));
    return length + VantorBusMsg::kFrameOverhead;
}

quint16 storedChecksum(const QByteArray& frame)
{
    const int last = frame.size() - 1;
    return static_cast<quint16>(static_cast<quint8>(frame.at(last - 1)) + 256 * static_cast<quint8>(frame.at(last)));
}

void appendChecksum(QByteArray& frame)
{
    const quint16 sum = VantorBusMsg::checksum(frame.constData() + kDestOffset, frame.size() - kDestOffset);
    frame.append(static_cast<char>(sum & 0xFF));
    frame.append(static_cast<char>(sum >> 8));
}
} // namespace

SimFrameCodec::SimFrameCodec(const QSet<quint8>& acceptedIds)
    : m_acceptedIds(acceptedIds)
{ }

QList<QByteArray> SimFrameCodec::feed(const QByteArray& bytes)
{
    m_buffer.append(bytes);
    QList<QByteArray> frames;
    while (true) {
        const int sync = m_buffer.indexOf(QByteArray("\x82\x8A", 2));
        if (sync < 0) {
            // A lone first sync byte at the end may be completed by the next chunk.
            discard(m_buffer.endsWith('\x82') ? m_buffer.size() - 1 : m_buffer.size());
            break;
        }
        discard(sync);
        if (m_buffer.size() < VantorBusMsg::kHeaderSize)
            break;
        if (!startsFrame()) {
            // Only the first sync byte is skipped, so a real frame starting inside the rejected
            // bytes is still found on the next pass.
            discard(1);
            continue;
        }
        const int length = frameLength(m_buffer);
        if (m_buffer.size() < length)
            break;
        const QByteArray frame = m_buffer.left(length);
        // length - 4 leaves out the two sync bytes and the two checksum bytes.
        if (storedChecksum(frame) != VantorBusMsg::checksum(frame.constData() + kDestOffset, length - 4)) {
            discard(1);
            continue;
        }
        frames.append(frame);
        m_buffer.remove(0, length);
    }
    return frames;
}

QList<QByteArray> SimFrameCodec::dropPartialFrame()
{
    if (m_buffer.isEmpty())
        return {};
    discard(1);
    return feed(QByteArray());
}

bool SimFrameCodec::startsFrame() const
{
    const quint8 dest = static_cast<quint8>(m_buffer.at(kDestOffset));
    return m_acceptedIds.contains(dest)
        && frameLength(m_buffer) <= VantorBusMsg::kMaxPayload + VantorBusMsg::kFrameOverhead;
}

void SimFrameCodec::discard(int count)
{
    m_buffer.remove(0, count);
    m_discarded += count;
}

QByteArray SimFrameCodec::encode(const VantorBusMsg& msg, quint8 sourceId)
{
    QByteArray frame = msg.serialize();
    frame[kSourceOffset] = static_cast<char>(sourceId);
    // The checksum serialize wrote no longer matches once the source byte is changed, so it is
    // recomputed.
    frame.chop(2);
    appendChecksum(frame);
    return frame;
}
