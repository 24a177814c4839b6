/*
 * Feeds the byte-stream receiver built frames, either whole, byte by byte or in random chunk
 * sizes. It then checks which frames come out through newMsgReady and which are reported through
 * frameRejected or the debug log. feed makes a fresh receiver expecting device id 69 on each call,
 * so no state carries from one chunking to the next. The handler installed in init gathers logged
 * lines into g_debugLines, which the error tests read. Together the rows require
 * resynchronization: after any bad or damaged frame the following good frames must still arrive,
 * in order.
 */
#include "buscapture.h"
#include "vantorbusmsgreceiver.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {
// init empties this before each test, so it holds only that test's log output.
QStringList g_debugLines;

// Replaces Qt's default output so logged text lands in the list instead of the console; type and
// context are ignored.
void collectDebugLines(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_debugLines.append(text);
}

// Sub-type is always 0. The default source 75 combined with frame()'s destination 69 gives frames
// the receivers under test accept.
QByteArray frameTo(quint8 dest, int command, const QByteArray& payload, quint8 source = 75)
{
    return BusCapture::frameFrom(
        VantorBusMsg(static_cast<VantorBusMsgType>(command), char(dest), 0, payload), source, dest);
}

QByteArray frame(int command, const QByteArray& payload)
{
    return frameTo(69, command, payload);
}

// The same seed gives the same bytes, so a failing row reproduces. Bytes span 0 to 255, so
// payloads can hold 0x82 and 0x8a that the receiver must not take for a new frame start.
QByteArray payloadOf(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, 0);
    for (char& b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

// Feeds `stream` in the given chunk sizes (cycled; 0 = all at once) and
// returns every frame delivered.
QList<QByteArray> feed(const QByteArray& stream, const QList<int>& chunkSizes = {0})
{
    VantorBusMsgReceiver receiver(nullptr, 69);
    QList<QByteArray> frames;
    QObject::connect(
        &receiver, &VantorBusMsgReceiver::newMsgReady, [&frames](const QByteArray& f) { frames.append(f); });
    int at = 0;
    for (int i = 0; at < stream.size(); ++i) {
        const int size = chunkSizes.at(i % chunkSizes.size());
        // A size of 0 takes the whole stream and ends the loop after one call; a chunk running
        // past the end is clipped by mid.
        const int take = size > 0 ? size : stream.size();
        receiver.giveNewData(stream.mid(at, take));
        at += take;
    }
    return frames;
}

// Sixty-four sizes from 1 to 40, since bounded(40) yields 0 to 39; feed cycles them for longer
// streams.
QList<int> randomChunks(quint32 seed)
{
    QRandomGenerator random(seed);
    QList<int> sizes;
    for (int i = 0; i < 64; ++i)
        sizes.append(1 + random.bounded(40));
    return sizes;
}
} // namespace

class TestVantorBusMsgReceiver : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void deliversFramesFromAnyChunking_data();
    void deliversFramesFromAnyChunking();
    void rejectsBadFrames_data();
    void rejectsBadFrames();
    void reportsErrorWithState();
    void keepsFramesAfterAFramingError_data();
    void keepsFramesAfterAFramingError();
    void losesAtMostTheHitFrame_data();
    void losesAtMostTheHitFrame();
    void reportsEachRejectedFrame_data();
    void reportsEachRejectedFrame();
    void listenerTakesFramesToEveryNode();
};

void TestVantorBusMsgReceiver::init()
{
    g_debugLines.clear();
    // Installed per test and removed in cleanup with nullptr, which restores Qt's default handler.
    qInstallMessageHandler(collectDebugLines);
}

void TestVantorBusMsgReceiver::cleanup()
{
    qInstallMessageHandler(nullptr);
}

