/*
 * Builds bus frames of each kind the dissector reads, along with frames the line rejects: a
 * flipped checksum, a length running past the bytes, and a lone header. It writes them all into
 * one pcap capture, carrying each frame's bad flag, and runs tshark with the generated dissector
 * over the file. Decoded rows are matched to cases by position. For each case, the named dissector
 * field must hold the expected text and no frame may be flagged malformed. The expert message must
 * contain the case's fragment, or be empty when the case gives none.
 */
#include "buscapture.h"
#include "buspcapwriter.h"
#include "rtcclockregisters.h"
#include "systemdatablock.h"
#include "tsharkdecode.h"
#include "vantorbusmsg.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
QByteArray frame(int command, quint8 source, quint8 dest, const QByteArray& payload = QByteArray())
{
    // Wraps the payload in a message addressed to dest and lets BusCapture frame it with both node
    // numbers. The command int is cast straight to the enum, so a value with no named message,
    // such as 200 below, still yields a frame.
    return BusCapture::frameFrom(VantorBusMsg(VantorBusMsgType(command), char(dest), 0, payload), source, dest);
}

QByteArray withBadChecksum(QByteArray bytes)
{
    // Flips bit 0x40 of the last byte, which these cases treat as the checksum. The frame keeps
    // its length but fails verification.
    bytes[bytes.size() - 1] = char(bytes.at(bytes.size() - 1) ^ 0x40);
    return bytes;
}

QByteArray resultPayload()
{
    // A zeroed 51-byte result payload in which only offsets 47, 49 and 50 are set. The "result"
    // case expects offset 49 back as secondHarmonic 210.
    QByteArray payload(51, '\0');
    payload[47] = 9;
    payload[49] = char(210);
    payload[50] = 33;
    return payload;
}

QByteArray systemData()
{
    SystemDataBlock block;
    block.volume = 100;
    block.mute = true;
    block.region = 4;
    return block.toBytes();
}

// One frame of the capture, and what Wireshark must make of it.
struct Case
{
    const char* name;
    QByteArray bytes;
    // Stored as the pcap record's bad flag, as if the line itself had rejected the frame.
    bool lineBad;
    const char* field; // a field of the dissector, and its value
    const char* value;
    const char* expert; // part of the expert message; empty: none allowed
};

QList<Case> cases()
{
    const QDateTime afternoon(QDate(2027, 11, 30), QTime(23, 59, 58));
    QByteArray twelveHour = RtcClockRegisters::encode(afternoon);
    // Overwrites one register of an otherwise valid encoding. The "12-hour clock" case expects the
    // dissector to turn it back into the same 23:59:58 as the plain encoding.
    twelveHour[2] = char(0x40 | 0x20 | 0x11); // 11 p.m. in the clock's 12-hour form
    return {
        {"frequency", frame(MsgGetFreqValueResp, 72, 69, QByteArray::fromHex("80080892")), false, "detbus.frequency",
            "2450000000", ""},
        {"request", frame(MsgGetSystemData, 69, 72), false, "detbus.name", "GetSystemData", ""},
        {"result", frame(MsgResultResponse, 75, 69, resultPayload()), false, "detbus.secondHarmonic", "210", ""},
        {"clock", frame(MsgRtcGetDateTime, 70, 69, RtcClockRegisters::encode(afternoon)), false, "detbus.clock",
            "2027-11-30 23:59:58", ""},
        {"12-hour clock", frame(MsgRtcSetDateTime, 70, 69, twelveHour), false, "detbus.clock", "2027-11-30 23:59:58",
            ""},
        {"system data volume", frame(MsgGetSystemDataResp, 72, 69, systemData()), false, "detbus.volume", "100", ""},
        {"system data mute", frame(MsgSetSystemData, 69, 72, systemData()), false, "detbus.mute", "1", ""},
        {"unknown command", frame(200, 72, 69), false, "detbus.name", "(unknown)", ""},
        {"bad checksum", withBadChecksum(frame(MsgResultResponse, 75, 69, resultPayload())), true, "detbus.cmd", "149",
            "Checksum error"},
        {"length past the frame", frame(MsgPing, 70, 69, "ab").left(11), true, "detbus.cmd", "17", "does not fit"},
        {"cut after the sync", QByteArray::fromHex("828a48"), true, "detbus.bytes", "828a48",
            "not a whole frame header"},
    };
}
} // namespace

// The generated dissector in Debian's tshark, over a capture of frames of
// every kind it reads and of frames the line rejected.
class TestBusDissector : public QObject
{
    Q_OBJECT
private slots:
    void decodesEveryKindOfFrame();
};

void TestBusDissector::decodesEveryKindOfFrame()
{
    // Skipped rather than failed when no tshark program is found.
    if (TsharkDecode::program().isEmpty())
        QSKIP("tshark is not installed: scripts/install-deps.sh installs it with the other host tools");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString capture = dir.filePath(QStringLiteral("bus.pcap"));
    BusPcapWriter writer;
    QString error;
    QVERIFY2(writer.open(capture, &error), qPrintable(error));
    const QList<Case> all = cases();
    QStringList fields {"frame.number", "_ws.malformed", "_ws.expert.message", "detbus.capture.bad"};
    for (int i = 0; i < all.size(); ++i) {
        BusPcapRecord record;
        // Timestamps start at a fixed microsecond count and step by 1000 per case, so the frames
        // keep case order.
        record.microseconds = 1'800'000'000'000'000 + i * 1000;
        record.bytes = all[i].bytes;
        record.bad = all[i].lineBad;
        QVERIFY(writer.write(record));
        // Each distinct dissector field is requested once. The four fixed names keep columns 0 to
        // 3, so column 1 is the malformed flag and column 2 the expert messages.
        if (!fields.contains(QLatin1String(all[i].field)))
            fields.append(QLatin1String(all[i].field));
    }

    const QList<QStringList> rows = TsharkDecode::fields(capture, QStringLiteral(BUS_DISSECTOR), fields, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // One row per frame in capture order, so row i belongs to case i.
    QCOMPARE(rows.size(), all.size());
    for (int i = 0; i < all.size(); ++i) {
        const QStringList& row = rows.at(i);
        const QString context = QStringLiteral("%1: %2").arg(QLatin1String(all[i].name), row.join(QLatin1Char('|')));
        QVERIFY2(row.size() == fields.size(), qPrintable(context));
        QVERIFY2(row.at(1).isEmpty(), qPrintable(context)); // not malformed
        QVERIFY2(
            row.at(fields.indexOf(QLatin1String(all[i].field))) == QLatin1String(all[i].value), qPrintable(context));
        const QString expert = row.at(2);
        // An empty expert fragment means the frame must raise no expert message at all.
        if (*all[i].expert)
            QVERIFY2(expert.contains(QLatin1String(all[i].expert)), qPrintable(context));
        else
            QVERIFY2(expert.isEmpty(), qPrintable(context));
    }
}

QTEST_GUILESS_MAIN(TestBusDissector)
#include "tst_busdissector.moc"
