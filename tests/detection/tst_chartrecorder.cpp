/*
 * Drives ChartRecorder and the ChartDisplay around it through Qt Test, checking the traces, the
 * peak marker, the sample timer, the touch areas, the power slider, stale-reading dimming and the
 * scrolled canvas. init() builds a fresh display for each test and holds the recorder's own timer
 * before showing it, so samples advance only when tick() sends the timer event by hand. Levels
 * reach the recorder either as result messages over the SettingsTestFixture bus or straight
 * through NewHarmonicData. Results are read back from the Qwt plot items, the stored settings, the
 * messages sent on the bus, or grabbed images compared pixel by pixel.
 */
#include "chartdisplay.h"
#include "chartrecorder.h"
#include "hapticusersetting.h"
#include "harmonicsanalyzer.h"
#include "middleman.h"
#include "operatingmodeusersetting.h"
#include "powerslider.h"
#include "screentesting.h"
#include "settingstestfixture.h"
#include "stalereadingsnotice.h"
#include "txpowermodeusersetting.h"
#include "vantorbusmsg.h"

#include <qwt_plot_curve.h>
#include <qwt_plot_marker.h>
#include <qwt_scale_div.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>

#include <QAbstractEventDispatcher>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

namespace {
// Builds a result response whose 51-byte payload is zero except for power, 2nd and 3rd level at
// bytes 47, 49 and 50; each int is cut to a char, so only its low byte reaches the payload.
VantorBusMsg result(int power, int level2nd, int level3rd)
{
    QByteArray payload(51, 0);
    payload[47] = char(power);
    payload[49] = char(level2nd);
    payload[50] = char(level3rd);
    return VantorBusMsg(MsgResultResponse, 69, 0, payload);
}

// Lists the timers the event dispatcher holds for the object; tick() and the duration tests read
// the recorder's single sample timer from here.
QList<QAbstractEventDispatcher::TimerInfo> timersOf(QObject* object)
{
    return QAbstractEventDispatcher::instance()->registeredTimers(object);
}

// One sample period, without waiting for it.
void tick(ChartRecorder* recorder, int times = 1)
{
    // Needs exactly one timer on the recorder because its id is reused for every event sent;
    // sendEvent delivers at once, so each loop pass completes one sample before the next starts.
    const auto timers = timersOf(recorder);
    QCOMPARE(timers.size(), 1);
    for (int i = 0; i < times; ++i) {
        QTimerEvent event(timers.first().timerId);
        QCoreApplication::sendEvent(recorder, &event);
    }
}

// The plot keeps its items in drawing order: find a trace by its title.
QwtPlotCurve* trace(ChartRecorder* recorder, ChartRecorder::RadioData id)
{
    // Indexed by the RadioData value, so these titles must stay in Rx2Data, Rx3Data, PowerData
    // order; a title with no matching curve gives nullptr.
    const char* const titles[] = {"2nd", "3rd", "Power"};
    for (QwtPlotItem* item : recorder->itemList(QwtPlotItem::Rtti_PlotCurve)) {
        if (item->title().text() == QLatin1String(titles[id]))
            return static_cast<QwtPlotCurve*>(item);
    }
    return nullptr;
}

// Ticks come from the test alone (a new duration also redraws everything).
void holdSampleTimer(ChartRecorder* recorder)
{
    recorder->setPlotDuration(3600 * 1000);
}

enum TraceShape { Sweep, Steps, FullScaleNoise };

// Levels of sample n: a target passing the head, plateaus that jump every
// 40 samples, or every sample across the whole scale.
void feedShape(ChartRecorder* recorder, TraceShape shape, int n)
{
    // Worked numbers: Steps at n = 85 has 85 / 40 = 2, so power 15, 2nd 120 and 3rd 100;
    // FullScaleNoise at n = 7 gives power 7, 2nd 259 % 256 = 3 and 3rd 371 % 256 = 115; Sweep
    // keeps power at 15 while the 2nd runs between 20 and 220 and the 3rd between 20 and 140.
    switch (shape) {
    case Sweep:
        recorder->NewHarmonicData(15, int(120 + 100 * std::sin(n / 15.0)), int(80 + 60 * std::sin(n / 23.0)));
        break;
    case Steps:
        recorder->NewHarmonicData(5 + 5 * (n / 40 % 3), 60 * (n / 40 % 4), 200 - 50 * (n / 40 % 4));
        break;
    case FullScaleNoise:
        recorder->NewHarmonicData(n % 21, (n * 37) % 256, (n * 53) % 256);
        break;
    }
}

// Walks the size of a, so b must be at least as large as a.
int pixelsThatDiffer(const QImage& a, const QImage& b)
{
    int differ = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            differ += a.pixel(x, y) != b.pixel(x, y);
    }
    return differ;
}