void TestVantorBusMsgReceiver::deliversFramesFromAnyChunking_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QList<QByteArray>>("expected");

    // A 51-byte payload makes a 61-byte frame; 266 is the largest payload accepted, as the 267 row
    // below is rejected.
    const QByteArray result = frame(149, payloadOf(51, 1));
    const QByteArray empty = frame(121, QByteArray());
    const QByteArray longest = frame(113, payloadOf(266, 2));
    QTest::newRow("one frame") << result << QList<QByteArray> {result};
    QTest::newRow("two frames joined") << result + longest << QList<QByteArray> {result, longest};
    QTest::newRow("empty payload is ten bytes") << empty << QList<QByteArray> {empty};
    // A lone 8a and other bytes before the first 82 8a pair are dropped silently, as the empty-log
    // check below requires.
    QTest::newRow("noise before the sync") << QByteArray::fromHex("00ff8a4511") + result << QList<QByteArray> {result};
    // The 00 after 82 is skipped, and the frame delivered still matches result byte for byte,
    // starting 82 8a.
    QTest::newRow("byte between sync bytes")
        << QByteArray::fromHex("8200") + result.mid(1) << QList<QByteArray> {result};
    // 82 82 8a must not lose the real start: the second 82 begins the frame.
    QTest::newRow("repeated first sync byte") << QByteArray::fromHex("82") + result << QList<QByteArray> {result};
}

void TestVantorBusMsgReceiver::deliversFramesFromAnyChunking()
{
    QFETCH(QByteArray, stream);
    QFETCH(QList<QByteArray>, expected);

    QCOMPARE(feed(stream), expected);
    QCOMPARE(feed(stream, {1}), expected);
    QCOMPARE(feed(stream, {3, 7}), expected);
    QCOMPARE(feed(stream, randomChunks(7)), expected);
    // Checked once after all four chunkings, so none of them may log anything.
    QVERIFY2(g_debugLines.isEmpty(), qPrintable(g_debugLines.join('\n')));
}

void TestVantorBusMsgReceiver::rejectsBadFrames_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QString>("error");

    QTest::newRow("addressed to the master")
        << frameTo(72, 120, QByteArray()) << "incoming bus device id does not match expected value.";
    QByteArray tooLong = frame(113, payloadOf(267, 3));
    QTest::newRow("length 267") << tooLong << "msg seems to exceed crazy length bounds";
    QByteArray badSum = frame(149, payloadOf(51, 4));
    badSum[badSum.size() - 1] = char(badSum.at(badSum.size() - 1) ^ 1);
    QTest::newRow("checksum") << badSum << "Received Msg Checksum failed";
}

void TestVantorBusMsgReceiver::rejectsBadFrames()
{
    QFETCH(QByteArray, stream);
    QFETCH(QString, error);

    QVERIFY(feed(stream).isEmpty());
    QVERIFY(g_debugLines.contains("Exception in vantor bus msg receiver state handling:"));
    QVERIFY2(g_debugLines.contains(error), qPrintable(g_debugLines.join('\n')));
}

void TestVantorBusMsgReceiver::reportsErrorWithState()
{
    // Only 82 8a 48 are fed, so the wrong destination is caught on the third byte. The log shows
    // state 1 and a buffer holding just the sync pair, printed quoted.
    feed(frameTo(72, 120, QByteArray()).left(3));
    const QStringList expected {"Exception in vantor bus msg receiver state handling:",
        "incoming bus device id does not match expected value.", "Current State:", "1", "\"828a\""};
    QCOMPARE(g_debugLines.mid(0, 5), expected);
}

void TestVantorBusMsgReceiver::keepsFramesAfterAFramingError_data()
{
    QTest::addColumn<QByteArray>("bad");

    QTest::newRow("frame for another node") << frameTo(72, 62, QByteArray::fromHex("05"));
    QByteArray badSum = frame(149, payloadOf(51, 5));
    // A payload bit flip leaves the length intact, so only the checksum catches it.
    badSum[20] = char(badSum.at(20) ^ 0x10);
    QTest::newRow("corrupt payload") << badSum;
    // After 30 of 61 bytes, good1 and part of good2 are read as the rest of this payload until its
    // checksum fails. Delivering both good frames then needs those bytes to be scanned again.
    QTest::newRow("truncated frame") << frame(149, payloadOf(51, 6)).left(30);
    // Length 0x010c = 268, over the 266 limit; only the header bytes are present.
    QTest::newRow("length over bounds") << QByteArray::fromHex("828a454b71000c01");
}

