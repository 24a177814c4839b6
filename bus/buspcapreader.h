#pragma once

#include "buspcaprecord.h"

#include <QString>

class QIODevice;

// Reads a detector-bus capture record by record. Captures come from the
// field, so nothing in the file is trusted: a wrong magic or link type, a
// record that claims more bytes than a capture can hold or than the file has,
// or a record too short for our own header ends the reading with a reason,
// and the records before it stay good.
class BusPcapReader
{
public:
    // Reads the file header from `device`, which must stay open while reading.
    bool open(QIODevice* device);
    // The next record; false at the end of the file or at the first damage.
    bool next(BusPcapRecord* record);
    // Why reading stopped; empty at a clean end.
    QString error() const { return m_error; }
    // Records handed out so far.
    int recordCount() const { return m_records; }

private:
    bool fail(const QString& reason);
    quint32 number32(const char* bytes) const;

    QIODevice* m_device = nullptr;
    bool m_bigEndian = false;
    bool m_nanoseconds = false;
    quint32 m_snapLength = 0;
    int m_records = 0;
    QString m_error;
};