// Counts exact colour matches only, so blended pixels at the edge of a line are not counted.
int pixelsOfColour(const QImage& image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour;
    }
    return count;
}

QPointF peakMarker(ChartRecorder* recorder)
{
    // Takes the first marker item, so the plot must hold at least one marker.
    return static_cast<QwtPlotMarker*>(recorder->itemList(QwtPlotItem::Rtti_PlotMarker).first())->value();
}
} // namespace

// Each slot runs against its own ChartDisplay, made in init() and deleted in cleanup(); each _data
// slot feeds rows to the slot of the same name.
class TestChartRecorder : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keepsEachPeriodsPeak();
    void shiftsAndDropsTheOldestSample();
    void hiddenChartIsCurrentWhenShown();
    void marksTheHighestOlderSample_data();
    void marksTheHighestOlderSample();
    void announcesTargetClasses();
    void plotTouchesCycleTheDuration();
    void unknownDurationChangesNothing();
    void traceButtonsToggleTraces();
    void touchAreas_data();
    void touchAreas();
    void volumeModeVersusMute();
    void paintingDoesNotRepaintItself();
    void resultRepaintsTheSliderOnlyWhenItChanges();
    void sliderAreaHoldsAllItDraws_data();
    void sliderAreaHoldsAllItDraws();
    void staleReadingsDimTheTraces();
    void scrolledPictureIsTheFullRedraw_data();
    void scrolledPictureIsTheFullRedraw();
    void hiddenTraceLeavesNoInk();

private:
    // The recorder inside the current display, so it is valid only between init() and cleanup().
    ChartRecorder* recorder() const { return m_display->findChild<ChartRecorder*>(); }

    // Reset before each test; it carries the fake bus and the stored settings the display reads.
    SettingsTestFixture m_fixture;
    ChartDisplay* m_display = nullptr;
};

void TestChartRecorder::init()
{
    // Settings are stored before the display is built, so it starts from chartTime 1, which the
    // duration test shows as 20 seconds.
    m_fixture.reset();
    SettingsTestFixture::storeSettings({{"chartTime", 1}, {"tripLevel", 10}});
    m_display = new ChartDisplay;
    // Held before the window is shown: a slow machine would otherwise take
    // a sample of its own while the window comes up.
    holdSampleTimer(recorder());
    // Shown and exposed before the test body runs, so grabs and paint counts see a window that has
    // been drawn.
    m_display->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_display));
}

void TestChartRecorder::cleanup()
{
    // Deleting the display also deletes the recorder, which is one of its children.
    delete m_display;
}

void TestChartRecorder::keepsEachPeriodsPeak()
{
    ChartRecorder* chart = recorder();
    // Two results land in one period. The expectations match each harmonic's larger level scaled
    // as level × 100 / 239 and truncated: 150 gives 62 and 40 gives 16. Power 12 of 20 steps gives
    // 60.
    m_fixture.bus.deliver(result(10, 150, 20), 75);
    m_fixture.bus.deliver(result(12, 60, 40), 75);
    tick(chart);
    QCOMPARE(trace(chart, ChartRecorder::Rx2Data)->sample(0).y(), 62.0);
    QCOMPARE(trace(chart, ChartRecorder::Rx3Data)->sample(0).y(), 16.0);
    QCOMPARE(trace(chart, ChartRecorder::PowerData)->sample(0).y(), 60.0);

    // A period without data: no harmonics, the power holds.
    tick(chart);
    // Two ticks leave two samples; sample(0) is always the newest, so the first period's 62 has
    // moved to sample(1).
    QCOMPARE(trace(chart, ChartRecorder::Rx2Data)->dataSize(), size_t(2));
    QCOMPARE(trace(chart, ChartRecorder::Rx2Data)->sample(0).y(), 0.0);
    QCOMPARE(trace(chart, ChartRecorder::Rx3Data)->sample(0).y(), 0.0);
    QCOMPARE(trace(chart, ChartRecorder::PowerData)->sample(0).y(), 60.0);
    QCOMPARE(trace(chart, ChartRecorder::Rx2Data)->sample(1).y(), 62.0);

    // Power beyond the 20 steps stays on the scale.
    chart->NewHarmonicData(200, 0, 0);
    tick(chart);
    QCOMPARE(trace(chart, ChartRecorder::PowerData)->sample(0).y(), 100.0);
}

