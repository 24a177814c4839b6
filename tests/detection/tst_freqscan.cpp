/*
 * Tests the FreqScan charts as they sit inside a FrequencyHistogram screen, driving them with
 * zone, range, ambient and system-data messages over the fixture's bus and with touches, drags and
 * button clicks. The Screen helper shows the widget and finds the TX1, RX2 and RX3 charts through
 * their host widgets. markerOf, barsOf and binUnder read marker positions, bar heights and the bin
 * under a pixel back out of the Qwt plots. Checks then compare each chart's model frequency, the
 * label texts, the stored freqValue setting and the messages sent on the bus.
 */
#include "freqscan.h"
#include "frequencyhistogram.h"
#include "settingstestfixture.h"
#include "systemdatablock.h"
#include "usersettingsservice.h"

#include <qwt_plot_marker.h>
#include <qwt_plot_multi_barchart.h>

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QtEndian>
#include <QtTest>

#include <cmath>

namespace {
// Default span for zone(), in hertz: 2.400 to 2.483 GHz, which at 1 MHz a bin is 84 bins counting
// both ends.
constexpr quint32 kStart = 2400000000u;
constexpr quint32 kEnd = 2483000000u;

// Builds a zone response: start, end and step as little-endian 32-bit values at bytes 0, 4 and 8,
// flags at byte 13, base and count as little-endian 16-bit values at 14 and 16; the region goes in
// as the message's third constructor argument, and the remaining bytes stay zero.
VantorBusMsg zone(quint32 start = kStart, quint32 end = kEnd, quint32 step = 1000000u, quint16 base = 2400,
    quint16 count = 84, quint8 flags = 0, quint8 region = 33)
{
    QByteArray payload(18, 0);
    qToLittleEndian(start, payload.data());
    qToLittleEndian(end, payload.data() + 4);
    qToLittleEndian(step, payload.data() + 8);
    payload[13] = char(flags);
    qToLittleEndian(base, payload.data() + 14);
    qToLittleEndian(count, payload.data() + 16);
    return VantorBusMsg(MsgGetZoneResp, 69, region, payload);
}

// Start and end sit at bytes 0 and 4 as in zone(), then base at byte 8 and a one-byte count at 10.
VantorBusMsg range(quint32 start, quint32 end, quint16 base, quint8 count)
{
    QByteArray payload(11, 0);
    qToLittleEndian(start, payload.data());
    qToLittleEndian(end, payload.data() + 4);
    qToLittleEndian(base, payload.data() + 8);
    payload[10] = char(count);
    return VantorBusMsg(MsgGetFreqRangeResp, 69, 0, payload);
}

// The payload is the sweep byte, then the band byte (0 TX1, 1 RX2, 2 RX3 in these tests), then one
// level per bin.
VantorBusMsg ambient(quint8 band, const QVector<quint8>& levels, quint8 sweep = 1)
{
    QByteArray payload;
    payload.append(char(sweep)).append(char(band));
    for (quint8 level : levels)
        payload.append(char(level));
    return VantorBusMsg(MsgAmbientResponse, 69, 0, payload);
}

// Sets only the operating mode and the frequency; the rest of the block is left as SystemDataBlock
// builds it.
VantorBusMsg systemData(quint8 mode, quint32 hertz)
{
    SystemDataBlock block;
    block.operatingMode = mode;
    block.freqValue = hertz;
    return VantorBusMsg(MsgGetSystemDataResp, 69, 0, block.toBytes());
}

QwtPlotMarker* markerOf(FreqScan* chart)
{
    // value(0) gives nullptr when the plot holds no marker, rather than failing the way first()
    // would.
    return static_cast<QwtPlotMarker*>(chart->itemList(QwtPlotItem::Rtti_PlotMarker).value(0));
}

QVector<double> barsOf(FreqScan* chart)
{
    // Reads only the first value of each bar's set.
    auto* bars = static_cast<QwtPlotMultiBarChart*>(chart->itemList(QwtPlotItem::Rtti_PlotMultiBarChart).value(0));
    QVector<double> heights;
    for (size_t i = 0; i < bars->dataSize(); ++i)
        heights.append(bars->sample(int(i)).set.value(0));
    return heights;
}

// Bins are bars centred on whole numbers.
int binUnder(FreqScan* chart, int pixel)
{
    // Maps the pixel to an axis value, then rounds to the nearest whole bin: 10.4 gives 10 and
    // 10.5 gives 11.
    return int(std::floor(chart->invTransform(QwtPlot::xBottom, pixel) + 0.5));
}

// The screen as the main window holds it, shown offscreen.
struct Screen
{
    // Shows the screen, then finds each chart as the FreqScan child of its named host widget.
    Screen()
    {
        widget.show();
        tx1 = chartIn("Plot1stWidget");
        rx2 = chartIn("Plot2ndWidget");
        rx3 = chartIn("Plot3rdWidget");
    }
    FreqScan* chartIn(const char* host) const
    {
        return widget.findChild<QWidget*>(QLatin1String(host))->findChild<FreqScan*>();
    }
    QString text(const char* label) const { return widget.findChild<QLabel*>(QLatin1String(label))->text(); }
    QPushButton* button(const char* name) const { return widget.findChild<QPushButton*>(QLatin1String(name)); }
    // Uses isVisibleTo the screen widget, so the answer depends only on the widget's own show and
    // hide state within the screen.
    bool shown(const char* name) const { return widget.findChild<QWidget*>(QLatin1String(name))->isVisibleTo(&widget); }
    QList<double> markers() const
    {
        // Marker x positions in TX1, RX2, RX3 order, so one comparison checks that all three moved
        // together.
        return {markerOf(tx1)->xValue(), markerOf(rx2)->xValue(), markerOf(rx3)->xValue()};
    }

