/*
 * Tests the simulator's framing, logging and line-fault pieces. SimFrameCodec::feed splits a byte
 * stream into whole frames addressed to the nodes the codec plays, and keeps an unfinished frame
 * between calls. dropPartialFrame gives up that frame and counts its bytes as discarded.
 * SimFrameCodec::encode builds a frame that names a chosen node as its source, and SimBusLog names
 * and describes such frames. SimLineFaults damages a stream from a seed, and the tests check that
 * its result does not depend on how the stream is cut into chunks.
 */
#include "simbuslog.h"
#include "simframecodec.h"
#include "simlinefaults.h"
#include "vantorbusmsg.h"
#include "vantorbusmsgreceiver.h"
#include "vantorbusmsgtype.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
// Builds a frame the way the program would send one, with sub-type 0. Every test frame in this
// file is made here or through encode.
QByteArray request(quint8 destId, int command, const QByteArray& payload = QByteArray())
{
    return VantorBusMsg(static_cast<VantorBusMsgType>(command), static_cast<char>(destId), 0, payload).serialize();
}

// The node ids each codec in these tests is built with. A frame addressed to any other id, such as
// NodeTouchScreen, is not returned by feed.
QSet<quint8> playedIds()
{
    return {NodeBatteryBoard, NodeKeypad, NodeMaster, NodeHead, NodeRadio};
}
} // namespace

class TestSimFrames : public QObject
{
    Q_OBJECT

private slots:
    void readerTakesFramesForEveryPlayedNode_data();
    void readerTakesFramesForEveryPlayedNode();
    void readerAssemblesSplitFrames();
    void droppedPartialFrameGivesUpTheFramesBehindIt();
    void encodedFrameCarriesTheNodeAsSource();
    void logNamesTheCatalogueClass_data();
    void logNamesTheCatalogueClass();
    void lineFaultsFallIndependentlyOfTheChunks_data();
    void lineFaultsFallIndependentlyOfTheChunks();
};

void TestSimFrames::readerTakesFramesForEveryPlayedNode_data()
{
    const QByteArray toMaster = request(NodeMaster, MsgGetSystemData);
    QByteArray badChecksum = request(NodeRadio, MsgGetResultRequest);
    // Adding one to the last byte makes the frame fail its check. The codec must skip it and still
    // find the frame that follows.
    badChecksum[badChecksum.size() - 1] = static_cast<char>(badChecksum.at(badChecksum.size() - 1) + 1);
    QByteArray overLength = request(NodeMaster, MsgSetSystemData, QByteArray(28, '\0'));
    // Byte 7 is written so that the frame's length reads past what the codec accepts. The frame
    // must be rejected rather than waited for, otherwise the toMaster frame behind it would be
    // swallowed.
    overLength[7] = 2;

    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("frames");
    QTest::newRow("every played node") << request(NodeBatteryBoard, MsgPing) + request(NodeKeypad, MsgStatusRequest)
            + toMaster + request(NodeHead, MsgStatusRequest) + request(NodeRadio, MsgGetResultRequest)
                                       << 5;
    // Three junk bytes in front and five 0x8A bytes between the two frames must be skipped without
    // losing either frame.
    QTest::newRow("noise before and between")
        << QByteArray("\x01\x82\x00", 3) + toMaster + QByteArray(5, '\x8A') + toMaster << 2;
    QTest::newRow("addressed to the touch screen") << request(NodeTouchScreen, MsgGetSystemDataResp) + toMaster << 1;
    QTest::newRow("bad checksum") << badChecksum + toMaster << 1;
    QTest::newRow("length past the limit") << overLength + toMaster << 1;
    // A 266-byte payload, the row named longest, must still come out as one frame rather than be
    // refused for its length.
    QTest::newRow("longest payload") << request(NodeHead, MsgSetEeprom, QByteArray(266, '\xFF')) << 1;
}

// Each row is fed in a single call to a fresh codec, and only the number of frames returned is
// checked.
void TestSimFrames::readerTakesFramesForEveryPlayedNode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, frames);
    SimFrameCodec codec(playedIds());
    QCOMPARE(codec.feed(bytes).size(), frames);
}

void TestSimFrames::readerAssemblesSplitFrames()
{
    const QByteArray frame = request(NodeMaster, MsgSetFreqValue, QByteArray("\x00\x21\x4A\x8F", 4));
    // Every cut from 1 to size-1: with cut 1 only the first byte arrives first. The codec must
    // return nothing, keep the bytes, and return the exact frame after the rest, with nothing
    // discarded.
    for (int cut = 1; cut < frame.size(); ++cut) {
        SimFrameCodec codec(playedIds());
        QVERIFY(codec.feed(frame.left(cut)).isEmpty());
        const QList<QByteArray> frames = codec.feed(frame.mid(cut));
        QCOMPARE(frames.size(), 1);
        QCOMPARE(frames.first(), frame);
        QCOMPARE(codec.discarded(), 0);
    }
}