void TestChartRecorder::hiddenChartIsCurrentWhenShown()
{
    ChartRecorder* chart = recorder();
    // The recorder keeps sampling while hidden. Five ticks put the newest x at 300 + 4 = 304, and
    // the scale the axis widget draws on showing must match the plot's own scale.
    m_display->hide();
    tick(chart, 5);
    m_display->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_display));
    // The x scale moves one place a tick; what is drawn follows it.
    const QwtScaleDiv shown = chart->axisWidget(QwtPlot::xBottom)->scaleDraw()->scaleDiv();
    QCOMPARE(shown.lowerBound(), chart->axisScaleDiv(QwtPlot::xBottom).lowerBound());
    QCOMPARE(shown.upperBound(), chart->axisScaleDiv(QwtPlot::xBottom).upperBound());
    QCOMPARE(shown.lowerBound(), 304.0);
}

void TestChartRecorder::shiftsAndDropsTheOldestSample()
{
    ChartRecorder* chart = recorder();
    // One sample with the 2nd at 239, then 299 empty ones: 300 samples fill the trace exactly.
    chart->NewHarmonicData(20, 239, 0);
    tick(chart);
    tick(chart, 299);
    QwtPlotCurve* rx2 = trace(chart, ChartRecorder::Rx2Data);
    QCOMPARE(rx2->dataSize(), size_t(300));
    // The first tick gets x 300 and each tick adds one, so the 300th tick sits at 599; index 299
    // holds the oldest sample and index 0 the newest.
    QCOMPARE(rx2->sample(299), QPointF(300, 100));
    QCOMPARE(rx2->sample(0), QPointF(599, 0));
    // The newest sample at the left edge: the axis runs backwards.
    const QwtScaleDiv& axis = chart->axisScaleDiv(QwtPlot::xBottom);
    QCOMPARE(axis.lowerBound(), 599.0);
    QCOMPARE(axis.upperBound(), 300.0);

    // A 301st tick drops the sample at x 300, so the oldest is now the empty one at x 301; power
    // still holds at 100 from the 20 given first.
    tick(chart);
    QCOMPARE(rx2->dataSize(), size_t(300));
    QCOMPARE(rx2->sample(299), QPointF(301, 0));
    QCOMPARE(trace(chart, ChartRecorder::PowerData)->sample(299).y(), 100.0);
}

void TestChartRecorder::marksTheHighestOlderSample_data()
{
    // One entry per period: the 2nd and 3rd harmonic levels received.
    QTest::addColumn<QList<int>>("levels2nd");
    QTest::addColumn<QList<int>>("levels3rd");
    QTest::addColumn<QPointF>("marker");

    // Levels go in at power 10, one period per entry, with x counting up from 300 per tick. With
    // both samples zero the marker sits on the newest, x 301. In the fourth row the 239 at x 301
    // is the newest and is passed over, so 60 at x 300 wins, scaled to 25.
    QTest::newRow("equal highs: the oldest") << QList<int> {239, 239, 0} << QList<int> {0, 0, 0} << QPointF(300, 100);
    QTest::newRow("3rd harmonic higher") << QList<int> {10, 0} << QList<int> {200, 0} << QPointF(300, 83);
    QTest::newRow("higher later beats older") << QList<int> {60, 200, 0} << QList<int> {0, 0, 0} << QPointF(301, 83);
    QTest::newRow("newest sample not looked at") << QList<int> {60, 239} << QList<int> {0, 0} << QPointF(300, 25);
    QTest::newRow("nothing above zero: newest 2nd") << QList<int> {0, 0} << QList<int> {0, 0} << QPointF(301, 0);
}