    FrequencyHistogram widget;
    FreqScan* tx1;
    FreqScan* rx2;
    FreqScan* rx3;
};
} // namespace

// Each slot builds its own Screen, and init() resets the fixture, so every test starts from a
// clean bus and clean settings.
class TestFreqScan : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void chartsShowAmbientResponses();
    void shortAmbientResponsesAreHarmless();
    void rangeOutsideCurrentJumpsToStart();
    void answersKeepTheChosenFrequency();
    void zoneSetsMarkerPenForTheSelectedRegionOnly();
    void lockedZoneShowsNoticeAndIgnoresTouches();
    void touchAndDragMoveAllMarkers();
    void nothingMovesBeforeARangeIsKnown();
    void arrowsStepWithinTheRange_data();
    void arrowsStepWithinTheRange();
    void bandButtonsSwitchScanModes();
    void autoScanPicksTheQuietestBinOnCompletion();
    void autoScanWithMismatchedBinCounts();
    void autoScanWinnerOutlastsTheCompletingMessage();
    void unknownFrequencyIsNeitherStoredNorSent_data();
    void unknownFrequencyIsNeitherStoredNorSent();
    void tapOutsideTheRangeMarksTheChosenBin_data();
    void tapOutsideTheRangeMarksTheChosenBin();
    void binsSpanTheCanvasBetweenTheLabels();
    void leavingStoresFrequencyMode_data();
    void leavingStoresFrequencyMode();
    void headTypeAsksForTheZone();

private:
    QList<quint8> operatingModesSent() const;
    SettingsTestFixture m_fixture;
};

void TestFreqScan::init()
{
    m_fixture.reset();
}

// The first payload byte of each MsgSetOperatingMode sent, in order.
QList<quint8> TestFreqScan::operatingModesSent() const
{
    QList<quint8> modes;
    for (const VantorBusMsg& msg : m_fixture.bus.sentOfType(MsgSetOperatingMode))
        modes.append(quint8(msg.GetPayload().at(0)));
    return modes;
}

void TestFreqScan::chartsShowAmbientResponses()
{
    Screen screen;
    // A 20-bin zone; twenty levels of 40 then give 20 bars at 0 plus one trailing bar at 1.0.
    m_fixture.bus.deliver(zone(kStart, kEnd, 1000000u, 2400, 20));
    QSignalSpy moved(screen.tx1, &FreqScan::setMarkerPosition);

    m_fixture.bus.deliver(ambient(0, QVector<quint8>(20, 40)), 75);
    QVector<double> flat(20, 0.0);
    flat.append(1.0);
    QCOMPARE(barsOf(screen.tx1), flat);
    QCOMPARE(markerOf(screen.tx1)->xValue(), 0.0);

    // The second sweep moves the marker to the quietest window, silently.
    m_fixture.bus.deliver(ambient(0, QVector<quint8>(20, 40)), 75);
    QCOMPARE(markerOf(screen.tx1)->xValue(), 16.0);
    QCOMPARE(moved.count(), 0);

    // RX2's bins differ from what TX1 shows: TX1 goes flat.
    m_fixture.bus.deliver(ambient(1, QVector<quint8>(30, 90)), 75);
    // Thirty levels make 31 flat bars on TX1, one more than the levels, as with the 20 above.
    QCOMPARE(barsOf(screen.tx1), QVector<double>(31, 1.0));
}

void TestFreqScan::shortAmbientResponsesAreHarmless()
{
    Screen screen;
    // Payloads of 0, 1 and 2 bytes, each sent twice, carry no levels, and every chart stays at one
    // bar of 1.0.
    for (int length : {0, 1, 2}) {
        m_fixture.bus.deliver(VantorBusMsg(MsgAmbientResponse, 69, 0, QByteArray::fromHex("0101").left(length)), 75);
        m_fixture.bus.deliver(VantorBusMsg(MsgAmbientResponse, 69, 0, QByteArray::fromHex("0101").left(length)), 75);
    }
    QCOMPARE(barsOf(screen.tx1), QVector<double> {1.0});
    QCOMPARE(barsOf(screen.rx2), QVector<double> {1.0});
    QCOMPARE(barsOf(screen.rx3), QVector<double> {1.0});
}

