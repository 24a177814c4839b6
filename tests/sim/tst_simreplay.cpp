/*
 * Qt Test cases for SimReplay, which loads a pcap capture of bus traffic and plays it back to the
 * program. Frames the program asked for are answered from the capture, and unasked frames are
 * scheduled at their captured time. Each test writes a capture into a temporary directory with
 * BusPcapWriter, loads it, feeds requests through receive(), and watches the transmitted,
 * frameSent and noted signals.
 */
#include "buscapture.h"
#include "buspcapwriter.h"
#include "simreplay.h"
#include "systemdatablock.h"
#include "vantorbusmsg.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// This lets BusPcapRecord lists serve as QTest data columns and pass through QVariant.
Q_DECLARE_METATYPE(BusPcapRecord)

namespace {
// Base time in microseconds added to every record. Offsets before the program's first frame, such
// as −50 000, still yield positive timestamps.
constexpr qint64 kStart = 1'800'000'000'000'000;

QByteArray request(int command)
{
    return VantorBusMsg(VantorBusMsgType(command), char(NodeMaster), 0, QByteArray()).serialize();
}

QByteArray fromNode(int command, quint8 node, const QByteArray& payload = QByteArray())
{
    // frameFrom rewrites the source to `node` and recomputes the checksum, so the frame reads as
    // if that node had sent it.
    return BusCapture::frameFrom(VantorBusMsg(VantorBusMsgType(command), char(NodeTouchScreen), 0, payload), node);
}

QByteArray systemDataWithVolume(int volume)
{
    SystemDataBlock block;
    block.volume = quint8(volume);
    return fromNode(MsgGetSystemDataResp, NodeMaster, block.toBytes());
}

// `atUs` is relative to kStart. `bad` marks a frame recorded as damaged, which replay must skip.
BusPcapRecord record(qint64 atUs, BusPcapOrigin origin, const QByteArray& bytes, bool bad = false)
{
    BusPcapRecord r;
    r.microseconds = kStart + atUs;
    r.origin = origin;
    r.bytes = bytes;
    r.bad = bad;
    return r;
}

QString writeCapture(const QTemporaryDir& dir, const QList<BusPcapRecord>& records)
{
    const QString path = dir.filePath(QStringLiteral("capture.pcap"));
    BusPcapWriter writer;
    QString error;
    // If the writer cannot open, an empty path is returned, so the following load() fails and
    // reports the file.
    if (!writer.open(path, &error))
        return QString();
    for (const BusPcapRecord& r : records)
        writer.write(r);
    return path;
}
} // namespace

class TestSimReplay : public QObject
{
    Q_OBJECT
private slots:
    void playsUnaskedFramesInTimeAndAnswersWhenAsked();
    void saysWhenTheCaptureHasNoAnswer();
    void refusesCapturesWithNothingToPlay_data();
    void refusesCapturesWithNothingToPlay();
};

// The run captured: the program asks for the system data (volume 10); a
// second later the master reports a change, the program asks again and gets
// volume 11; a result follows. Replayed, an early second request still gets
// volume 10, and the one after the report gets 11.
void TestSimReplay::playsUnaskedFramesInTimeAndAnswersWhenAsked()
{
    const QByteArray volume10 = systemDataWithVolume(10);
    const QByteArray volume11 = systemDataWithVolume(11);
    const QByteArray report = fromNode(MsgGetTxPowerModeResp, NodeMaster, "\x01");
    const QByteArray result = fromNode(MsgResultResponse, NodeRadio, QByteArray(51, '\x07'));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString capture = writeCapture(dir,
        {record(-50'000, BusPcapOrigin::ToTouchScreen, fromNode(MsgResultResponse, NodeRadio, QByteArray(51, 0))),
            record(0, BusPcapOrigin::FromTouchScreen, request(MsgGetSystemData)),
            record(500, BusPcapOrigin::ToTouchScreen, volume10),
            record(300'000, BusPcapOrigin::ToTouchScreen, fromNode(MsgPing, NodeBatteryBoard), true),
            record(1'000'000, BusPcapOrigin::ToTouchScreen, report),
            record(1'000'500, BusPcapOrigin::FromTouchScreen, request(MsgGetSystemData)),
            record(1'001'000, BusPcapOrigin::ToTouchScreen, volume11),
            record(1'200'000, BusPcapOrigin::ToTouchScreen, result)});

    SimReplay replay;
    QString error;
    QVERIFY2(replay.load(capture, &error), qPrintable(error));
    // The result before the program's first frame found nobody; the bad frame is not played.
    QCOMPARE(replay.scheduledCount(), 2);
    QCOMPARE(replay.answerCount(), 2);

    QList<QByteArray> sent;
    QElapsedTimer clock;
    qint64 reportAtMs = -1;
    connect(&replay, &SimReplay::transmitted, this, [&](const QByteArray& bytes) {
        sent.append(bytes);
        if (bytes == report)
            reportAtMs = clock.elapsed();
    });
    QSignalSpy frameSent(&replay, &SimReplay::frameSent);
    clock.start();
    replay.receive(request(MsgGetSystemData));
    QTRY_COMPARE(sent.size(), 1);
    // A second request made before the report's time gets volume 10 again. The answer follows the
    // capture's state at the current play time.
    replay.receive(request(MsgGetSystemData));
    QTRY_COMPARE(sent.size(), 2);
    // The scheduled report comes about a second after the first request, so the timeout is raised
    // to 5 s.
    QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 3, 5000);
    replay.receive(request(MsgGetSystemData));
    QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 5, 5000);

    QCOMPARE(sent, (QList<QByteArray> {volume10, volume10, report, volume11, result}));
    // frameSent fires once for each transmitted frame, whether the frame is an answer or
    // scheduled.
    QCOMPARE(frameSent.size(), sent.size());
    // Never before its time in the capture.
    QVERIFY2(reportAtMs >= 1000, qPrintable(QString::number(reportAtMs)));
}