void TestChartRecorder::marksTheHighestOlderSample()
{
    QFETCH(QList<int>, levels2nd);
    QFETCH(QList<int>, levels3rd);
    QFETCH(QPointF, marker);
    ChartRecorder* chart = recorder();
    // Each level pair becomes one period; the marker is read only after the last tick.
    for (int i = 0; i < levels2nd.size(); ++i) {
        chart->NewHarmonicData(10, levels2nd[i], levels3rd[i]);
        tick(chart);
    }
    QCOMPARE(peakMarker(chart), marker);
}

void TestChartRecorder::announcesTargetClasses()
{
    QSignalSpy messages(recorder(), &ChartRecorder::targetMessage);
    // The first result has the 2nd harmonic high and the second has the 3rd high; each result
    // gives exactly one targetMessage, and the two carry different class names.
    m_fixture.bus.deliver(result(10, 200, 10), 75);
    m_fixture.bus.deliver(result(10, 10, 200), 75);
    QCOMPARE(messages.count(), 2);
    QCOMPARE(messages.at(0).at(0).toString(), QStringLiteral("Semiconductor"));
    QCOMPARE(messages.at(1).at(0).toString(), QStringLiteral("Corrosive"));
}

void TestChartRecorder::plotTouchesCycleTheDuration()
{
    // A display built here has no held timer, so it shows the interval for chartTime 1 before any
    // click.
    const ChartDisplay fresh;
    QCOMPARE(timersOf(fresh.findChild<ChartRecorder*>()).first().interval, 65);
    ChartRecorder* chart = recorder();
    QCOMPARE(chart->title().text(), QStringLiteral("20 seconds"));

    // Each click on the canvas moves one place through the cycle, starting from 20 seconds, and
    // restarts the single timer with the listed period; four clicks bring it back to 20 seconds.
    const QList<QPair<QString, int>> cycle {
        {"30 seconds", 100}, {"1 minute", 200}, {"10 seconds", 30}, {"20 seconds", 65}};
    for (const auto& [title, period] : cycle) {
        QTest::mouseClick(chart->canvas(), Qt::LeftButton);
        QCOMPARE(chart->title().text(), title);
        QCOMPARE(chart->title().color(), QColor(Qt::white));
        const auto timers = timersOf(chart);
        QCOMPARE(timers.size(), 1);
        QCOMPARE(timers.first().interval, period);
    }
    // Clicks change only the running duration; the stored chartTime stays 1.
    QCOMPARE(SettingsTestFixture::storedSetting("chartTime").toInt(), 1);
}

void TestChartRecorder::unknownDurationChangesNothing()
{
    ChartRecorder* chart = recorder();
    // A known chartTime is applied first, then 7, which matches no duration; the spy starts before
    // the 7, so any newTime emitted by it or by the click that follows is counted.
    SettingsTestFixture::storeSettings({{"chartTime", 2}});
    m_display->changeTimeDuration();
    SettingsTestFixture::storeSettings({{"chartTime", 7}});
    QSignalSpy periods(m_display, &ChartDisplay::newTime);
    m_display->changeTimeDuration();
    QTest::mouseClick(chart->canvas(), Qt::LeftButton);
    QCOMPARE(periods.count(), 0);
    // Neither the unknown value nor the click emits newTime, yet the click still moves the chart
    // to 30 seconds at 100 ms, and the stored 7 is left in place.
    QCOMPARE(chart->title().text(), QStringLiteral("30 seconds"));
    QCOMPARE(timersOf(chart).first().interval, 100);
    QCOMPARE(SettingsTestFixture::storedSetting("chartTime").toInt(), 7);
}

void TestChartRecorder::traceButtonsToggleTraces()
{
    ChartRecorder* chart = recorder();
    const char* const buttons[] = {"btnRX2", "btnRX3", "btnPower"};
    // Button names follow RadioData order as in trace(). Every button starts checked with its
    // trace shown, and each click flips both the button and the curve.
    for (int id = 0; id < ChartRecorder::kTraces; ++id) {
        auto* button = m_display->findChild<QPushButton*>(QLatin1String(buttons[id]));
        QVERIFY(button && button->isChecked());
        QwtPlotCurve* curve = trace(chart, ChartRecorder::RadioData(id));
        QVERIFY(curve->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!curve->isVisible());
        QVERIFY(!button->isChecked());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(curve->isVisible());
    }
}

