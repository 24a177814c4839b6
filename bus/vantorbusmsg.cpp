/*
 * Builds and parses the frame layout: two sync bytes, destination, source, command, sub-type, a
 * two-byte little-endian payload length, the payload and a two-byte checksum. Response classes
 * read the payload through byteAt and littleEndianAt.
 */
#include "vantorbusmsg.h"

VantorBusMsg::VantorBusMsg(VantorBusMsgType type, char destId, char subType, const QByteArray& payload)
    : m_type(type)
    , m_destId(static_cast<quint8>(destId))
    , m_subType(static_cast<quint8>(subType))
    , m_payload(payload)
{ }

VantorBusMsg::VantorBusMsg(const QByteArray& frame)
{
    const int size = frame.size();
    auto at = [&frame](int i) { return static_cast<quint8>(frame.at(i)); };
    // Each field is read only if the frame reaches it, so a short frame leaves the defaults of 0
    // and MsgStatusRequest.
    if (size > 2)
        m_destId = at(2);
    if (size > 3)
        m_sourceId = at(3);
    if (size > 4)
        m_type = static_cast<VantorBusMsgType>(at(4));
    if (size > 5)
        m_subType = at(5);
    int length = 0;
    if (size > 6)
        length = at(6);
    // Length bytes 0x0A and 0x01 give 10 + 256 = 266.
    if (size > 7)
        length += at(7) * 256;
    if (size > kHeaderSize)
        m_payload = frame.mid(kHeaderSize, length);
}

QByteArray VantorBusMsg::serialize() const
{
    const int length = m_payload.size();
    QByteArray frame;
    frame.reserve(length + kFrameOverhead);
    frame.append(static_cast<char>(kSync1));
    frame.append(static_cast<char>(kSync2));
    frame.append(static_cast<char>(m_destId));
    // Every frame the program builds is its own: the touch screen is the source.
    frame.append(static_cast<char>(NodeTouchScreen));
    frame.append(static_cast<char>(m_type & 0xFF));
    frame.append(static_cast<char>(m_subType));
    frame.append(static_cast<char>(length & 0xFF));
    frame.append(static_cast<char>((length >> 8) & 0xFF));
    frame.append(m_payload);
    // The checksum covers everything after the sync bytes, 8 + length - 2 bytes: 6 for an empty
    // payload, the same span the receiver checks.
    const quint16 sum = checksum(frame.constData() + 2, frame.size() - 2);
    frame.append(static_cast<char>(sum & 0xFF));
    frame.append(static_cast<char>(sum >> 8));
    return frame;
}

quint16 VantorBusMsg::checksum(const char* bytes, int count)
{
    // Summed wide in four independent sums and cut to 16 bits once: the same
    // sum, at a fraction of the steps per byte.
    const auto* b = reinterpret_cast<const quint8*>(bytes);
    unsigned sums[4] = {};
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        sums[0] += b[i];
        sums[1] += b[i + 1];
        sums[2] += b[i + 2];
        sums[3] += b[i + 3];
    }
    for (; i < count; ++i)
        sums[0] += b[i];
    // Truncating the total once equals summing modulo 65536 throughout.
    return static_cast<quint16>(sums[0] + sums[1] + sums[2] + sums[3]);
}

quint8 VantorBusMsg::byteAt(int index) const
{
    if (index < 0 || index >= m_payload.size())
        return 0;
    return static_cast<quint8>(m_payload.at(index));
}

quint32 VantorBusMsg::littleEndianAt(int index, int count) const
{
    quint32 value = 0;
    // The loop runs from the highest byte down: 0x34, 0x12 with a count of 2 give 0x1234.
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | byteAt(index + i);
    return value;
}