void TestFreqScan::rangeOutsideCurrentJumpsToStart()
{
    Screen screen;
    // 2.3 GHz lies below the range that arrives next, which starts at 2.402 GHz.
    m_fixture.bus.deliver(systemData(7, 2300000000u));
    QCOMPARE(screen.tx1->model().currentFrequency(), 2300000000u);
    QSignalSpy ranges(screen.tx1, &FreqScan::newFreqRange);

    m_fixture.bus.deliver(range(2402000000u, kEnd, 2400, 84));
    QCOMPARE(ranges.count(), 1);
    // The start is 2 MHz above base 2400, so all three markers go to bin 2.
    QCOMPARE(screen.markers(), (QList<double> {2, 2, 2}));
    // freqValue is stored as the 32-bit pattern read as signed: 2402000000 is above 2^31, so it is
    // kept as 2402000000 − 2^32.
    QCOMPARE(SettingsTestFixture::storedSetting("freqValue").toLongLong(), 2402000000LL - (1LL << 32));
    const QList<VantorBusMsg> sent = m_fixture.bus.sentOfType(MsgSetFreqValue);
    QVERIFY(!sent.isEmpty());
    QCOMPARE(sent.last().GetPayload(), QByteArray::fromHex("809c2b8f"));
    QCOMPARE(screen.text("lblFreqVal"), QStringLiteral("2.402 GHz"));
    // The start label reads 2.400, the base, even though the range starts at 2.402.
    QCOMPARE(screen.text("lblStartFreq"), QStringLiteral("2.400"));
    QCOMPARE(screen.text("lblStopFreq"), QStringLiteral("2.483"));

    // Inside the new range the frequency is kept.
    m_fixture.bus.deliver(range(kStart, kEnd, 2400, 84));
    QCOMPARE(screen.tx1->model().currentFrequency(), 2402000000u);
    QCOMPARE(screen.markers(), (QList<double> {2, 2, 2}));
}

// The region's zone (or a range) answered after the user chose a frequency:
// a frequency inside the new range stays as chosen and nothing is sent; one
// outside it moves to the start, sent once for the three charts.
void TestFreqScan::answersKeepTheChosenFrequency()
{
    Screen screen;
    m_fixture.bus.deliver(zone());
    // Sets the frequency to 2.404 GHz; with three right arrows at 1 MHz each, four MsgSetFreqValue
    // messages go out, ending at 2.407 GHz.
    screen.widget.updateFreqText2(2404000000u);
    for (int i = 0; i < 3; ++i)
        screen.button("btnRight")->click();
    QCOMPARE(m_fixture.bus.sentOfType(MsgSetFreqValue).size(), 4);
    QCOMPARE(m_fixture.bus.sentOfType(MsgSetFreqValue).last().GetPayload(), QByteArray::fromHex("c0e7778f"));
    // Cleared, so only what the following answers send is counted.
    m_fixture.bus.clear();

    m_fixture.bus.deliver(zone());
    m_fixture.bus.deliver(range(kStart, kEnd, 2400, 84));
    QVERIFY(m_fixture.bus.sentOfType(MsgSetFreqValue).isEmpty());
    for (FreqScan* chart : {screen.tx1, screen.rx2, screen.rx3})
        QCOMPARE(chart->model().currentFrequency(), 2407000000u);
    QCOMPARE(screen.markers(), (QList<double> {7, 7, 7}));
    QCOMPARE(screen.text("lblFreqVal"), QStringLiteral("2.407 GHz"));

    // A zone starting at 2.410 GHz leaves 2.407 outside it, so the frequency moves to the start
    // and a single message covers all three charts.
    m_fixture.bus.deliver(zone(2410000000u, kEnd));
    const QList<VantorBusMsg> sent = m_fixture.bus.sentOfType(MsgSetFreqValue);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().GetPayload(), QByteArray::fromHex("80aea58f"));
    for (FreqScan* chart : {screen.tx1, screen.rx2, screen.rx3})
        QCOMPARE(chart->model().currentFrequency(), 2410000000u);
    QCOMPARE(SettingsTestFixture::storedSetting("freqValue").toLongLong(), 2410000000LL - (1LL << 32));
}

