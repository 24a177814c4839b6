/*
 * Watches one or more serial lines, each feeding its own VantorBusMsgReceiver. A whole frame that
 * passes the filter, and every rejected byte run, is written to the capture if one is open,
 * printed with the seconds since start, and counted. m_finished is the shared stop flag: it is set
 * when maxFrames is reached or a port reports end of input, after which frames are dropped.
 * Because both paths check it first, finished(0) is emitted at most once. start() sets up the
 * clock, the ports and the capture before any data flows.
 */
#include "busmonitor.h"

#include "busframetext.h"
#include "vantorbusmsg.h"
#include "vantorbusmsgreceiver.h"

#include <QDateTime>
#include <QSerialPort>

#include <cstdio>

// One device: its port, and a receiver of its own, since each line's bytes
// make their own frames.
struct BusMonitor::Line
{
    QSerialPort port;
    // No parent: the receiver lives and dies with its Line.
    VantorBusMsgReceiver receiver {nullptr};
    BusPcapOrigin origin = BusPcapOrigin::FirstDevice;
    QString label;
};

namespace {
QString openError(const QSerialPort& port)
{
    switch (port.error()) {
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("no such device");
    case QSerialPort::PermissionError:
        return QStringLiteral("busy (opened by another program) or not permitted: %1").arg(port.errorString());
    default:
        return port.errorString();
    }
}
} // namespace

BusMonitor::BusMonitor(const Settings& settings, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
{ }

BusMonitor::~BusMonitor() = default;

bool BusMonitor::start(QString* error)
{
    m_clock.start();
    // Capture stamps are wall-clock times; the printed times count from the start.
    m_startMicroseconds = QDateTime::currentMSecsSinceEpoch() * 1000;
    for (int i = 0; i < m_settings.devices.size(); ++i) {
        // Each Line is held by a unique_ptr, so its address stays fixed as m_lines grows; the
        // lambdas below capture that raw pointer.
        auto line = std::make_unique<Line>();
        // The first device is FirstDevice and every later one SecondDevice.
        line->origin = i == 0 ? BusPcapOrigin::FirstDevice : BusPcapOrigin::SecondDevice;
        // Lines get a "[1] " style prefix only when more than one device is watched.
        line->label = m_settings.devices.size() > 1 ? QStringLiteral("[%1] ").arg(i + 1) : QString();
        QSerialPort& port = line->port;
        port.setPortName(m_settings.devices.at(i));
        port.setBaudRate(m_settings.baudRate);
        port.setDataBits(QSerialPort::Data8);
        port.setParity(QSerialPort::NoParity);
        port.setStopBits(QSerialPort::OneStop);
        port.setFlowControl(QSerialPort::NoFlowControl);
        // error must not be null. The failing Line is destroyed here, while lines opened before it
        // stay in m_lines.
        if (!port.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot open %1: %2").arg(m_settings.devices.at(i), openError(port));
            return false;
        }
        Line* raw = line.get();
        connect(&port, &QSerialPort::readyRead, this, [this, raw] { onReadyRead(*raw); });
        connect(&port, &QSerialPort::errorOccurred, this, [this, raw](QSerialPort::SerialPortError portError) {
            // A pseudo-terminal whose far end closed, or an adapter pulled out.
            if ((portError == QSerialPort::ResourceError || portError == QSerialPort::ReadError) && !m_finished) {
                std::fprintf(stderr, "bus_monitor: %s: end of input (%s)\n", qPrintable(raw->port.portName()),
                    qPrintable(raw->port.errorString()));
                m_finished = true;
                emit finished(0);
            }
        });
        connect(&line->receiver, &VantorBusMsgReceiver::newMsgReady, this,
            [this, raw](const QByteArray& frame) { onFrame(*raw, frame); });
        connect(&line->receiver, &VantorBusMsgReceiver::frameRejected, this,
            [this, raw](const QByteArray& bytes, const QString& reason) { onRejected(*raw, bytes, reason); });
        m_lines.push_back(std::move(line));
    }
    // The capture file is opened only after every port is open; an empty path means no capture.
    if (!m_settings.pcapPath.isEmpty() && !m_pcap.open(m_settings.pcapPath, error))
        return false;
    return true;
}

void BusMonitor::onReadyRead(Line& line)
{
    // Hands over all bytes available; the receiver builds frames from them and emits newMsgReady
    // or frameRejected.
    line.receiver.giveNewData(line.port.read(line.port.bytesAvailable()));
}

void BusMonitor::onFrame(const Line& line, const QByteArray& frame)
{
    // The filter sees the parsed message; a frame it refuses is neither captured, printed nor
    // counted.
    if (m_finished || !m_settings.filter.accepts(VantorBusMsg(frame)))
        return;
    capture(line, frame, false);
    print(line, BusFrameText::describe(frame));
    countFrame();
}

// Never filtered: a bad frame's nodes and command cannot be trusted.
void BusMonitor::onRejected(const Line& line, const QByteArray& bytes, const QString& reason)
{
    if (m_finished)
        return;
    capture(line, bytes, true);
    print(line, BusFrameText::describeBad(bytes, reason));
    countFrame();
}

void BusMonitor::print(const Line& line, const QString& text)
{
    // Seconds since start, six decimals, right-aligned in 10 columns, then the line's label.
    const QByteArray bytes
        = QStringLiteral("%1 %2%3\n").arg(m_clock.nsecsElapsed() / 1e9, 10, 'f', 6).arg(line.label, text).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void BusMonitor::capture(const Line& line, const QByteArray& bytes, bool bad)
{
    if (!m_pcap.isOpen())
        return;
    BusPcapRecord record;
    // Wall-clock start time plus monotonic elapsed time, so the stamps keep their spacing even if
    // the system clock changes while monitoring.
    record.microseconds = m_startMicroseconds + m_clock.nsecsElapsed() / 1000;
    record.origin = line.origin;
    record.bad = bad;
    record.bytes = bytes;
    // A failed write prints a message each time; printing and counting go on.
    if (!m_pcap.write(record))
        std::fprintf(stderr, "bus_monitor: the capture %s cannot take more frames; it ends here\n",
            qPrintable(m_settings.pcapPath));
}

void BusMonitor::countFrame()
{
    ++m_frames;
    // A maxFrames of zero or less means no limit; rejected frames count toward it too.
    if (m_settings.maxFrames > 0 && m_frames >= m_settings.maxFrames) {
        m_finished = true;
        emit finished(0);
    }
}
