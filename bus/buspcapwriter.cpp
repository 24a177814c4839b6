/*
 * Builds a little-endian pcap stream of detector-bus frames. open creates the parent directories,
 * truncates the file and writes the fixed header from fileHeader; each write then encodes one
 * record and flushes it. A failed write or flush closes the file, so isOpen turns false and every
 * later write returns false without touching the disk. fileHeader and encode are static and touch
 * no file.
 */
#include "buspcapwriter.h"

#include "buspcapformat.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

namespace {
void appendLittleEndian32(QByteArray& bytes, quint32 value)
{
    char le[4];
    qToLittleEndian(value, le);
    bytes.append(le, 4);
}

void appendLittleEndian16(QByteArray& bytes, quint16 value)
{
    char le[2];
    qToLittleEndian(value, le);
    bytes.append(le, 2);
}
} // namespace

bool BusPcapWriter::open(const QString& path, QString* error)
{
    // The result is not checked; if the directory cannot be made, the open below fails and reports
    // why.
    QDir().mkpath(QFileInfo(path).absolutePath());
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, m_file.errorString());
        return false;
    }
    const QByteArray header = fileHeader();
    if (m_file.write(header) != header.size() || !m_file.flush()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, m_file.errorString());
        m_file.close();
        return false;
    }
    return true;
}

bool BusPcapWriter::write(const BusPcapRecord& record)
{
    if (!m_file.isOpen())
        return false;
    const QByteArray bytes = encode(record);
    if (m_file.write(bytes) == bytes.size() && m_file.flush())
        return true;
    m_file.close();
    return false;
}

QByteArray BusPcapWriter::fileHeader()
{
    using namespace BusPcapFormat;
    QByteArray header;
    header.reserve(kFileHeaderSize);
    appendLittleEndian32(header, kMagic);
    appendLittleEndian16(header, kVersionMajor);
    appendLittleEndian16(header, kVersionMinor);
    appendLittleEndian32(header, 0); // stamps are UTC
    appendLittleEndian32(header, 0); // accuracy of the stamps: not stated
    // The snap length; BusPcapReader caps each record's length with it.
    appendLittleEndian32(header, kMaxRecordSize);
    appendLittleEndian32(header, kLinkTypeUser0);
    return header;
}

QByteArray BusPcapWriter::encode(const BusPcapRecord& record)
{
    using namespace BusPcapFormat;
    // A frame is never near the limit; anything longer is cut, as pcap does.
    const int frameBytes = qMin(record.bytes.size(), int(kMaxRecordSize) - kFrameHeaderSize);
    const quint32 length = quint32(kFrameHeaderSize + frameBytes);
    // A negative stamp is written as 0. Example: 2,500,001 microseconds become 2 seconds and 1
    // microsecond.
    const qint64 microseconds = qMax<qint64>(record.microseconds, 0);
    QByteArray bytes;
    bytes.reserve(kRecordHeaderSize + int(length));
    appendLittleEndian32(bytes, quint32(microseconds / 1000000));
    appendLittleEndian32(bytes, quint32(microseconds % 1000000));
    appendLittleEndian32(bytes, length);
    // The original length, which is the whole frame plus its header, even when the captured bytes
    // were cut above.
    appendLittleEndian32(bytes, quint32(kFrameHeaderSize + record.bytes.size()));
    bytes.append(char(kFrameHeaderVersion));
    bytes.append(char(record.origin));
    bytes.append(char(record.bad ? kFlagBad : 0));
    bytes.append('\0');
    bytes.append(record.bytes.constData(), frameBytes);
    return bytes;
}