void TestFreqScan::zoneSetsMarkerPenForTheSelectedRegionOnly()
{
    Screen screen;
    // The chart width the marker pen widths below are checked against.
    QCOMPARE(screen.tx1->width(), 185);
    // Region 33 with flags 0 gives a pen 11 wide. Flags 4 under region 34 leave it at 11, the same
    // flags under 33 narrow it to 2, and a later zone with zero bins keeps 2 wide with a dashed
    // line.
    m_fixture.bus.deliver(zone(kStart, kEnd, 1000000u, 2400, 20));
    QCOMPARE(markerOf(screen.rx3)->linePen().width(), 11);
    m_fixture.bus.deliver(zone(kStart, kEnd, 1000000u, 2400, 20, 4, 34));
    QCOMPARE(markerOf(screen.rx3)->linePen().width(), 11);
    m_fixture.bus.deliver(zone(kStart, kEnd, 1000000u, 2400, 20, 4));
    QCOMPARE(markerOf(screen.rx3)->linePen().width(), 2);
    m_fixture.bus.deliver(zone(kStart, kEnd, 1000000u, 2400, 0));
    QCOMPARE(markerOf(screen.rx3)->linePen().width(), 2);
    QCOMPARE(markerOf(screen.rx3)->linePen().style(), Qt::DashLine);
}

