/*
 * Unit tests that drive FreqScanModel only through bus-message payloads built here, plus static
 * helpers of the model, FreqScan and FrequencyHistogram. Builders in the anonymous namespace pack
 * ambient, range, zone and system-data responses byte by byte, so a test can feed exactly the
 * fields it needs, including cut-short payloads. Each test builds its own model for one scan kind,
 * feeds messages in a set order and checks the returned Reaction together with the model's
 * accessors. Order matters: a zone taken first supplies the step a range payload has no field for,
 * and the quiet marker appears only on a repeated sweep.
 */
#include "freqscan.h"
#include "freqscanmodel.h"
#include "frequencyhistogram.h"
#include "getfreqrangemsgresp.h"
#include "getsystemdatamsgresp.h"
#include "getzonemsgresp.h"
#include "systemdatablock.h"
#include "vantorgetambientresponsemsg.h"

#include <QtEndian>
#include <QtTest>

namespace {
using Levels = QVector<quint8>;
using Bars = QVector<double>;

// Payload is one sweep-flag byte, one band byte, then one byte per bin level; ambient(1, 0, {5,
// 9}) gives the bytes 01 00 05 09.
VantorBusMsg ambient(quint8 sweep, quint8 band, const Levels& levels)
{
    QByteArray payload;
    payload.append(char(sweep)).append(char(band));
    for (quint8 level : levels)
        payload.append(char(level));
    return VantorBusMsg(MsgAmbientResponse, 69, 0, payload);
}

// Packs 11 little-endian bytes: start and end in hertz at offsets 0 and 4, a 16-bit base at 8 and
// a one-byte bin count at 10. There is no step field.
GetFreqRangeMsgResp range(quint32 start, quint32 end, quint16 base, quint8 count)
{
    QByteArray payload(11, 0);
    qToLittleEndian(start, payload.data());
    qToLittleEndian(end, payload.data() + 4);
    qToLittleEndian(base, payload.data() + 8);
    payload[10] = char(count);
    return GetFreqRangeMsgResp(VantorBusMsg(MsgGetFreqRangeResp, 69, 0, payload));
}

// Packs 18 little-endian bytes: start, end and step at offsets 0, 4 and 8, base at 14 and a 16-bit
// count at 16; bytes 12 and 13 stay zero.
GetZoneMsgResp zone(quint32 start, quint32 end, quint32 step, quint16 base, quint16 count)
{
    QByteArray payload(18, 0);
    qToLittleEndian(start, payload.data());
    qToLittleEndian(end, payload.data() + 4);
    qToLittleEndian(step, payload.data() + 8);
    qToLittleEndian(base, payload.data() + 14);
    qToLittleEndian(count, payload.data() + 16);
    return GetZoneMsgResp(VantorBusMsg(MsgGetZoneResp, 69, 33, payload));
}

// The byte layout comes from SystemDataBlock::toBytes, not from offsets written here.
GetSystemDataMsgResp systemData(quint8 mode, quint32 hertz)
{
    SystemDataBlock block;
    block.operatingMode = mode;
    block.freqValue = hertz;
    return GetSystemDataMsgResp(VantorBusMsg(MsgGetSystemDataResp, 69, 0, block.toBytes()));
}

Levels repeated(int count, quint8 level)
{
    return Levels(count, level);
}
} // namespace

// The frequency scan's payload handling and maths, without any widget.
class TestFreqScanModel : public QObject
{
    Q_OBJECT
private slots:
    void ambientResponse_data();
    void ambientResponse();
    void shortAmbientResponses_data();
    void shortAmbientResponses();
    void quietestWindowFollowsFromTheSecondSweep();
    void otherBandFlattensMismatchedBars();
    void keepOrReset_data();
    void keepOrReset();
    void announcesRangeOnlyWhenItChanges();
    void shortZoneResponses_data();
    void shortZoneResponses();
    void systemDataCompletesScanAndFollowsFrequency();
    void touchTakesTheSelectableBinUnderIt_data();
    void touchTakesTheSelectableBinUnderIt();
    void autoScanWinner_data();
    void autoScanWinner();
    void markerPenWidth_data();
    void markerPenWidth();
    void labelFormats_data();
    void labelFormats();
};