void TestChartRecorder::touchAreas_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<int>("powerLevel");

    // A press at y 25 to 117 raises the stored level from 7 to 8, one at y 118 to 220 lowers it to
    // 6, and x runs from 0 to 52; one pixel past any edge leaves 7.
    QTest::newRow("up, top left") << QPoint(0, 25) << 8;
    QTest::newRow("up, last row") << QPoint(52, 117) << 8;
    QTest::newRow("down, first row") << QPoint(52, 118) << 6;
    QTest::newRow("down, bottom left") << QPoint(0, 220) << 6;
    QTest::newRow("above") << QPoint(20, 24) << 7;
    QTest::newRow("below") << QPoint(20, 221) << 7;
    QTest::newRow("right of the slider") << QPoint(53, 100) << 7;
}

void TestChartRecorder::touchAreas()
{
    QFETCH(QPoint, press);
    QFETCH(int, powerLevel);
    // With haptic on touch, a press that counts sends a keypad message before the power level.
    SettingsTestFixture::storeSettings({{"powerLevel", 7}, {"haptic", int(HapticOnTouch)}});
    // Cleared, so only the messages caused by this press are counted.
    m_fixture.bus.clear();

    QTest::mousePress(m_display, Qt::LeftButton, {}, press);
    QTest::mouseRelease(m_display, Qt::LeftButton, {}, press);

    QCOMPARE(SettingsTestFixture::storedSetting("powerLevel").toInt(), powerLevel);
    const QList<VantorBusMsg> sent = m_fixture.bus.sent();
    // An unchanged level means the press missed the slider, and then nothing may be sent.
    if (powerLevel == 7) {
        QVERIFY(sent.isEmpty());
        return;
    }
    // The first message goes to the keypad node, then MsgSetPowerLevel carries the new level as
    // its only byte.
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[0].GetDestId(), quint8(NodeKeypad));
    QCOMPARE(int(sent[1].GetMsgType()), int(MsgSetPowerLevel));
    QCOMPARE(sent[1].GetPayload(), QByteArray(1, char(powerLevel)));
}

void TestChartRecorder::volumeModeVersusMute()
{
    // With mute off, down first mutes. Up then starts the volume bar once, after which two downs
    // lower the volume from 10 to 8 and leave mute at 0. After passIconBarStatus, down mutes again
    // and the volume stays at 8.
    SettingsTestFixture::storeSettings({{"volume", 10}, {"mute", 0}});
    auto* down = m_display->findChild<QPushButton*>(QStringLiteral("btnVolumeDown"));
    auto* up = m_display->findChild<QPushButton*>(QStringLiteral("btnVolumeUp"));
    QVERIFY(down && up);
    QSignalSpy started(MiddleMan::Get(), &MiddleMan::volumeBarStart);

    QTest::mouseClick(down, Qt::LeftButton);
    QCOMPARE(SettingsTestFixture::storedSetting("mute").toInt(), 1);
    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(started.count(), 1);
    QTest::mouseClick(down, Qt::LeftButton);
    QTest::mouseClick(down, Qt::LeftButton);
    QCOMPARE(SettingsTestFixture::storedSetting("volume").toInt(), 8);
    QCOMPARE(SettingsTestFixture::storedSetting("mute").toInt(), 0);

    MiddleMan::Get()->passIconBarStatus();
    QTest::mouseClick(down, Qt::LeftButton);
    QCOMPARE(SettingsTestFixture::storedSetting("mute").toInt(), 1);
    QCOMPARE(SettingsTestFixture::storedSetting("volume").toInt(), 8);
}

// The mute icon is refreshed while painting; setting it unchanged would
// repaint the button and the screen behind it without end.
void TestChartRecorder::paintingDoesNotRepaintItself()
{
    // Lets the paints from showing the window finish before counting starts.
    QTest::qWait(50);
    PaintCounter paints(m_display);
    QTest::qWait(100);
    QCOMPARE(paints.count(), 0);
}