void TestFreqScan::lockedZoneShowsNoticeAndIgnoresTouches()
{
    Screen screen;
    // A zone whose start and end are the same frequency shows the locked notice and hides the
    // frequency label and the scan button.
    m_fixture.bus.deliver(zone(869525000u, 869525000u, 1000000u, 860, 20));
    QVERIFY(screen.shown("lblCElocked"));
    QVERIFY(!screen.shown("lblFreqVal"));
    QVERIFY(!screen.shown("btnAutoScan"));
    // Resetting the fixture empties sentFrames(), so only what the touches below send is counted.
    m_fixture.reset();
    QSignalSpy moved(screen.rx2, &FreqScan::setMarkerPosition);

    // While locked, neither a selection nor a drag may move a marker or send a frame.
    screen.rx2->onSelected(QPointF(5.0, 10.0));
    QMouseEvent drag(QEvent::MouseMove, QPointF(150, 20), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(screen.rx2->canvas(), &drag);
    QCOMPARE(moved.count(), 0);
    QVERIFY(m_fixture.sentFrames().isEmpty());

    // A normal span unlocks the screen again.
    m_fixture.bus.deliver(zone());
    QVERIFY(!screen.shown("lblCElocked"));
    QVERIFY(screen.shown("lblFreqVal"));
    QVERIFY(screen.shown("btnAutoScan"));
}

void TestFreqScan::touchAndDragMoveAllMarkers()
{
    Screen screen;
    m_fixture.bus.deliver(zone());
    QSignalSpy moved(screen.rx2, &FreqScan::setMarkerPosition);
    QSignalSpy announced(screen.rx2, &FreqScan::setFreqValue);

    // 10.4 rounds to bin 10; at 1 MHz a bin from 2.400 GHz that is 2.410 GHz, announced, marked on
    // every chart and stored.
    screen.rx2->onSelected(QPointF(10.4, 50.0));
    QCOMPARE(moved.takeFirst().at(0).toInt(), 10);
    QCOMPARE(announced.takeFirst().at(0).toUInt(), 2410000000u);
    QCOMPARE(screen.markers(), (QList<double> {10, 10, 10}));
    QCOMPARE(SettingsTestFixture::storedSetting("freqValue").toLongLong(), 2410000000LL - (1LL << 32));

    // Points past either end clamp to the end or the start of the range.
    screen.rx2->onSelected(QPointF(500.0, 0.0));
    QCOMPARE(announced.takeFirst().at(0).toUInt(), 2483000000u);
    screen.rx2->onSelected(QPointF(-3.0, 0.0));
    QCOMPARE(announced.takeFirst().at(0).toUInt(), kStart);

    // A drag on TX1 right after RX2 moved its marker belongs to RX2: ignored once.
    QMouseEvent drag(QEvent::MouseMove, QPointF(90, 20), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    // The first drag is swallowed, so the markers stay at bin 0 from the last selection.
    QCoreApplication::sendEvent(screen.tx1->canvas(), &drag);
    QCOMPARE(screen.markers(), (QList<double> {0, 0, 0}));
    // The same drag sent again moves every marker to the bin under pixel 90, whose frequency is
    // start + bin × 1 MHz.
    QCoreApplication::sendEvent(screen.tx1->canvas(), &drag);
    const int bin = binUnder(screen.tx1, 90);
    QVERIFY(bin > 0 && bin < 84);
    QCOMPARE(screen.markers(), (QList<double> {double(bin), double(bin), double(bin)}));
    QCOMPARE(screen.tx1->model().currentFrequency(), kStart + quint32(bin) * 1000000u);

    QSignalSpy tapped(screen.rx3, &FreqScan::setMarkerPosition);
    // A plain click on RX3 emits setMarkerPosition once, for the bin under x 150.
    QTest::mouseClick(screen.rx3->canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 20));
    QCOMPARE(tapped.count(), 1);
    QCOMPARE(tapped.at(0).at(0).toInt(), binUnder(screen.rx3, 150));
}

void TestFreqScan::nothingMovesBeforeARangeIsKnown()
{
    Screen screen;
    // System data gives a frequency but no span.
    m_fixture.bus.deliver(systemData(7, 2404000000u));
    QSignalSpy moved(screen.tx1, &FreqScan::setMarkerPosition);
    QSignalSpy arrowed(&screen.widget, &FrequencyHistogram::autoMarkerPosition);

    // A selection, a drag and both arrows, none of which may move a marker, emit a signal or send
    // a frame.
    screen.tx1->onSelected(QPointF(12.0, 0.0));
    QMouseEvent drag(QEvent::MouseMove, QPointF(90, 20), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(screen.tx1->canvas(), &drag);
    screen.button("btnLeft")->click();
    screen.button("btnRight")->click();

    QCOMPARE(moved.count(), 0);
    QCOMPARE(arrowed.count(), 0);
    QVERIFY(m_fixture.sentFrames().isEmpty());
    QCOMPARE(screen.tx1->model().currentFrequency(), 2404000000u);
}

void TestFreqScan::arrowsStepWithinTheRange_data()
{
    QTest::addColumn<bool>("right");
    QTest::addColumn<quint32>("from");
    QTest::addColumn<quint32>("to");
    QTest::addColumn<int>("marker");

    // Steps are 2 MHz, while markers count in MHz from base 2400. From 2.482 GHz one step would
    // reach 2.484, past the 2.483 end, so it stays at bin 82; from 2.402, one step down lands on
    // the start, bin 0.
    QTest::newRow("left steps down") << false << 2410000000u << 2408000000u << 8;
    QTest::newRow("left at the start stays") << false << kStart << kStart << 0;
    QTest::newRow("left one step above the start") << false << 2402000000u << kStart << 0;
    QTest::newRow("right steps up") << true << 2410000000u << 2412000000u << 12;
    QTest::newRow("right at the end stays") << true << kEnd << kEnd << 83;
    QTest::newRow("right less than a step below the end stays") << true << 2482000000u << 2482000000u << 82;
}

void TestFreqScan::arrowsStepWithinTheRange()
{
    QFETCH(bool, right);
    QFETCH(quint32, from);
    QFETCH(quint32, to);
    QFETCH(int, marker);

    Screen screen;
    // A zone with a 2 MHz step and the default bounds.
    m_fixture.bus.deliver(zone(kStart, kEnd, 2000000u));
    screen.widget.updateFreqText2(from);
    QSignalSpy arrowed(&screen.widget, &FrequencyHistogram::autoMarkerPosition);

    // One click gives exactly one autoMarkerPosition, even when the frequency stays where it is.
    screen.button(right ? "btnRight" : "btnLeft")->click();
    QCOMPARE(screen.tx1->model().currentFrequency(), to);
    QCOMPARE(arrowed.count(), 1);
    QCOMPARE(arrowed.at(0).at(0).toInt(), marker);
    QCOMPARE(screen.markers(), (QList<double> {double(marker), double(marker), double(marker)}));
}

void TestFreqScan::bandButtonsSwitchScanModes()
{
    Screen screen;
    m_fixture.bus.deliver(zone());
    // RX2's labels read twice the TX1 span (2 × 2.400 = 4.800, 2 × 2.483 = 4.966) and RX3's three
    // times it (7.200, 7.449); choosing one band unchecks the one before.
    screen.button("btnRx2")->click();
    QCOMPARE(screen.text("lblStartFreq"), QStringLiteral("4.800"));
    QCOMPARE(screen.text("lblStopFreq"), QStringLiteral("4.966"));
    QVERIFY(screen.button("btnRx2")->isChecked());
    QVERIFY(!screen.button("btnTx1")->isChecked());

    screen.button("btnRx3")->click();
    QCOMPARE(screen.text("lblStartFreq"), QStringLiteral("7.200"));
    QCOMPARE(screen.text("lblStopFreq"), QStringLiteral("7.449"));
    QVERIFY(!screen.button("btnRx2")->isChecked());

    screen.button("btnTx1")->click();
    QCOMPARE(screen.text("lblStartFreq"), QStringLiteral("2.400"));
    QVERIFY(screen.button("btnTx1")->isChecked());
    QVERIFY(!screen.button("btnRx3")->isChecked());

    // Auto scan checks all three band buttons at once.
    screen.button("btnAutoScan")->click();
    QVERIFY(screen.button("btnTx1")->isChecked() && screen.button("btnRx2")->isChecked()
        && screen.button("btnRx3")->isChecked());
    // One operating mode is sent per click, in click order.
    QCOMPARE(operatingModesSent(), (QList<quint8> {8, 9, 7, 6}));
}

void TestFreqScan::autoScanPicksTheQuietestBinOnCompletion()
{
    Screen screen;
    m_fixture.bus.deliver(zone(kStart, kEnd, 1000000u, 2400, 20));
    screen.widget.initializeFrequencyValue();
    screen.button("btnAutoScan")->click();

    // Bars: bin 3 quiet in TX1 and RX2 but loud in RX3 (sum 840), bin 12
    // fairly quiet in all (240), every other bin 1320 (too loud to win).
    QVector<quint8> tx1(20, 50);
    QVector<quint8> rx2(20, 50);
    QVector<quint8> rx3(20, 50);
    tx1[3] = rx2[3] = 10;
    rx3[3] = 90;
    tx1[12] = rx2[12] = rx3[12] = 20;
    m_fixture.bus.deliver(ambient(0, tx1), 75);
    m_fixture.bus.deliver(ambient(1, rx2), 75);
    m_fixture.bus.deliver(ambient(2, rx3), 75);
    // System data in mode 6 leaves the scan running, with 6 as the last mode sent.
    m_fixture.bus.deliver(systemData(6, 2404000000u));
    QCOMPARE(operatingModesSent().last(), quint8(6));

    // Mode 7 at 2.412 GHz completes the scan: bin 12 wins and is shown, stored and marked, TX1
    // stays checked while RX2 does not, and mode 7 is sent.
    m_fixture.bus.deliver(systemData(7, 2412000000u));
    QTRY_COMPARE(screen.text("lblFreqVal"), QStringLiteral("2.412 GHz"));
    QCOMPARE(screen.tx1->model().currentFrequency(), 2412000000u);
    QCOMPARE(SettingsTestFixture::storedSetting("freqValue").toLongLong(), 2412000000LL - (1LL << 32));
    QCOMPARE(screen.markers(), (QList<double> {12, 12, 12}));
    QCOMPARE(operatingModesSent().last(), quint8(7));
    QVERIFY(screen.button("btnTx1")->isChecked());
    QVERIFY(!screen.button("btnRx2")->isChecked());

    // Completed: further system data does not pick again.
    const int modes = operatingModesSent().size();
    m_fixture.bus.deliver(ambient(0, tx1), 75);
    m_fixture.bus.deliver(systemData(7, 2412000000u));
    // Runs queued work, so a delayed second pick would already have sent its mode.
    QCoreApplication::processEvents();
    QCOMPARE(operatingModesSent().size(), modes);
}

void TestFreqScan::autoScanWithMismatchedBinCounts()
{
    Screen screen;
    m_fixture.bus.deliver(zone(kStart, kEnd, 1000000u, 2400, 84));
    screen.button("btnAutoScan")->click();
    // Forty levels, all 80 except bin 5 at 0, against an 84-bin zone.
    QVector<quint8> tx1(40, 80);
    tx1[5] = 0;
    m_fixture.bus.deliver(ambient(0, tx1), 75);
    // 41 bars, one more than the levels as in chartsShowAmbientResponses; the other charts show 41
    // flat bars too.
    QCOMPARE(barsOf(screen.tx1).size(), 41);
    QCOMPARE(barsOf(screen.rx2), QVector<double>(41, 1.0));
    QCOMPARE(barsOf(screen.rx3), QVector<double>(41, 1.0));

    // 84 bins, 41 bars: the bins past the bars are not read and cannot win.
    m_fixture.bus.deliver(systemData(7, 2405000000u));
    QTRY_COMPARE(screen.text("lblFreqVal"), QStringLiteral("2.405 GHz"));
    QCOMPARE(screen.markers(), (QList<double> {5, 5, 5}));
    QCOMPARE(operatingModesSent().last(), quint8(7));
}

void TestFreqScan::autoScanWinnerOutlastsTheCompletingMessage()
{
    Screen screen;
    m_fixture.bus.deliver(zone(kStart, kEnd, 1000000u, 2400, 20));
    // The master first reports 2.404 GHz, the same frequency the completing message will repeat.
    m_fixture.bus.deliver(systemData(7, 2404000000u));
    screen.widget.initializeFrequencyValue();
    screen.button("btnAutoScan")->click();
    QVector<quint8> levels(20, 50);
    levels[12] = 20;
    // The same levels on all three bands, so only bin 12 is quiet.
    for (quint8 band : {0, 1, 2})
        m_fixture.bus.deliver(ambient(band, levels), 75);
    m_fixture.bus.deliver(systemData(6, 2404000000u));

    // The message that completes the scan still carries the frequency from before it.
    m_fixture.bus.deliver(systemData(7, 2404000000u));
    // Waits for mode 7, then runs events once more, so any later reset caused by the 2.404 message
    // would show.
    QTRY_COMPARE(operatingModesSent().last(), quint8(7));
    QCoreApplication::processEvents();
    QCOMPARE(screen.text("lblFreqVal"), QStringLiteral("2.412 GHz"));
    QCOMPARE(screen.markers(), (QList<double> {12, 12, 12}));
    for (FreqScan* chart : {screen.tx1, screen.rx2, screen.rx3})
        QCOMPARE(chart->model().currentFrequency(), 2412000000u);
    QCOMPARE(SettingsTestFixture::storedSetting("freqValue").toLongLong(), 2412000000LL - (1LL << 32));
    // The last frequency message sent is the winner's.
    QCOMPARE(m_fixture.bus.sentOfType(MsgSetFreqValue).last().GetPayload(), QByteArray::fromHex("0033c48f"));

    // The next arrow steps from the winner.
    screen.button("btnRight")->click();
    QCOMPARE(screen.text("lblFreqVal"), QStringLiteral("2.413 GHz"));
    QCOMPARE(screen.markers(), (QList<double> {13, 13, 13}));

    // Once the master reports the winner, nothing moves.
    m_fixture.bus.deliver(systemData(7, 2413000000u));
    QCOMPARE(screen.markers(), (QList<double> {13, 13, 13}));
}

void TestFreqScan::unknownFrequencyIsNeitherStoredNorSent_data()
{
    QTest::addColumn<QString>("first");
    QTest::newRow("opening the screen") << "open";
    QTest::newRow("range answer") << "range";
    QTest::newRow("zone answer") << "zone";
    QTest::newRow("zone answer, screen open") << "open zone";
    QTest::newRow("range answer, screen open") << "open range2400";
}

void TestFreqScan::unknownFrequencyIsNeitherStoredNorSent()
{
    QFETCH(QString, first);
    // The user's transmit frequency from the last run.
    SettingsTestFixture::storeSettings({{"freqValue", 2410000000LL - (1LL << 32)}});
    Screen screen;
    // Each row's words pick the steps: "open" initialises the frequency, "zone" delivers the
    // default zone, "range2400" the 2.400 GHz range and any other "range" an 840 to 960 MHz range;
    // the else-if keeps "range2400" from also taking the second branch.
    if (first.contains("open"))
        screen.widget.initializeFrequencyValue();
    if (first.contains("zone"))
        m_fixture.bus.deliver(zone());
    if (first.contains("range2400"))
        m_fixture.bus.deliver(range(kStart, kEnd, 2400, 84));
    else if (first.contains("range"))
        m_fixture.bus.deliver(range(840000000u, 960000000u, 840, 120));
    QCoreApplication::processEvents();

    // Until the master reports, the current frequency stays 0; nothing is sent, and the stored
    // value from the last run is left untouched.
    QVERIFY(m_fixture.bus.sentOfType(MsgSetFreqValue).isEmpty());
    QCOMPARE(SettingsTestFixture::storedSetting("freqValue").toLongLong(), 2410000000LL - (1LL << 32));
    QCOMPARE(screen.tx1->model().currentFrequency(), 0u);

    // The master's word then stands.
    m_fixture.bus.deliver(systemData(7, 2410000000u));
    QCOMPARE(screen.tx1->model().currentFrequency(), 2410000000u);
    // Taking the master's frequency sends nothing back.
    QVERIFY(m_fixture.bus.sentOfType(MsgSetFreqValue).isEmpty());
}

void TestFreqScan::tapOutsideTheRangeMarksTheChosenBin_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<quint32>("chosen");
    QTest::addColumn<int>("bin");
    // The zone spans 2.402 to 2.480 GHz while the master reports 2.440. x 0.2 rounds to bin 0,
    // below the start, and lands on bin 2; x 83, past the end, lands on bin 80.
    QTest::newRow("left of the start") << 0.2 << 2402000000u << 2;
    QTest::newRow("right of the end") << 83.0 << 2480000000u << 80;
    QTest::newRow("inside") << 30.0 << 2430000000u << 30;
}

void TestFreqScan::tapOutsideTheRangeMarksTheChosenBin()
{
    QFETCH(double, x);
    QFETCH(quint32, chosen);
    QFETCH(int, bin);
    Screen screen;
    m_fixture.bus.deliver(systemData(7, 2440000000u));
    m_fixture.bus.deliver(zone(2402000000u, 2480000000u));
    screen.rx3->onSelected(QPointF(x, 0.0));
    QCOMPARE(screen.markers(), (QList<double> {double(bin), double(bin), double(bin)}));
    QCOMPARE(screen.tx1->model().currentFrequency(), chosen);
    QCOMPARE(SettingsTestFixture::storedSetting("freqValue").toLongLong(), qint64(chosen) - (1LL << 32));
}

void TestFreqScan::binsSpanTheCanvasBetweenTheLabels()
{
    Screen screen;
    m_fixture.bus.deliver(systemData(7, 2420000000u));
    m_fixture.bus.deliver(zone());
    // Every bin loud but the floor's, so that each bar reaches the top.
    QVector<quint8> levels(84, 200);
    levels[40] = 0;
    m_fixture.bus.deliver(ambient(0, levels), 75);
    QCOMPARE(screen.text("lblStartFreq"), QStringLiteral("2.400"));
    QCOMPARE(screen.text("lblStopFreq"), QStringLiteral("2.483"));

    QWidget* canvas = screen.tx1->canvas();
    const QRect inside = canvas->contentsRect();
    const QImage picture = canvas->grab().toImage();
    // Samples at mid-height of the canvas, where every loud bar has ink.
    const int y = inside.center().y();
    // The first and the last bin's bars meet the edges of the canvas.
    for (int x : {inside.left(), inside.right()})
        QCOMPARE(QColor(picture.pixel(x, y)), QColor(0, 159, 0));
    // Bin 40's centre in pixels; its bar has level 0, so it shows a colour different from the loud
    // bars.
    const int quietBin = qRound(screen.tx1->transform(QwtPlot::xBottom, 40.0));
    QCOMPARE(QColor(picture.pixel(quietBin, y)), QColor(31, 31, 31));

    // A finger at either edge takes the bin under it.
    QSignalSpy moved(screen.tx1, &FreqScan::setMarkerPosition);
    // Clicks on the outermost canvas pixels give bins 0 and 83, and bin 83 is 2.483 GHz.
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(inside.left(), y));
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(inside.right(), y));
    QCOMPARE(moved.count(), 2);
    QCOMPARE(moved.at(0).at(0).toInt(), 0);
    QCOMPARE(moved.at(1).at(0).toInt(), 83);
    QCOMPARE(screen.text("lblFreqVal"), QStringLiteral("2.483 GHz"));
}