void TestFreqScanModel::ambientResponse_data()
{
    QTest::addColumn<Levels>("levels");
    QTest::addColumn<Bars>("bars");
    QTest::addColumn<int>("floor");
    QTest::addColumn<int>("marker");

    // With all levels equal the floor is the level itself, so every bar is 0; every row ends with
    // a trailing 1.0 after the last bin.
    Bars flat20(20, 0.0);
    flat20.append(1.0);
    // The marker sits three bins into a six-bin window; for 20 bins the starts run from 0 to 13
    // and ties go to the later start, so 13 gives 16.
    QTest::newRow("20 equal bins: ties to the last window considered") << repeated(20, 40) << flat20 << 40 << 16;

    // Bars are each level minus the floor, times 12: (100 - 10) * 12 = 1080, and the quiet bins
    // give 0. The quiet window starts at 4, so the marker is 4 + 3 = 7.
    Levels valley = repeated(20, 100);
    for (int bin = 4; bin < 10; ++bin)
        valley[bin] = 10;
    Bars valleyBars;
    for (quint8 level : valley)
        valleyBars.append((level - 10) * 12.0);
    valleyBars.append(1.0);
    QTest::newRow("quiet bins 4-9") << valley << valleyBars << 10 << 7;

    // Start 6 would cover exactly the quiet bins 6 to 11 but is not tried, so the best start is 5,
    // holding five quiet bins, and the marker is 5 + 3 = 8.
    Levels lastWindow = repeated(12, 100);
    for (int bin = 6; bin < 12; ++bin)
        lastWindow[bin] = 10;
    Bars lastBars;
    for (quint8 level : lastWindow)
        lastBars.append((level - 10) * 12.0);
    lastBars.append(1.0);
    QTest::newRow("last full window is never a start") << lastWindow << lastBars << 10 << 8;

    // Floor 50: 52 gives 2 * 12 = 24 and 60 gives 10 * 12 = 120. With fewer than seven bins no
    // window is tried and the marker stays 0.
    QTest::newRow("lifted off the floor and scaled") << Levels {50, 52, 60} << Bars {0.0, 24.0, 120.0, 1.0} << 50 << 0;
    QTest::newRow("6 bins: no window") << repeated(6, 3) << Bars {0, 0, 0, 0, 0, 0, 1.0} << 3 << 0;
    // Seven bins allow only start 0, so the marker is 3 even though bin 0 is loud.
    QTest::newRow("7 bins: one window") << Levels {9, 1, 1, 1, 1, 1, 1} << Bars {96, 0, 0, 0, 0, 0, 0, 1.0} << 1 << 3;
    // With no levels the floor is 255, the largest quint8, and the bars hold only the trailing
    // 1.0.
    QTest::newRow("no bins") << Levels {} << Bars {1.0} << 255 << 0;
}

void TestFreqScanModel::ambientResponse()
{
    QFETCH(Levels, levels);
    QFETCH(Bars, bars);
    QFETCH(int, floor);
    QFETCH(int, marker);

    QCOMPARE(FreqScanModel::ambientBars(levels), bars);
    QCOMPARE(int(FreqScanModel::floorLevel(levels)), floor);
    QCOMPARE(FreqScanModel::quietestWindowMarker(levels), marker);

    // Band 1 is taken as Rx2Harmonic's own here, so the ambient bars replace the model's and
    // barsChanged is raised.
    FreqScanModel model(FreqScan::Rx2Harmonic);
    const FreqScanModel::Reaction reaction = model.takeAmbient(VantorGetAmbientResponseMsg(ambient(0, 1, levels)));
    QVERIFY(reaction.barsChanged);
    QCOMPARE(model.bars(), bars);
}

void TestFreqScanModel::shortAmbientResponses_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::newRow("0 bytes") << QByteArray();
    QTest::newRow("1 byte") << QByteArray(1, 1);
    // Two bytes carry sweep flag 1 and band 0 but no levels.
    QTest::newRow("2 bytes") << QByteArray::fromHex("0100");
}

void TestFreqScanModel::shortAmbientResponses()
{
    QFETCH(QByteArray, payload);
    const VantorGetAmbientResponseMsg msg(VantorBusMsg(MsgAmbientResponse, 69, 0, payload));

    FreqScanModel own(FreqScan::Tx1Harmonic);
    own.takeAmbient(msg);
    // Taken twice because the quiet marker is reported only on the second flagged sweep; with no
    // levels it is absent or 0.
    const FreqScanModel::Reaction second = own.takeAmbient(msg);
    QCOMPARE(own.bars(), Bars {1.0});
    QCOMPARE(second.quietMarkerBin.value_or(0), 0);

    FreqScanModel other(FreqScan::Rx3Harmonic);
    other.takeAmbient(msg);
    QCOMPARE(other.bars(), Bars {1.0});
}

