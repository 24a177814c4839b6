#pragma once

#include "buspcaprecord.h"

#include <QFile>
#include <QString>

// Writes detector-bus frames to a pcap file that Wireshark opens with our
// dissector. Every record is flushed as it is written, so that a capture of a
// run that ends abruptly still holds every frame up to the end.
class BusPcapWriter
{
public:
    // Starts the file afresh; false, with the reason in `error`, if it cannot.
    bool open(const QString& path, QString* error);
    bool isOpen() const { return m_file.isOpen(); }
    // False once the file cannot take more (disk full, file gone).
    bool write(const BusPcapRecord& record);

    static QByteArray fileHeader();
    static QByteArray encode(const BusPcapRecord& record);

private:
    QFile m_file;
};
