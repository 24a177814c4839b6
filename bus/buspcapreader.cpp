/*
 * Parses a detector-bus capture in two stages. open reads and checks the 24-byte file header,
 * noting its byte order, stamp resolution and snap length. Each next call then reads one 16-byte
 * record header and its data, checks them against those settings and the frame header, and fills a
 * BusPcapRecord. The first failure stores its reason through fail, and from then on next returns
 * false. number32 reads every header field in the byte order open chose.
 */
#include "buspcapreader.h"

#include "buspcapformat.h"

#include <QIODevice>
#include <QtEndian>

bool BusPcapReader::open(QIODevice* device)
{
    using namespace BusPcapFormat;
    m_device = device;
    m_records = 0;
    m_error.clear();
    const QByteArray header = device->read(kFileHeaderSize);
    if (header.size() < kFileHeaderSize)
        return fail(QStringLiteral("not a capture: %1 bytes, shorter than a pcap file header").arg(header.size()));
    const quint32 magic = qFromLittleEndian<quint32>(header.constData());
    // A capture written on a big-endian machine holds its numbers that way.
    m_bigEndian = magic == qbswap(kMagic) || magic == qbswap(kMagicNanoseconds);
    const quint32 ownMagic = number32(header.constData());
    if (ownMagic != kMagic && ownMagic != kMagicNanoseconds)
        return fail(QStringLiteral("not a pcap file (magic %1)").arg(magic, 8, 16, QLatin1Char('0')));
    m_nanoseconds = ownMagic == kMagicNanoseconds;
    m_snapLength = number32(header.constData() + 16);
    // The upper four bits of this field are masked off, so only the lower bits must equal 147.
    const quint32 linkType = number32(header.constData() + 20) & 0x0fffffff;
    if (linkType != kLinkTypeUser0)
        return fail(
            QStringLiteral("link type %1 is not a detector-bus capture (%2)").arg(linkType).arg(kLinkTypeUser0));
    return true;
}

bool BusPcapReader::next(BusPcapRecord* record)
{
    using namespace BusPcapFormat;
    if (!m_device || !m_error.isEmpty())
        return false;
    const QByteArray header = m_device->read(kRecordHeaderSize);
    // No bytes at all is the clean end of the file and leaves the error empty; a partial header
    // counts as damage.
    if (header.isEmpty())
        return false;
    if (header.size() < kRecordHeaderSize)
        return fail(QStringLiteral("record %1: header cut short").arg(m_records + 1));
    const quint32 seconds = number32(header.constData());
    const quint32 fraction = number32(header.constData() + 4);
    const quint32 length = number32(header.constData() + 8);
    // A snap length of 0 sets no limit of its own, so only 65535 applies.
    const quint32 limit = m_snapLength > 0 ? qMin(m_snapLength, kMaxRecordSize) : kMaxRecordSize;
    if (length > limit)
        return fail(
            QStringLiteral("record %1 claims %2 bytes, more than a capture holds").arg(m_records + 1).arg(length));
    if (length < quint32(kFrameHeaderSize))
        return fail(
            QStringLiteral("record %1: %2 bytes, too short for its frame header").arg(m_records + 1).arg(length));
    const QByteArray data = m_device->read(length);
    if (data.size() < int(length))
        return fail(
            QStringLiteral("record %1 cut short: %2 of %3 bytes").arg(m_records + 1).arg(data.size()).arg(length));
    if (quint8(data.at(0)) != kFrameHeaderVersion)
        return fail(
            QStringLiteral("record %1: frame header version %2 unknown").arg(m_records + 1).arg(quint8(data.at(0))));

    const quint8 origin = quint8(data.at(1));
    if (origin > quint8(BusPcapOrigin::SecondDevice))
        return fail(QStringLiteral("record %1: origin %2 unknown").arg(m_records + 1).arg(origin));
    // Example: with nanosecond stamps, 3 s and a fraction of 1,500,000 give 3,001,500
    // microseconds.
    record->microseconds = qint64(seconds) * 1000000 + (m_nanoseconds ? fraction / 1000 : fraction);
    record->origin = BusPcapOrigin(origin);
    record->bad = (quint8(data.at(2)) & kFlagBad) != 0;
    record->bytes = data.mid(kFrameHeaderSize);
    ++m_records;
    return true;
}

bool BusPcapReader::fail(const QString& reason)
{
    m_error = reason;
    return false;
}

quint32 BusPcapReader::number32(const char* bytes) const
{
    return m_bigEndian ? qFromBigEndian<quint32>(bytes) : qFromLittleEndian<quint32>(bytes);
}