void TestFreqScanModel::quietestWindowFollowsFromTheSecondSweep()
{
    FreqScanModel model(FreqScan::Tx1Harmonic);
    const VantorGetAmbientResponseMsg sweep(ambient(1, 0, repeated(20, 40)));
    const VantorGetAmbientResponseMsg still(ambient(0, 0, repeated(20, 40)));

    // The first flagged sweep gives no marker, the second gives 16 as for 20 equal bins above, and
    // a message with the flag cleared gives none.
    QVERIFY(!model.takeAmbient(sweep).quietMarkerBin);
    QCOMPARE(model.takeAmbient(sweep).quietMarkerBin, std::optional<int>(16));
    QVERIFY(!model.takeAmbient(still).quietMarkerBin);
    // Ambient messages leave the current frequency at its initial 0.
    QCOMPARE(model.currentFrequency(), 0u);
}

void TestFreqScanModel::otherBandFlattensMismatchedBars()
{
    FreqScanModel model(FreqScan::Tx1Harmonic);
    model.takeAmbient(VantorGetAmbientResponseMsg(ambient(0, 0, Levels {5, 9, 5})));

    // Band 1 is not Tx1Harmonic's band; its three levels match the three bars already held, so
    // those bars stay as they were (floor 5, so 9 gives 4 * 12 = 48).
    QVERIFY(!model.takeAmbient(VantorGetAmbientResponseMsg(ambient(0, 1, Levels {1, 2, 3}))).barsChanged);
    QCOMPARE(model.bars(), (Bars {0, 48, 0, 1.0}));

    // Band 2 brings 30 levels against three bars, so the bars become 30 flat 1.0 values plus the
    // trailing one, 31 in all.
    QVERIFY(model.takeAmbient(VantorGetAmbientResponseMsg(ambient(0, 2, repeated(30, 7)))).barsChanged);
    QCOMPARE(model.bars(), Bars(31, 1.0));
}

void TestFreqScanModel::keepOrReset_data()
{
    QTest::addColumn<bool>("isZone");
    QTest::addColumn<quint32>("step");
    QTest::addColumn<quint32>("current");
    QTest::addColumn<quint32>("start");
    QTest::addColumn<quint32>("end");
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("markerBin"); // -1: none
    QTest::addColumn<quint32>("announced"); // 0: none
    QTest::addColumn<quint32>("after");

    // Frequencies are in hertz and the base in MHz; a marker bin is the MHz offset from the base,
    // so 2404 MHz with base 2400 gives bin 4.
    const quint32 lo = 2400000000u;
    const quint32 hi = 2483000000u;
    QTest::newRow("range: inside follows")
        << false << 1000000u << 2404000000u << lo << hi << 2400 << 4 << 0u << 2404000000u;
    // Outside the range the current frequency resets to start, which is announced, and its bin is
    // 2400 - 2400 = 0.
    QTest::newRow("range: below resets") << false << 1000000u << 2300000000u << lo << hi << 2400 << 0 << lo << lo;
    QTest::newRow("range: above resets") << false << 1000000u << 2490000000u << lo << hi << 2400 << 0 << lo << lo;
    // The reset goes to start, 2402 MHz, not the base, so the marker is 2402 - 2400 = 2.
    QTest::newRow("range: start index above the base")
        << false << 1000000u << 2390000000u << 2402000000u << hi << 2400 << 2 << 2402000000u << 2402000000u;
    // The step 0 here is the one the first zone in keepOrReset carried, and it forces a reset
    // although 2404 MHz lies inside.
    QTest::newRow("range: step 0 resets") << false << 0u << 2404000000u << lo << hi << 2400 << 0 << lo << lo;
    // For a range, base 0 keeps the current frequency with no marker or announcement.
    QTest::newRow("range: base 0 keeps quietly")
        << false << 1000000u << 2404000000u << lo << hi << 0 << -1 << 0u << 2404000000u;
    QTest::newRow("zone: inside follows")
        << true << 1000000u << 2410000000u << lo << hi << 2400 << 10 << 0u << 2410000000u;
    // The zone path still gives bin 10 with step 0 in its own payload.
    QTest::newRow("zone: step 0 not looked at")
        << true << 0u << 2410000000u << lo << hi << 2400 << 10 << 0u << 2410000000u;
    QTest::newRow("zone: outside resets") << true << 1000000u << 2500000000u << lo << hi << 2400 << 0 << lo << lo;
    // For a zone, base 0 resets instead, and the offset counts from 0 MHz, so 2400 MHz gives bin
    // 2400.
    QTest::newRow("zone: base 0 resets") << true << 1000000u << 2404000000u << lo << hi << 0 << 2400 << lo << lo;
    // 0: the master has not said its frequency yet; nothing of the range's own is made of it.
    QTest::newRow("range: unknown stays unknown") << false << 1000000u << 0u << lo << hi << 2400 << -1 << 0u << 0u;
    QTest::newRow("range: unknown, step 0") << false << 0u << 0u << lo << hi << 2400 << -1 << 0u << 0u;
    QTest::newRow("zone: unknown stays unknown") << true << 1000000u << 0u << lo << hi << 2400 << -1 << 0u << 0u;
    QTest::newRow("zone: unknown, base 0") << true << 1000000u << 0u << 840000000u << 960000000u << 0 << -1 << 0u << 0u;
}

