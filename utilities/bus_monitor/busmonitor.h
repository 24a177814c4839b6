#pragma once

#include "busmonitorfilter.h"
#include "buspcaprecord.h"
#include "buspcapwriter.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

class QSerialPort;
class VantorBusMsgReceiver;

// Listens on one or two serial lines (one per direction of a tapped line)
// without ever writing to them, and prints every frame it hears, good or bad,
// one line each; optionally keeps them in a pcap capture.
class BusMonitor : public QObject
{
    Q_OBJECT
public:
    struct Settings
    {
        QStringList devices;
        qint32 baudRate = 921600;
        QString pcapPath;
        BusMonitorFilter filter;
        int maxFrames = 0; // 0: no limit
    };

    explicit BusMonitor(const Settings& settings, QObject* parent = nullptr);
    ~BusMonitor() override;

    // Opens every device read-only and the capture; false, with the reason in
    // `error`, when one of them cannot be opened.
    bool start(QString* error);

signals:
    // The run is over: the frame limit reached or a line gone (end of input).
    void finished(int exitCode);

private:
    struct Line;

    void onReadyRead(Line& line);
    void onFrame(const Line& line, const QByteArray& frame);
    void onRejected(const Line& line, const QByteArray& bytes, const QString& reason);
    void print(const Line& line, const QString& text);
    void capture(const Line& line, const QByteArray& bytes, bool bad);
    void countFrame();

    Settings m_settings;
    std::vector<std::unique_ptr<Line>> m_lines;
    BusPcapWriter m_pcap;
    QElapsedTimer m_clock;
    qint64 m_startMicroseconds = 0;
    int m_frames = 0;
    bool m_finished = false;
};
