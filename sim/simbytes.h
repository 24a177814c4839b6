#pragma once

#include <QByteArray>

// Little-endian numbers in payloads, the byte order of the whole bus.
class SimBytes
{
public:
    static void appendLittleEndian(QByteArray& bytes, quint32 value, int width);
    static QByteArray littleEndian(quint32 value, int width);
    // A byte past the end reads as 0, as on the touch screen's side.
    static quint32 readLittleEndian(const QByteArray& bytes, int offset, int width);
    static quint8 byteAt(const QByteArray& bytes, int offset);
};