void TestFreqScanModel::keepOrReset()
{
    QFETCH(bool, isZone);
    QFETCH(quint32, step);
    QFETCH(quint32, current);
    QFETCH(quint32, start);
    QFETCH(quint32, end);
    QFETCH(int, base);
    QFETCH(int, markerBin);
    QFETCH(quint32, announced);
    QFETCH(quint32, after);

    FreqScanModel model(FreqScan::Tx1Harmonic);
    // Taken before setCurrentFrequency so the model already holds this step and base; every row
    // uses 84 bins.
    model.takeZone(zone(start, end, step, quint16(base), 84));
    model.setCurrentFrequency(current);
    // This second message is the one under test; in every row start and end follow it whatever
    // happens to the current frequency.
    const FreqScanModel::Reaction reaction = isZone ? model.takeZone(zone(start, end, step, quint16(base), 84))
                                                    : model.takeRange(range(start, end, quint16(base), 84));

    QCOMPARE(reaction.markerBin.value_or(-1), markerBin);
    QCOMPARE(reaction.announcedFrequency.value_or(0u), announced);
    QCOMPARE(model.currentFrequency(), after);
    QCOMPARE(model.startFrequency(), start);
    QCOMPARE(model.endFrequency(), end);
}

void TestFreqScanModel::announcesRangeOnlyWhenItChanges()
{
    FreqScanModel model(FreqScan::Rx3Harmonic);
    QVERIFY(model.takeRange(range(2400000000u, 2483000000u, 2400, 84)).rangeChanged);
    // Start and end move but base and count do not, so no range change is reported; the indexes
    // still follow, 2401 - 2400 = 1 and 2480 - 2400 = 80.
    QVERIFY(!model.takeRange(range(2401000000u, 2480000000u, 2400, 84)).rangeChanged);
    QCOMPARE(model.startIndex(), 1);
    QCOMPARE(model.endIndex(), 80);
    // Only the low byte of 0x150 survives, 0x50 = 80 bins; that differs from the 84 before, so
    // rangeChanged is raised.
    QVERIFY(model.takeZone(zone(2401000000u, 2480000000u, 1000000u, 2400, 0x150)).rangeChanged);
    QCOMPARE(int(model.binCount()), 0x50);
    QVERIFY(!model.isLocked());
    // A zone whose start equals its end locks the model, and a locked model gives no bin for a
    // touch.
    model.takeZone(zone(869525000u, 869525000u, 1000000u, 860, 20));
    QVERIFY(model.isLocked());
    QVERIFY(!model.touchedBin(3.0));
}

void TestFreqScanModel::shortZoneResponses_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("binCount");
    QTest::addColumn<int>("base");
    // Length 17 is the first to include byte 16, the low byte of count 84. Base 2400 is 0x0960 in
    // bytes 14 and 15: 15 bytes give only 0x60, 16 give both, shorter cuts give 0.
    for (int length : {0, 5, 13, 15, 16, 17})
        QTest::addRow("%d bytes", length) << length << (length > 16 ? 84 : 0)
                                          << (length > 15          ? 2400
                                                     : length > 14 ? 0x60
                                                                   : 0);
}