void TestVantorBusMsgReceiver::keepsFramesAfterAFramingError()
{
    QFETCH(QByteArray, bad);
    const QByteArray good1 = frame(17, payloadOf(17, 8));
    const QByteArray good2 = frame(149, payloadOf(51, 9));
    const QByteArray stream = bad + good1 + good2;

    const QList<QByteArray> expected {good1, good2};
    QCOMPARE(feed(stream), expected);
    QCOMPARE(feed(stream, {1}), expected);
    QCOMPARE(feed(stream, randomChunks(11)), expected);
}

void TestVantorBusMsgReceiver::losesAtMostTheHitFrame_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QList<int>>("chunks");

    for (const QString damage : {"flip", "zero", "sync", "delete"}) {
        QTest::addRow("%s, one buffer", qPrintable(damage)) << damage << QList<int> {0};
        QTest::addRow("%s, single bytes", qPrintable(damage)) << damage << QList<int> {1};
        QTest::addRow("%s, random chunks", qPrintable(damage)) << damage << randomChunks(13);
    }
}

void TestVantorBusMsgReceiver::losesAtMostTheHitFrame()
{
    QFETCH(QString, damage);
    QFETCH(QList<int>, chunks);

    const QList<QByteArray> frames {frame(149, payloadOf(51, 21)), frame(17, payloadOf(17, 22)),
        frame(121, payloadOf(28, 23)), frame(113, payloadOf(256, 24)), frame(121, QByteArray()),
        frame(149, payloadOf(51, 25)), frame(113, payloadOf(266, 26)), frame(149, payloadOf(51, 27))};
    // The last two frames are not damaged: a damaged length field may hold the
    // receiver for up to one longest frame before its checksum fails.
    const int damagedFrames = frames.size() - 2;
    QByteArray stream;
    QList<int> frameOfByte;
    for (int f = 0; f < frames.size(); ++f) {
        stream += frames.at(f);
        // Only bytes of the first six frames are mapped, so the loop below damages none of the
        // last two.
        for (int i = 0; i < frames.at(f).size() && f < damagedFrames; ++i)
            frameOfByte.append(f);
    }

    // Each byte position is hit on a fresh copy, so every run carries exactly one damaged byte.
    for (int at = 0; at < frameOfByte.size(); ++at) {
        QByteArray damaged = stream;
        // flip XORs with 0x5a, zero writes 0 or 1 where already 0, sync writes 0x82, and delete
        // removes the byte and shifts everything after it.
        if (damage == "flip")
            damaged[at] = char(damaged.at(at) ^ 0x5a);
        else if (damage == "zero")
            damaged[at] = damaged.at(at) == 0 ? char(1) : char(0);
        else if (damage == "sync")
            damaged[at] = char(0x82);
        else
            damaged.remove(at, 1);
        // Only sync damage on a byte that already is 0x82 leaves the stream unchanged; nothing is
        // lost, so the run is skipped.
        if (damaged == stream)
            continue;

        // Exactly the frame holding the damaged byte may be missing; all others, before and after
        // it, must arrive in order.
        QList<QByteArray> expected = frames;
        expected.removeAt(frameOfByte.at(at));
        const QList<QByteArray> delivered = feed(damaged, chunks);
        QVERIFY2(
            delivered == expected, qPrintable(QString("byte %1: %2 frames delivered").arg(at).arg(delivered.size())));
    }
}

