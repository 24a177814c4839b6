#pragma once

#include "buspcapwriter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QObject>

// One line per frame on the bus, in both directions, decoded with the class
// names of the message catalogue; to a file, to standard output, or both.
class SimBusLog : public QObject
{
    Q_OBJECT
public:
    explicit SimBusLog(bool toStandardOutput, QObject* parent = nullptr);

    // Also writes to the file at `path`, started afresh; false if it cannot be opened.
    bool openFile(const QString& path);
    // Also keeps every frame in a pcap capture at `path`, for Wireshark and
    // for replay; false, with the reason in `error`, if it cannot be written.
    bool openCapture(const QString& path, QString* error);

    // "69 TSC -> 72 MST  SetVolumeMsg  cmd 62 sub 0 len 1 : 85"
    static QString describe(const QByteArray& frame);
    // The catalogue's class of a command; requests and answers that share a
    // code have different classes, command 82 differs by destination, and an
    // answer is named only when it comes from a node that sends it.
    static QString className(int command, quint8 sourceId, quint8 destinationId);

public slots:
    void logReceived(const QByteArray& frame);
    void logSent(const QByteArray& frame);
    void logNote(const QString& text);

private:
    void writeLine(const QString& direction, const QString& text);
    void capture(const QByteArray& frame, BusPcapOrigin origin);

    QFile m_file;
    bool m_toStandardOutput;
    QElapsedTimer m_clock;
    BusPcapWriter m_capture;
    qint64 m_startMicroseconds = 0;
};
