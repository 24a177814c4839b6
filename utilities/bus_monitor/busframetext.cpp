/*
 * Turns a bus frame into one line of text. describe parses the frame into a VantorBusMsg and joins
 * node labels, the vocabulary name, the header numbers, the payload in hex and the fields()
 * decoding; describeBad prints raw bytes with the receiver's reason. nodeName is also the source
 * of the dissector's node table, where "?" marks an id that gets no row.
 */
#include "busframetext.h"

#include "buspayloadfields.h"
#include "rtcgetdatetimemsg.h"
#include "vantorbusmsg.h"
#include "vantorbusvocabulary.h"

#include <QStringList>

namespace {
QString nodeLabel(quint8 id)
{
    // The id is right-aligned in 2 columns and the name left-aligned in 4 (negative field width),
    // so the columns line up, e.g. "72 MST ".
    return QStringLiteral("%1 %2").arg(id, 2).arg(BusFrameText::nodeName(id), -4);
}

QString commandName(int command)
{
    const VantorBusVocabulary::Word* word = VantorBusVocabulary::find(command);
    return word ? QString::fromLatin1(word->name) : QStringLiteral("(unknown)");
}

QString clockText(const QDateTime& dateTime)
{
    return dateTime.isValid() ? dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                              : QStringLiteral("(no valid date)");
}
} // namespace

QString BusFrameText::describe(const QByteArray& frame)
{
    const VantorBusMsg msg(frame);
    // The two-argument arg() fills %1 with the source and %2 with the destination. The command
    // name is left-aligned in 24 columns and the numbers are right-aligned in 3.
    QString line = QStringLiteral("%1 -> %2 %3 cmd %4 sub %5 len %6 :")
                       .arg(nodeLabel(msg.GetSourceId()), nodeLabel(msg.GetDestId()))
                       .arg(commandName(msg.GetMsgType()), -24)
                       .arg(msg.GetMsgType(), 3)
                       .arg(msg.GetSubType(), 3)
                       .arg(msg.GetPayload().size(), 3);
    if (!msg.GetPayload().isEmpty())
        line += QLatin1Char(' ') + hex(msg.GetPayload());
    const QString decoded = fields(msg);
    if (!decoded.isEmpty())
        line += QStringLiteral("  ") + decoded;
    return line;
}

QString BusFrameText::describeBad(const QByteArray& bytes, const QString& reason)
{
    return QStringLiteral("BAD %1 bytes (%2): %3").arg(bytes.size()).arg(reason, hex(bytes));
}

QString BusFrameText::nodeName(quint8 id)
{
    switch (id) {
    case NodeTouchScreen:
        return QStringLiteral("TSC");
    case NodeBatteryBoard:
        return QStringLiteral("BBM");
    case NodeKeypad:
        return QStringLiteral("KEY");
    case NodeMaster:
        return QStringLiteral("MST");
    case NodeHead:
        return QStringLiteral("HEAD");
    case NodeRadio:
        return QStringLiteral("RAD");
    }
    return QStringLiteral("?");
}

QString BusFrameText::fields(const VantorBusMsg& msg)
{
    // A request without a payload carries nothing to read.
    if (msg.GetPayload().isEmpty())
        return QString();
    const int command = msg.GetMsgType();
    QStringList fields;
    // Any command that carries a clock is read through RtcGetDateTimeMsg; the oscillator flag is
    // checked for MsgRtcGetDateTime only.
    if (BusPayloadFields::carriesClock(command)) {
        const RtcGetDateTimeMsg clock(msg);
        fields.append(QStringLiteral("clock %1").arg(clockText(clock.GetDateTime())));
        // Only the clock's own reading says whether it kept time.
        if (command == MsgRtcGetDateTime && clock.DidOscillatorStop())
            fields.append(QStringLiteral("(oscillator stopped)"));
    }
    // Every catalogue field that lists this command adds name=value followed by its unit; the
    // pieces are joined with single spaces.
    for (const BusPayloadFields::Field& field : BusPayloadFields::all()) {
        if (field.commands.contains(command))
            fields.append(QStringLiteral("%1=%2%3")
                              .arg(QLatin1String(field.name))
                              .arg(field.read(msg))
                              .arg(QLatin1String(field.unit)));
    }
    return fields.join(QLatin1Char(' '));
}

QString BusFrameText::hex(const QByteArray& bytes)
{
    // Lower-case byte pairs separated by spaces, e.g. "82 8a 48".
    return QString::fromLatin1(bytes.toHex(' '));
}