void TestFreqScanModel::shortZoneResponses()
{
    QFETCH(int, length);
    QFETCH(int, binCount);
    QFETCH(int, base);
    const GetZoneMsgResp whole = zone(2400000000u, 2483000000u, 1000000u, 2400, 84);
    // Keeps the message type and header arguments and cuts only the payload.
    const GetZoneMsgResp cut(VantorBusMsg(MsgGetZoneResp, 69, 33, whole.GetPayload().left(length)));

    FreqScanModel model(FreqScan::Tx1Harmonic);
    model.takeZone(cut);
    QCOMPARE(int(model.binCount()), binCount);
    QCOMPARE(int(model.base()), base);
}

void TestFreqScanModel::systemDataCompletesScanAndFollowsFrequency()
{
    FreqScanModel model(FreqScan::Rx2Harmonic);
    // A fresh model does not take a mode-7 block as scan completion.
    QVERIFY(!model.takeScanCompletion(systemData(7, 0)));

    // A mode-6 block sets the current frequency even before any zone is known.
    model.followSystemData(systemData(6, 2404000000u));
    QCOMPARE(model.currentFrequency(), 2404000000u);

    model.takeZone(zone(2400000000u, 2483000000u, 1000000u, 2400, 84));
    model.takeAmbient(VantorGetAmbientResponseMsg(ambient(1, 1, repeated(84, 9))));
    // After a zone and a flagged own-band sweep, the full mode-6 block does not complete the scan,
    // the 4-byte block of 6s does, and a mode-7 block after it does not.
    QVERIFY(!model.takeScanCompletion(systemData(6, 0)));
    const GetSystemDataMsgResp shortData(VantorBusMsg(MsgGetSystemDataResp, 69, 0, QByteArray(4, 6)));
    QVERIFY(model.takeScanCompletion(shortData));
    QVERIFY(!model.takeScanCompletion(systemData(7, 0)));

    // In mode 6 the new frequency gives no marker; in mode 7 the same 2420 MHz gives bin 2420 -
    // 2400 = 20 without an announcement.
    QVERIFY(!model.followSystemData(systemData(6, 2420000000u)).markerBin);
    const FreqScanModel::Reaction follow = model.followSystemData(systemData(7, 2420000000u));
    QCOMPARE(follow.markerBin, std::optional<int>(20));
    QVERIFY(!follow.announcedFrequency);
    QCOMPARE(model.currentFrequency(), 2420000000u);
}

void TestFreqScanModel::touchTakesTheSelectableBinUnderIt_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("bin");

    // 84 bins from 2400 MHz, selectable 2402 to 2480 MHz (bins 2 to 80).
    QTest::newRow("middle of a bin") << 40.0 << 40;
    QTest::newRow("left half of a bin's bar") << 39.6 << 40;
    QTest::newRow("right half of a bin's bar") << 40.4 << 40;
    // 0.2 lies over bin 0, below the first selectable bin, so it is raised to 2; likewise x past
    // the end is lowered to 80.
    QTest::newRow("below the start") << 0.2 << 2;
    QTest::newRow("left edge of the canvas") << -0.5 << 2;
    QTest::newRow("far left") << -300.0 << 2;
    QTest::newRow("above the end") << 82.9 << 80;
    QTest::newRow("right edge of the canvas") << 83.5 << 80;
    QTest::newRow("far right") << 1000.0 << 80;
}

void TestFreqScanModel::touchTakesTheSelectableBinUnderIt()
{
    QFETCH(double, x);
    QFETCH(int, bin);
    FreqScanModel model(FreqScan::Rx2Harmonic);
    model.takeZone(zone(2402000000u, 2480000000u, 1000000u, 2400, 84));
    QCOMPARE(model.touchedBin(x), std::optional<int>(bin));
}

void TestFreqScanModel::autoScanWinner_data()
{
    QTest::addColumn<QVector<Bars>>("bands");
    QTest::addColumn<int>("binCount");
    QTest::addColumn<int>("winner");

    // The winner is the bin with the smallest sum over all bands: sums 27, 20, 3 and 18 give bin
    // 2.
    QTest::newRow("smallest sum") << QVector<Bars> {{9, 9, 1, 9}, {9, 2, 1, 9}, {9, 9, 1, 0}} << 4 << 2;
    // Bins 1 and 2 both sum to 2, and the first wins.
    QTest::newRow("first of equal sums") << QVector<Bars> {{3, 2, 2}, {0, 0, 0}, {0, 0, 0}} << 3 << 1;
    // Both bins sum to 1000 (900 + 50 + 50 and 1000 + 0 + 0), and 0 is expected.
    QTest::newRow("1000 or more never wins") << QVector<Bars> {{900, 1000}, {50, 0}, {50, 0}} << 2 << 0;
    // Only bins 0 and 1 are compared; they tie at 27, so bin 0 wins and the zero bin 2 is ignored.
    QTest::newRow("beyond the bin count not looked at") << QVector<Bars> {{9, 9, 0}, {9, 9, 0}, {9, 9, 0}} << 2 << 0;
    // Bins 3 and 4 sum to 0 but exist only in the first band, so bin 2 with 9 + 1 + 1 = 11 wins.
    QTest::newRow("a bin a band lacks cannot win") << QVector<Bars> {{9, 9, 9, 0, 0}, {9, 9, 1}, {9, 9, 1}} << 5 << 2;
    // The empty middle band has no bins, so no bin is in every band and 0 is expected.
    QTest::newRow("more bins than any band has") << QVector<Bars> {{1.0}, {}, {1.0}} << 200 << 0;
}