void TestSimReplay::saysWhenTheCaptureHasNoAnswer()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString capture = writeCapture(dir,
        {record(0, BusPcapOrigin::FromTouchScreen, request(MsgGetSystemData)),
            record(500, BusPcapOrigin::ToTouchScreen, systemDataWithVolume(10))});
    SimReplay replay;
    QString error;
    QVERIFY2(replay.load(capture, &error), qPrintable(error));
    QSignalSpy sent(&replay, &SimReplay::transmitted);
    QSignalSpy noted(&replay, &SimReplay::noted);

    // The capture holds no answer to this command. Nothing is sent, and a note names the command
    // by its number.
    replay.receive(request(MsgGetCountry));
    QTest::qWait(50);
    QCOMPARE(sent.size(), 0);
    QVERIFY(std::any_of(noted.begin(), noted.end(),
        [](const QList<QVariant>& note) { return note.first().toString().contains("no answer to command 100"); }));
}

void TestSimReplay::refusesCapturesWithNothingToPlay_data()
{
    QTest::addColumn<QList<BusPcapRecord>>("records");
    QTest::addColumn<QString>("message");

    // Each row must fail with a message containing this text. The missing-file and not-a-pcap
    // checks below run again for every row.
    QTest::newRow("only the program's frames")
        << QList<BusPcapRecord> {record(0, BusPcapOrigin::FromTouchScreen, request(MsgGetSystemData))}
        << "holds no frame";
    QTest::newRow("only frames before the program's first")
        << QList<BusPcapRecord> {record(0, BusPcapOrigin::ToTouchScreen, systemDataWithVolume(10)),
               record(10, BusPcapOrigin::FromTouchScreen, request(MsgGetSystemData))}
        << "holds no frame";
    QTest::newRow("nothing at all") << QList<BusPcapRecord> {} << "holds no frame";
}

void TestSimReplay::refusesCapturesWithNothingToPlay()
{
    QFETCH(QList<BusPcapRecord>, records);
    QFETCH(QString, message);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SimReplay replay;
    QString error;
    QVERIFY(!replay.load(writeCapture(dir, records), &error));
    QVERIFY2(error.contains(message), qPrintable(error));

    // A missing file must be refused with an error that names it.
    QVERIFY(!replay.load(dir.filePath(QStringLiteral("missing.pcap")), &error));
    QVERIFY2(error.contains(QLatin1String("missing.pcap")), qPrintable(error));
    QFile notACapture(dir.filePath(QStringLiteral("notes.txt")));
    // Sixty-four bytes of text fail the pcap format check and are refused as not a pcap.
    QVERIFY(notACapture.open(QIODevice::WriteOnly) && notACapture.write(QByteArray(64, 'x')) == 64);
    notACapture.close();
    QVERIFY(!replay.load(notACapture.fileName(), &error));
    QVERIFY2(error.contains(QLatin1String("not a pcap")), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestSimReplay)
#include "tst_simreplay.moc"