void TestFreqScan::leavingStoresFrequencyMode_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("mode");

    // Only a scan still running when the screen is left stores freqMode 1. A touch, an arrow or a
    // completed scan store 0, and so does a stored 1 with nothing done.
    QTest::newRow("during an automatic scan") << "auto" << 1;
    QTest::newRow("after a touch") << "touch" << 0;
    QTest::newRow("after an arrow") << "arrow" << 0;
    QTest::newRow("touch during an automatic scan") << "auto touch" << 0;
    QTest::newRow("after a completed scan") << "auto complete" << 0;
    QTest::newRow("stored auto, nothing changed") << "" << 0;
}

void TestFreqScan::leavingStoresFrequencyMode()
{
    QFETCH(QString, action);
    QFETCH(int, mode);

    // freqMode starts at 1, so a stored 0 shows that leaving the screen wrote it.
    SettingsTestFixture::storeSettings({{"freqMode", 1}});
    Screen screen;
    m_fixture.bus.deliver(zone());
    screen.widget.initializeFrequencyValue();
    if (action.contains("auto"))
        screen.button("btnAutoScan")->click();
    if (action.contains("touch"))
        screen.rx3->onSelected(QPointF(30.0, 0.0));
    if (action.contains("arrow"))
        screen.button("btnRight")->click();
    if (action.contains("complete")) {
        // Flat levels: bin 0 wins, the frequency the master reports.
        m_fixture.bus.deliver(ambient(1, QVector<quint8>(84, 3)), 75);
        m_fixture.bus.deliver(systemData(7, kStart));
        QCoreApplication::processEvents();
    }
    // There from start-up in the program; made while leaving, it would send its own first request.
    UserSettingsService::Get();
    // Cleared, so the frames compared below are only those sent on leaving.
    m_fixture.bus.clear();
    QSignalSpy home(&screen.widget, &FrequencyHistogram::homeSelected);

    screen.button("btnHome")->click();
    QCOMPARE(SettingsTestFixture::storedSetting("freqMode").toInt(), mode);
    // Three frames go out on leaving, and the first one ends with the stored mode.
    QCOMPARE(m_fixture.sentFrames(),
        (QStringList {QStringLiteral("46/0:0%1").arg(mode), QStringLiteral("34/0:ff"), QStringLiteral("120/0:")}));
    QCOMPARE(home.count(), 1);
}

void TestFreqScan::headTypeAsksForTheZone()
{
    Screen screen;
    SettingsTestFixture::storeSettings({{"region", 12}});
    screen.widget.setHeadType(eHeadType900MHz);
    // Between the two calls, exactly one frame is sent.
    screen.widget.setHeadType(static_cast<eHeadTypeIdT>(4));
    QCOMPARE(m_fixture.sentFrames(), QStringList {QStringLiteral("156/12:")});
}

QTEST_MAIN(TestFreqScan)
#include "tst_freqscan.moc"