void TestVantorBusMsgReceiver::reportsEachRejectedFrame_data()
{
    QTest::addColumn<QByteArray>("bad");
    QTest::addColumn<QByteArray>("rejected");
    QTest::addColumn<QString>("reason");

    const QByteArray toMaster = frameTo(72, 62, QByteArray::fromHex("05"));
    // Rejected at the destination byte, so only the three bytes read so far are reported.
    QTest::newRow("frame for another node")
        << toMaster << toMaster.left(3) << "incoming bus device id does not match expected value.";
    QByteArray badSum = frame(149, payloadOf(51, 31));
    badSum[20] = char(badSum.at(20) ^ 0x10);
    // A checksum failure reports the entire frame.
    QTest::newRow("corrupt payload") << badSum << badSum << "Received Msg Checksum failed";
    const QByteArray overBounds = QByteArray::fromHex("828a454b71000c01");
    // Rejected once the length is read, so the eight header bytes are reported.
    QTest::newRow("length over bounds") << overBounds << overBounds << "msg seems to exceed crazy length bounds";
}

// A listener on the line sees every frame the receiver gives up, once, with
// its bytes, and the good frame behind it still arrives.
void TestVantorBusMsgReceiver::reportsEachRejectedFrame()
{
    QFETCH(QByteArray, bad);
    QFETCH(QByteArray, rejected);
    QFETCH(QString, reason);
    const QByteArray good = frame(17, payloadOf(17, 32));

    // Each chunking gets its own receiver and its own lists.
    for (const QList<int>& chunks : {QList<int> {0}, QList<int> {1}, randomChunks(33)}) {
        VantorBusMsgReceiver receiver(nullptr, 69);
        QList<QByteArray> frames;
        QList<QPair<QByteArray, QString>> rejections;
        connect(&receiver, &VantorBusMsgReceiver::newMsgReady, [&frames](const QByteArray& f) { frames.append(f); });
        connect(&receiver, &VantorBusMsgReceiver::frameRejected,
            [&rejections](const QByteArray& bytes, const QString& why) {
                rejections.append({bytes, why});
            });
        const QByteArray stream = bad + good;
        for (int at = 0, i = 0; at < stream.size(); ++i) {
            const int take = chunks.at(i % chunks.size()) > 0 ? chunks.at(i % chunks.size()) : stream.size();
            receiver.giveNewData(stream.mid(at, take));
            at += take;
        }
        QCOMPARE(frames, QList<QByteArray> {good});
        // Exactly one report per bad frame, however the stream was split.
        QCOMPARE(rejections.size(), 1);
        QCOMPARE(rejections.first().first.toHex(), rejected.toHex());
        QCOMPARE(rejections.first().second, reason);
    }
}

void TestVantorBusMsgReceiver::listenerTakesFramesToEveryNode()
{
    // Without a device id the receiver takes frames for any destination, here 72, 69 and 75.
    VantorBusMsgReceiver listener(nullptr);
    QList<QByteArray> frames;
    int rejections = 0;
    connect(&listener, &VantorBusMsgReceiver::newMsgReady, [&frames](const QByteArray& f) { frames.append(f); });
    connect(&listener, &VantorBusMsgReceiver::frameRejected, [&rejections] { ++rejections; });
    const QList<QByteArray> sent {frameTo(72, 62, QByteArray::fromHex("05"), 69),
        frameTo(69, 63, QByteArray::fromHex("05"), 72), frameTo(75, 148, QByteArray(), 72),
        frameTo(69, 149, payloadOf(51, 34))};
    QByteArray stream;
    for (const QByteArray& f : sent)
        stream += f;
    QByteArray broken = frameTo(71, 1, QByteArray());
    // Byte 9 is the checksum's high byte; raising it fails only this first frame, which must be
    // reported once.
    broken[9] = char(broken.at(9) + 1);
    listener.giveNewData(broken + stream);
    QCOMPARE(frames, sent);
    QCOMPARE(rejections, 1);
}

QTEST_GUILESS_MAIN(TestVantorBusMsgReceiver)
#include "tst_vantorbusmsgreceiver.moc"
