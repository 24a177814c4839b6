/*
 * Writes one text line per bus frame or note, stamped with the seconds since the log was created,
 * to a file, to stdout or to both. It can also record each frame into a capture file. A frame's
 * line gives the source and destination nodes, the message's class, and its command, sub-type,
 * length and hex payload. Received frames come from the touch screen; sent ones go to it.
 */
#include "simbuslog.h"

#include "vantorbusmsg.h"
#include "vantorbusmsgtype.h"
#include "vantorbusvocabulary.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <iterator>

namespace {
const char* const kNodeNames[] = {"TSC", "BBM", "KEY", "MST", "?", "HEAD", "RAD"};
constexpr int kFirstNodeId = 69;
// Long payloads (spectrum slices, ambient sweeps) are cut in the log.
constexpr int kLoggedPayloadBytes = 64;

QString nodeName(quint8 id)
{
    // Ids are counted from kFirstNodeId, so that id maps to the first name in the table; an id
    // below it or past the table's end gives ?.
    const int index = id - kFirstNodeId;
    return index >= 0 && index < int(std::size(kNodeNames)) ? QString::fromLatin1(kNodeNames[index])
                                                            : QStringLiteral("?");
}

QString payloadText(const QByteArray& payload)
{
    // Example: a 100-byte payload shows its first 64 bytes in hex, followed by ... (+36).
    QString text = QString::fromLatin1(payload.left(kLoggedPayloadBytes).toHex(' '));
    if (payload.size() > kLoggedPayloadBytes)
        text += QStringLiteral(" ... (+%1)").arg(payload.size() - kLoggedPayloadBytes);
    return text;
}
// What reaches the touch screen without a catalogue class of its own.
QString unnamedAnswer(int command, quint8 sourceId)
{
    const VantorBusVocabulary::Word* word = VantorBusVocabulary::find(command);
    if (word && VantorBusVocabulary::isSentBy(*word, sourceId)) {
        if (word->delivery == VantorBusDelivery::Acknowledgement)
            return QStringLiteral("(acknowledgement)");
        if (word->delivery == VantorBusDelivery::TransmitControl)
            return QStringLiteral("(transmit control)");
    }
    // The diagnostics take anything else from the keypad controller as its
    // answer to their vibration request, which has no class.
    return sourceId == NodeKeypad ? QStringLiteral("(keypad answer)") : QStringLiteral("(unknown)");
}
} // namespace

SimBusLog::SimBusLog(bool toStandardOutput, QObject* parent)
    : QObject(parent)
    , m_toStandardOutput(toStandardOutput)
{
    m_clock.start();
    // The wall-clock start in microseconds. Capture timestamps add the monotonic elapsed time to
    // it, so they keep increasing even if the system clock is changed.
    m_startMicroseconds = QDateTime::currentMSecsSinceEpoch() * 1000;
}

bool SimBusLog::openFile(const QString& path)
{
    // Creates the file's directory first. Truncate makes each run start with an empty log.
    QDir().mkpath(QFileInfo(path).absolutePath());
    m_file.setFileName(path);
    return m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
}

bool SimBusLog::openCapture(const QString& path, QString* error)
{
    return m_capture.open(path, error);
}

QString SimBusLog::className(int command, quint8 sourceId, quint8 destinationId)
{
    // A class name from the catalogue wins. Failing that, only frames to the touch screen get a
    // guessed label; everything else is unknown.
    if (const char* name = VantorBusVocabulary::className(command, sourceId, destinationId))
        return QString::fromLatin1(name);
    if (destinationId == NodeTouchScreen)
        return unnamedAnswer(command, sourceId);
    return QStringLiteral("(unknown)");
}

QString SimBusLog::describe(const QByteArray& frame)
{
    const VantorBusMsg msg(frame);
    // Negative field widths pad on the right, so the node names and class names line up in
    // columns; the numbers are right-aligned in three places.
    return QStringLiteral("%1 %2 -> %3 %4  %5  cmd %6 sub %7 len %8 : %9")
        .arg(msg.GetSourceId())
        .arg(nodeName(msg.GetSourceId()), -4)
        .arg(msg.GetDestId())
        .arg(nodeName(msg.GetDestId()), -4)
        .arg(className(msg.GetMsgType(), msg.GetSourceId(), msg.GetDestId()), -28)
        .arg(msg.GetMsgType(), 3)
        .arg(msg.GetSubType(), 3)
        .arg(msg.GetPayload().size(), 3)
        .arg(payloadText(msg.GetPayload()));
}

void SimBusLog::logReceived(const QByteArray& frame)
{
    writeLine(QStringLiteral("in "), describe(frame));
    capture(frame, BusPcapOrigin::FromTouchScreen);
}

void SimBusLog::logSent(const QByteArray& frame)
{
    writeLine(QStringLiteral("out"), describe(frame));
    capture(frame, BusPcapOrigin::ToTouchScreen);
}

void SimBusLog::logNote(const QString& text)
{
    writeLine(QStringLiteral("---"), text);
}

void SimBusLog::writeLine(const QString& direction, const QString& text)
{
    // Elapsed seconds with millisecond precision, padded to nine characters, followed by the
    // direction marker and the text.
    const QString line = QStringLiteral("%1 %2 %3\n").arg(m_clock.elapsed() / 1000.0, 9, 'f', 3).arg(direction, text);
    const QByteArray bytes = line.toLocal8Bit();
    if (m_file.isOpen()) {
        m_file.write(bytes);
        // Flushed after every line so the file is complete up to the last frame, even if the
        // process is killed.
        m_file.flush();
    }
    if (m_toStandardOutput) {
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
        std::fflush(stdout);
    }
}

void SimBusLog::capture(const QByteArray& frame, BusPcapOrigin origin)
{
    if (!m_capture.isOpen())
        return;
    BusPcapRecord record;
    // The same wall-clock base plus nanoseconds elapsed divided down to microseconds, so the
    // records are in order and close to real time.
    record.microseconds = m_startMicroseconds + m_clock.nsecsElapsed() / 1000;
    record.origin = origin;
    record.bytes = frame;
    if (!m_capture.write(record))
        logNote(QStringLiteral("the capture cannot take more frames; it ends here"));
}