void TestChartRecorder::resultRepaintsTheSliderOnlyWhenItChanges()
{
    // Waits out the paints from showing; the home button is counted as well, to see that a slider
    // change never repaints it.
    QTest::qWait(50);
    auto* home = m_display->findChild<QPushButton*>(QStringLiteral("btnHome"));
    QVERIFY(home);
    PaintCounter screenPaints(m_display);
    PaintCounter buttonPaints(home);
    // Power 12 differs from what the slider shows after init, so the screen repaints but the
    // button must not.
    m_fixture.bus.deliver(result(12, 0, 0), 75);
    QTRY_VERIFY(screenPaints.count() > 0);
    QTest::qWait(50);
    QCOMPARE(buttonPaints.count(), 0);

    // The same power again leaves the slider as it is drawn.
    const int paintsBefore = screenPaints.count();
    m_fixture.bus.deliver(result(12, 30, 30), 75);
    QTest::qWait(50);
    QCOMPARE(screenPaints.count(), paintsBefore);

    // A press moves the level's marker at once.
    QTest::mouseClick(m_display, Qt::LeftButton, {}, QPoint(20, 30));
    QTRY_VERIFY(screenPaints.count() > paintsBefore);
    QCOMPARE(buttonPaints.count(), 0);
}

void TestChartRecorder::sliderAreaHoldsAllItDraws_data()
{
    QTest::addColumn<int>("powerLevel");
    // Rows cover the bottom step, the top step and a stored level past the steps.
    QTest::newRow("lowest") << 0;
    QTest::newRow("highest step") << 20;
    // A stored level beyond the steps puts the marker furthest up.
    QTest::newRow("out of range") << 51;
}

