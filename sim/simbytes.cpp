/*
 * Writes and reads unsigned numbers of one to four bytes, lowest byte first. The readers go
 * through byteAt, so an offset outside the array reads as zero instead of failing.
 */
#include "simbytes.h"

void SimBytes::appendLittleEndian(QByteArray& bytes, quint32 value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

QByteArray SimBytes::littleEndian(quint32 value, int width)
{
    QByteArray bytes;
    appendLittleEndian(bytes, value, width);
    return bytes;
}

quint32 SimBytes::readLittleEndian(const QByteArray& bytes, int offset, int width)
{
    quint32 value = 0;
    // Walks from the highest byte down and shifts each one in: the bytes 34 12 read as 0x1234.
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | byteAt(bytes, offset + i);
    return value;
}

quint8 SimBytes::byteAt(const QByteArray& bytes, int offset)
{
    return offset >= 0 && offset < bytes.size() ? static_cast<quint8>(bytes.at(offset)) : 0;
}