void TestSimFrames::droppedPartialFrameGivesUpTheFramesBehindIt()
{
    const QByteArray toMaster = request(NodeMaster, MsgGetSystemData);
    // A length damaged from 0 to 64: the reader waits for bytes that never come.
    QByteArray longer = request(NodeBatteryBoard, MsgPing);
    // With a length of 64 the codec waits for 64 more bytes, so both toMaster frames are taken in
    // as part of this frame and feed returns nothing.
    longer[6] = 64;
    SimFrameCodec codec(playedIds());
    QVERIFY(codec.feed(longer + toMaster + toMaster).isEmpty());
    QVERIFY(codec.holdsPartialFrame());

    // Dropping the partial frame discards only its own bytes (discarded equals longer.size()). The
    // bytes behind it are parsed again and give both frames, so a second drop finds nothing to
    // return.
    const QList<QByteArray> frames = codec.dropPartialFrame();
    QCOMPARE(frames, QList<QByteArray>({toMaster, toMaster}));
    QVERIFY(!codec.holdsPartialFrame());
    QCOMPARE(codec.discarded(), longer.size());
    QVERIFY(codec.dropPartialFrame().isEmpty());
}

void TestSimFrames::encodedFrameCarriesTheNodeAsSource()
{
    // The third argument is the sub-type; 33 and the 18-byte payload must come through the
    // encode-and-receive round trip unchanged.
    const VantorBusMsg answer(MsgGetZoneResp, static_cast<char>(NodeTouchScreen), 33, QByteArray(18, '\xEE'));
    // The receiver takes the touch-screen id, the destination of the answer, so a frame encoded
    // with NodeMaster as source is accepted and emitted once.
    VantorBusMsgReceiver receiver(nullptr, static_cast<char>(NodeTouchScreen));
    QSignalSpy frames(&receiver, &VantorBusMsgReceiver::newMsgReady);

    receiver.giveNewData(SimFrameCodec::encode(answer, NodeMaster));

    QCOMPARE(frames.count(), 1);
    const VantorBusMsg parsed(frames.first().first().toByteArray());
    QCOMPARE(parsed.GetSourceId(), quint8(NodeMaster));
    QCOMPARE(parsed.GetSubType(), quint8(33));
    QCOMPARE(parsed.GetPayload(), answer.GetPayload());
}

void TestSimFrames::logNamesTheCatalogueClass_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("destination");
    QTest::addColumn<QString>("className");
    const int tsc = NodeTouchScreen;
    // The class name depends on the direction as well as the code. For example, 82 towards the
    // master is SetTripLevelMsg but towards the keypad is VantorActivateHapticRequest. Names in
    // parentheses stand where no catalogue class applies.
    QTest::newRow("trip level") << 82 << tsc << int(NodeMaster) << "SetTripLevelMsg";
    QTest::newRow("vibration") << 82 << tsc << int(NodeKeypad) << "VantorActivateHapticRequest";
    QTest::newRow("battery-board push") << 20 << tsc << int(NodeMaster) << "SetFlashMsgReq";
    QTest::newRow("battery-board pushed") << 20 << int(NodeMaster) << tsc << "SetBBMFlashMsgResp";
    QTest::newRow("status request") << 0 << tsc << int(NodeRadio) << "StatusRequestMsg";
    QTest::newRow("status answer") << 1 << int(NodeRadio) << tsc << "GetSelectIdMsg";
    QTest::newRow("version answer") << 1 << int(NodeMaster) << tsc << "GetSelectIdMsg";
    QTest::newRow("set answer") << 103 << int(NodeMaster) << tsc << "GetCountryMsgResp";
    QTest::newRow("admin options") << 2 << tsc << int(NodeMaster) << "SetAdminOptionsMsg";
    QTest::newRow("admin options answer") << 3 << int(NodeMaster) << tsc << "GetAdminOptionsMsgResp";
    QTest::newRow("flash answer") << 32 << int(NodeHead) << tsc << "SetEepromMsgResp";
    QTest::newRow("result from the radio") << 149 << int(NodeRadio) << tsc << "VantorGetResultResponseMsg";
    QTest::newRow("result from the master") << 149 << int(NodeMaster) << tsc << "VantorGetResultResponseMsg";
    QTest::newRow("trip-level answer") << 83 << int(NodeMaster) << tsc << "GetTripLevelMsgResp";
    QTest::newRow("keypad's vibration answer") << 83 << int(NodeKeypad) << tsc << "(keypad answer)";
    QTest::newRow("auto-off answer") << 99 << int(NodeMaster) << tsc << "GetAutoOffMsgResp";
    QTest::newRow("97 is no answer") << 97 << int(NodeMaster) << tsc << "(unknown)";
    QTest::newRow("battery status from the master") << 17 << int(NodeMaster) << tsc << "(unknown)";
    QTest::newRow("ambient from anyone") << 145 << int(NodeHead) << tsc << "VantorGetAmbientResponseMsg";
    QTest::newRow("acknowledgement") << 119 << int(NodeMaster) << tsc << "(acknowledgement)";
}