void TestChartRecorder::sliderAreaHoldsAllItDraws()
{
    QFETCH(int, powerLevel);
    SettingsTestFixture::storeSettings({{"powerLevel", powerLevel}, {"txPowerMode", int(TxPowerModeAuto)}});
    // The slider is drawn alone into a large transparent image, so any ink outside area() shows up
    // as a pixel with non-zero alpha; painted > 0 keeps an empty drawing from passing.
    PowerSlider slider({QPoint(5, 300), 43, QRect()});
    slider.setTxPower(20);
    QImage image(200, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    slider.draw(painter);
    painter.end();
    const QRect area = slider.area();
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 0)
                continue;
            ++painted;
            QVERIFY2(area.contains(x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
    QVERIFY(painted > 0);
}

void TestChartRecorder::staleReadingsDimTheTraces()
{
    SettingsTestFixture::storeSettings({{"operatingMode", int(OperatingModeSearch)}});
    HarmonicsAnalyzer* analyzer = HarmonicsAnalyzer::Get();
    // The shortest payload the analyzer takes, all zero except byte 47, where result() also puts
    // the power.
    QByteArray payload(HarmonicsAnalyzer::kMinResultLength, 0);
    payload[47] = 10;
    const VantorBusMsg result(MsgResultResponse, 69, 0, payload);
    auto* recorder = m_display->findChild<ChartRecorder*>();
    auto* notice = m_display->findChild<QLabel*>(QStringLiteral("staleReadingsNotice"));
    // Collects each curve's pen alpha in plot order; 255 is full ink.
    const auto alphas = [recorder] {
        QList<int> alpha;
        for (QwtPlotItem* item : recorder->itemList(QwtPlotItem::Rtti_PlotCurve))
            alpha << static_cast<QwtPlotCurve*>(item)->pen().color().alpha();
        return alpha;
    };
    analyzer->onNewRawMsg(result);
    QCOMPARE(alphas(), QList<int>({255, 255, 255}));
    QVERIFY(!notice->isVisible());

    QSignalSpy staleChanges(analyzer, &HarmonicsAnalyzer::ReadingsStaleChanged);
    // Waits up to two and a half stale periods, with no new message, for the readings to turn
    // stale.
    QVERIFY(staleChanges.wait(HarmonicsAnalyzer::kStaleAfterMs * 5 / 2));
    const int dimmed = qRound(255 * StaleReadingsNotice::kStaleOpacity);
    QCOMPARE(alphas(), QList<int>({dimmed, dimmed, dimmed}));
    QVERIFY(notice->isVisible());

    // A single new message restores full alpha and hides the notice.
    analyzer->onNewRawMsg(result);
    QCOMPARE(alphas(), QList<int>({255, 255, 255}));
    QVERIFY(!notice->isVisible());
}

void TestChartRecorder::scrolledPictureIsTheFullRedraw_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("samplesPerPaint");
    // Rows vary the shape, the number of samples and the ticks between event-loop runs; counts
    // past 300 make the oldest samples fall off the far edge.
    QTest::newRow("sweep, filling the window") << int(Sweep) << 120 << 1;
    QTest::newRow("sweep, oldest falling off") << int(Sweep) << 420 << 1;
    QTest::newRow("steps, oldest falling off") << int(Steps) << 400 << 1;
    QTest::newRow("full-scale noise, oldest falling off") << int(FullScaleNoise) << 380 << 1;
    // A busy program paints less often than the samples come.
    QTest::newRow("full-scale noise, three samples a paint") << int(FullScaleNoise) << 390 << 3;
    QTest::newRow("steps, seven samples a paint") << int(Steps) << 350 << 7;
    // More samples fall off between two paints than are kept beyond the edge.
    QTest::newRow("sweep, thirteen samples a paint") << int(Sweep) << 430 << 13;
}

// Each sample moves what is drawn and draws only the ends; after any number
// of samples the canvas holds exactly what drawing it all afresh gives.
void TestChartRecorder::scrolledPictureIsTheFullRedraw()
{
    QFETCH(int, shape);
    QFETCH(int, samples);
    QFETCH(int, samplesPerPaint);
    ChartRecorder* chart = recorder();
    // Flushes paints left over from showing, so the counter starts clean.
    QCoreApplication::processEvents();
    PaintCounter canvasPaints(chart->canvas());
    for (int n = 0; n < samples; ++n) {
        feedShape(chart, TraceShape(shape), n);
        tick(chart);
        // With samplesPerPaint 3, events run at n = 0, 3, 6 and so on, so several samples pile up
        // between two paints.
        if (n % samplesPerPaint == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    // Only half the chances to paint must lead to a paint, since queued paints can merge: for the
    // noise row with three samples a paint that is 390 / 3 / 2 = 65.
    QVERIFY(canvasPaints.count() >= samples / samplesPerPaint / 2);
    const QImage scrolled = chart->canvas()->grab().toImage();
    // The window shows the same, frame included, though the samples
    // repainted only the inside of the canvas.
    QWidget* window = chart->window();
    // The canvas rectangle in window coordinates, used to cut the same area out of the screen
    // grab.
    const QRect canvasInWindow(chart->canvas()->mapTo(window, QPoint()), chart->canvas()->size());
    const QImage shown = QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage().copy(canvasInWindow);
    QCOMPARE(pixelsThatDiffer(shown, scrolled), 0);

    // A new duration draws the whole plot again.
    holdSampleTimer(chart);
    const QImage full = chart->canvas()->grab().toImage();

    QCOMPARE(scrolled.size(), full.size());
    // Red ink proves the traces were drawn, so an empty canvas cannot pass the comparison.
    QVERIFY(pixelsOfColour(full, Qt::red) > 100);
    QCOMPARE(pixelsThatDiffer(scrolled, full), 0);
}

void TestChartRecorder::hiddenTraceLeavesNoInk()
{
    ChartRecorder* chart = recorder();
    // Sixty samples, each followed by a paint, first put red ink on the canvas.
    for (int n = 0; n < 60; ++n) {
        feedShape(chart, Sweep, n);
        tick(chart);
        QCoreApplication::processEvents();
    }
    QVERIFY(pixelsOfColour(chart->canvas()->grab().toImage(), Qt::red) > 100);
    // Hiding the 2nd harmonic trace and then adding one more sample and paint must leave no red on
    // the canvas.
    chart->toggleChartLine(ChartRecorder::Rx2Data);
    feedShape(chart, Sweep, 60);
    tick(chart);
    QCoreApplication::processEvents();
    QCOMPARE(pixelsOfColour(chart->canvas()->grab().toImage(), Qt::red), 0);
}

QTEST_MAIN(TestChartRecorder)
#include "tst_chartrecorder.moc"