void TestFreqScanModel::autoScanWinner()
{
    QFETCH(QVector<Bars>, bands);
    QFETCH(int, binCount);
    QFETCH(int, winner);
    QCOMPARE(FreqScanModel::autoScanWinner(bands, binCount), winner);
}

void TestFreqScanModel::markerPenWidth_data()
{
    QTest::addColumn<int>("chartWidth");
    QTest::addColumn<int>("binCount");
    QTest::addColumn<bool>("thin");
    QTest::addColumn<int>("width");

    // Every row uses a 185-pixel chart; fewer bins give a wider pen, and the thin flag, 127, 128,
    // 255 and 0 bins all give the minimum 2.
    QTest::newRow("69 bins") << 185 << 69 << false << 3;
    QTest::newRow("20 bins") << 185 << 20 << false << 11;
    QTest::newRow("thin flag") << 185 << 20 << true << 2;
    QTest::newRow("at least 2") << 185 << 127 << false << 2;
    QTest::newRow("128 bins read as negative") << 185 << 128 << false << 2;
    QTest::newRow("255 bins") << 185 << 255 << false << 2;
    QTest::newRow("no bins yet") << 185 << 0 << false << 2;
}

void TestFreqScanModel::markerPenWidth()
{
    QFETCH(int, chartWidth);
    QFETCH(int, binCount);
    QFETCH(bool, thin);
    QFETCH(int, width);
    QCOMPARE(FreqScan::markerPenWidth(chartWidth, quint8(binCount), thin), width);
}

void TestFreqScanModel::labelFormats_data()
{
    QTest::addColumn<bool>("isRange");
    QTest::addColumn<quint32>("value");
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("text");

    // The range label style follows the base, not the value: a base of 1000 or more gives GHz with
    // three decimals, 2483 / 1000 = 2.483.
    QTest::newRow("range GHz") << true << 2483u << 2400 << "2.483";
    QTest::newRow("range GHz doubled") << true << 4800u << 2400 << "4.800";
    QTest::newRow("range from 1 GHz") << true << 1000u << 1000 << "1.000";
    QTest::newRow("range MHz") << true << 840u << 840 << "840.0";
    // Base 840 keeps MHz with one decimal although 1680 is past 1000.
    QTest::newRow("range MHz doubled stays MHz") << true << 1680u << 840 << "1680.0";
    QTest::newRow("value GHz") << false << 2404000000u << 2400 << "2.404 GHz";
    QTest::newRow("value from 1 GHz") << false << 1000000000u << 1000 << "1.000 GHz";
    // Below base 1000 a hertz value is shown in MHz with two decimals: 915000000 Hz is 915.00 MHz.
    QTest::newRow("value MHz") << false << 915000000u << 902 << "915.00 MHz";
    QTest::newRow("value MHz half") << false << 902500000u << 902 << "902.50 MHz";
    // Base 999 keeps MHz even for exactly 1 GHz.
    QTest::newRow("value MHz below 1 GHz base") << false << 1000000000u << 999 << "1000.00 MHz";
}

void TestFreqScanModel::labelFormats()
{
    QFETCH(bool, isRange);
    QFETCH(quint32, value);
    QFETCH(int, base);
    QFETCH(QString, text);
    const QString shown = isRange ? FrequencyHistogram::rangeLabelText(int(value), quint16(base))
                                  : FrequencyHistogram::frequencyLabelText(value, quint16(base));
    QCOMPARE(shown, text);
}

// Runs without a GUI application; the moc include is needed because the Q_OBJECT class is declared
// in this source file.
QTEST_GUILESS_MAIN(TestFreqScanModel)
#include "tst_freqscanmodel.moc"