void TestSimFrames::logNamesTheCatalogueClass()
{
    QFETCH(int, command);
    QFETCH(int, source);
    QFETCH(int, destination);
    QFETCH(QString, className);
    QCOMPARE(SimBusLog::className(command, static_cast<quint8>(source), static_cast<quint8>(destination)), className);

    const VantorBusMsg msg(
        static_cast<VantorBusMsgType>(command), static_cast<char>(destination), 5, QByteArray("\xAB\x01", 2));
    // Besides the name, the described line must show the sub-type as "sub   5" and end with the
    // payload in lower-case hex, here "ab 01".
    const QString line = SimBusLog::describe(SimFrameCodec::encode(msg, static_cast<quint8>(source)));
    QVERIFY2(
        line.contains(className) && line.contains(QLatin1String("sub   5")) && line.endsWith(QLatin1String("ab 01")),
        qPrintable(line));
}

void TestSimFrames::lineFaultsFallIndependentlyOfTheChunks_data()
{
    QTest::addColumn<double>("bitErrorRate");
    QTest::addColumn<double>("byteLossRate");
    QTest::newRow("bit errors") << 1e-3 << 0.0;
    QTest::newRow("lost bytes") << 0.0 << 1e-2;
    QTest::newRow("both") << 1e-3 << 1e-2;
}

// Each bit and each byte on its own: the faults do not depend on how the
// stream is cut into chunks, and come at the rate asked for.
void TestSimFrames::lineFaultsFallIndependentlyOfTheChunks()
{
    QFETCH(double, bitErrorRate);
    QFETCH(double, byteLossRate);
    constexpr int kBytes = 200000;
    // 0x55 alternates its bits, so any single flip changes the byte and shows up in the count of
    // damaged bytes below.
    const QByteArray stream(kBytes, '\x55');
    // Both fault models start from the same seed, 7, so equal output means the faults follow each
    // byte's position and not the calls.
    SimLineFaults whole(7);
    SimLineFaults chunked(7);
    for (SimLineFaults* faults : {&whole, &chunked}) {
        faults->setBitErrorRate(bitErrorRate);
        faults->setByteLossRate(byteLossRate);
    }
    const QByteArray once = whole.apply(stream);
    QByteArray inChunks;
    // Chunk sizes run 1, 2, … 300 and then start again at 1 (300 % 300 + 1 = 1), so the chunks cut
    // the stream at many different points.
    for (int at = 0, size = 1; at < kBytes; at += size, size = size % 300 + 1)
        inChunks += chunked.apply(stream.mid(at, size));
    QCOMPARE(inChunks, once);

    const qint64 bitsFlipped = whole.bitsFlipped();
    const qint64 bytesLost = whole.bytesLost();
    // Lost bytes are removed, not zeroed, so the output is shorter by exactly their count.
    QCOMPARE(once.size(), kBytes - bytesLost);
    // Within five standard deviations of what the rates give.
    const double flips = bitErrorRate * kBytes * 8;
    // With 1e-3 the bit count expects 200000 × 8 × 1e-3 = 1600 flips, allowing 5 × 40 = 200 either
    // way. With 1e-2 about 2000 bytes are lost, allowing about 224 either way. A zero rate allows
    // zero, so no faults of that kind may occur.
    const double losses = byteLossRate * kBytes;
    QVERIFY2(qAbs(bitsFlipped - flips) <= 5 * std::sqrt(flips), qPrintable(QString::number(bitsFlipped)));
    QVERIFY2(qAbs(bytesLost - losses) <= 5 * std::sqrt(losses), qPrintable(QString::number(bytesLost)));
    int damaged = 0;
    for (char byte : once)
        damaged += byte != '\x55';
    // One byte can take more than one flip, and a flipped byte may also be lost, so damaged bytes
    // can only be at most the flips.
    QVERIFY(damaged <= bitsFlipped);
    // Damage must appear exactly when the bit error rate is non-zero; loss alone never alters the
    // bytes that remain.
    QCOMPARE(damaged > 0, bitErrorRate > 0);
}

QTEST_GUILESS_MAIN(TestSimFrames)
#include "tst_simframes.moc"
