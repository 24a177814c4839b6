/*
 * Tests the SpectralAnalysis screen, which asks the radio for two spectrum blocks per cycle and
 * draws them as the Spectral2nd and Spectral3rd traces. A cycle requests block 2 and collects 16
 * response slices, then requests block 3 and collects 16 more, and only then draws both traces. A
 * single direct child QTimer drives the cycles. Tests either let the timer run or start one cycle
 * by hand and stop the timer. Further tests cover missing or unasked slices, empty payloads, the
 * audio mode saved on entry and restored on leaving, touch control of the power level, and the
 * volume and mute buttons.
 */
#include "middleman.h"
#include "screentesting.h"
#include "settingstestfixture.h"
#include "spectralanalysis.h"
#include "spectrumblock.h"
#include "usersettingsservice.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>

#include <cmath>
#include <memory>

namespace {
using Samples = SpectrumProcessing::Samples;

// The exact debug line logged when a cycle starts while the previous one is still short of slices.
const char* const kMissingLine = "We have missing Spectral Data messages!!!!";

QByteArray constantBlock()
{
    // 512 equal samples, whose spectrum peaks at the centre index 256.
    return spectrumBlock(Samples(std::complex<float>(0.3f, -0.2f), 512));
}

// Drawn at index 256 + bin after centring.
QByteArray toneBlock(int bin)
{
    // A complex tone of whole cycles per block at the given bin. Its peak lands at 256 + bin, for
    // example 276 for bin 20 and 226 for bin -30.
    Samples tone(512);
    for (int n = 0; n < 512; ++n)
        tone[n] = std::polar(1.0f, float(2 * M_PI * bin * n / 512));
    return spectrumBlock(tone);
}

VantorBusMsg slice(const QByteArray& payload)
{
    // Wraps one slice as a correlated-data response; deliverSlices sends it from the radio node.
    return VantorBusMsg(MsgFftCorrelatedDataResp, NodeTouchScreen, 0, payload);
}

int peakIndex(const QwtPlotCurve* trace)
{
    // Returns the first index holding the largest y. The strict comparison keeps the earliest of
    // equal maxima.
    int peak = 0;
    for (int i = 1; i < int(trace->dataSize()); ++i) {
        if (trace->sample(i).y() > trace->sample(peak).y())
            peak = i;
    }
    return peak;
}

// Debug lines written while it lives.
class DebugLines
{
public:
    // Installs record as the message handler and keeps the previous handler, which the destructor
    // puts back.
    DebugLines() { m_previous = qInstallMessageHandler(&DebugLines::record); }
    ~DebugLines() { qInstallMessageHandler(m_previous); }
    QStringList lines() const { return s_lines; }

private:
    // Keeps only the text of each message; the type and context are dropped.
    static void record(QtMsgType, const QMessageLogContext&, const QString& text) { s_lines << text; }
    // Static because a Qt message handler is a plain function with no object to write into.
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};
} // namespace

// Each test gets a new screen from init, destroyed again in cleanup.
class TestSpectralAnalysis : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    // Runs first: the longer wait applies to the first cycle of the process only.
    void firstCycleWaitsLongerThanTheNext();
    void blockPairIsRequestedThenDrawn_data();
    void blockPairIsRequestedThenDrawn();
    void missingResponsesAreReportedAndAbandoned();
    void unaskedSlicesAreDropped();
    void emptyPayloadsAreDrawnAtTheFloor();
    void audioModeIsSavedAndRestored_data();
    void audioModeIsSavedAndRestored();
    void touchMovesThePowerLevel_data();
    void touchMovesThePowerLevel();
    void volumeModeVersusMute();
    void paintingLeavesAnUnchangedMuteIcon();

private:
    QTimer* requestTimer() const;
    QList<int> requests() const;
    void startCycle();
    void deliverSlices(const QByteArray& block, int first, int count);
    QwtPlot* plotAt(int x) const;
    QwtPlotCurve* trace(const QString& title) const;

    SettingsTestFixture m_fixture;
    // Owned here so that cleanup can destroy the screen, and with it its timer, before the next
    // test.
    std::unique_ptr<SpectralAnalysis> m_screen;
};

void TestSpectralAnalysis::init()
{
    m_fixture.reset();
    // Built after the fixture is reset, so the screen starts from default settings and an empty
    // capture.
    m_screen.reset(new SpectralAnalysis);
}

void TestSpectralAnalysis::cleanup()
{
    m_screen.reset();
}

QTimer* TestSpectralAnalysis::requestTimer() const
{
    const auto timers = m_screen->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    // Returns null unless the screen has exactly one direct QTimer child.
    return timers.size() == 1 ? timers.first() : nullptr;
}

// Payload bytes of the block requests sent so far.
QList<int> TestSpectralAnalysis::requests() const
{
    // Each request names its block in payload byte 0: 2 and then 3 within a cycle.
    QList<int> harmonics;
    for (const VantorBusMsg& msg : m_fixture.bus.sentOfType(MsgFftCorrelatedDataRequest))
        harmonics << msg.GetPayload().at(0);
    return harmonics;
}

// One cycle started by hand, with the timer kept from starting another.
void TestSpectralAnalysis::startCycle()
{
    // startData is called through the meta-object by name, and then the timer it started is
    // stopped, so no second cycle begins on its own.
    QMetaObject::invokeMethod(m_screen.get(), "startData");
    requestTimer()->stop();
}

void TestSpectralAnalysis::deliverSlices(const QByteArray& block, int first, int count)
{
    // A whole block is 16 slices of 256 bytes. Slice i is bytes 256·i to 256·i + 255, and a range
    // past the end gives a shorter or empty slice.
    for (int i = first; i < first + count; ++i)
        m_fixture.bus.deliver(slice(block.mid(256 * i, 256)), NodeRadio);
}

QwtPlot* TestSpectralAnalysis::plotAt(int x) const
{
    for (QwtPlot* plot : m_screen->findChildren<QwtPlot*>()) {
        // Plots are found by their x position: 65 holds Spectral2nd, and 150 is the one shown only
        // in split view.
        if (plot->x() == x)
            return plot;
    }
    return nullptr;
}

QwtPlotCurve* TestSpectralAnalysis::trace(const QString& title) const
{
    for (QwtPlot* plot : m_screen->findChildren<QwtPlot*>()) {
        for (QwtPlotItem* item : plot->itemList(QwtPlotItem::Rtti_PlotCurve)) {
            // Curves are matched by title across all plots, so the lookup works whichever plot
            // holds the curve.
            if (item->title().text() == title)
                return static_cast<QwtPlotCurve*>(item);
        }
    }
    return nullptr;
}

void TestSpectralAnalysis::firstCycleWaitsLongerThanTheNext()
{
    // This test must run first: the 100 ms first wait happens only once per process.
    QTimer* timer = requestTimer();
    QVERIFY(timer);
    m_screen->startTimer();
    QVERIFY(timer->isActive());
    QVERIFY(timer->isSingleShot());
    QCOMPARE(timer->interval(), 100);

    // The single-shot timer fires after 100 ms and sends one request for block 2 to the radio,
    // with subtype 0 and a 1-byte payload.
    QTRY_COMPARE_WITH_TIMEOUT(requests(), QList<int>({2}), 1000);
    const VantorBusMsg request = m_fixture.bus.sentOfType(MsgFftCorrelatedDataRequest).first();
    QCOMPARE(int(request.GetDestId()), int(NodeRadio));
    QCOMPARE(int(request.GetSubType()), 0);
    QCOMPARE(request.GetPayload().size(), 1);
    QVERIFY(timer->isActive());
    // While waiting for the answer, the timer is rearmed with 2000 ms.
    QCOMPARE(timer->interval(), 2000);

    QMetaObject::invokeMethod(m_screen.get(), "startData");
    // Calling startData again, with no slices delivered, sets the interval to 500 ms. From then on
    // the timer sends requests for block 2 by itself.
    QCOMPARE(timer->interval(), 500);
    // From now on the timer keeps the cycle going by itself.
    QTRY_COMPARE_WITH_TIMEOUT(requests(), QList<int>({2, 2, 2}), 2000);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 500);
}

void TestSpectralAnalysis::blockPairIsRequestedThenDrawn_data()
{
    QTest::addColumn<bool>("split");
    QTest::newRow("combined") << false;
    QTest::newRow("split") << true;
}

void TestSpectralAnalysis::blockPairIsRequestedThenDrawn()
{
    QFETCH(bool, split);
    // The button named pushButton switches to split view. This hides btnRX2 and btnRX3, shows the
    // plot at x 150, and narrows the plot at x 65 from 170 to 85.
    if (split)
        m_screen->findChild<QPushButton*>("pushButton")->click();
    QCOMPARE(m_screen->findChild<QPushButton*>("btnRX2")->isHidden(), split);
    QCOMPARE(m_screen->findChild<QPushButton*>("btnRX3")->isHidden(), split);
    QCOMPARE(plotAt(150)->isHidden(), !split);
    QCOMPARE(plotAt(65)->width(), split ? 85 : 170);

    startCycle();
    deliverSlices(constantBlock(), 0, 8);
    // A 256-byte message of another type from the master between slices is not counted as a slice.
    // After 8 + 7 slices only block 2 has been requested.
    m_fixture.bus.deliver(VantorBusMsg(MsgSetKeyPressEventAck, NodeTouchScreen, 0, QByteArray(256, 1)), NodeMaster);
    deliverSlices(constantBlock(), 8, 7);
    QCOMPARE(requests(), QList<int>({2}));
    // The 16th slice completes block 2 and triggers the request for block 3. Nothing is drawn
    // until block 3 is complete too.
    deliverSlices(constantBlock(), 15, 1);
    QCOMPARE(requests(), QList<int>({2, 3}));
    QVERIFY(!trace("Spectral2nd"));

    deliverSlices(toneBlock(20), 0, 16);
    QCOMPARE(requests(), QList<int>({2, 3}));
    QwtPlotCurve* second = trace("Spectral2nd");
    QwtPlotCurve* third = trace("Spectral3rd");
    QVERIFY(second && third);
    QCOMPARE(second->plot(), plotAt(65));
    QCOMPARE(third->plot(), split ? plotAt(150) : plotAt(65));
    // Both traces hold 512 points, and a point's x is its index.
    QCOMPARE(int(second->dataSize()), 512);
    QCOMPARE(int(third->dataSize()), 512);
    QCOMPARE(second->sample(300).x(), 300.0);
    // The constant block 2 peaks at the centre and the tone at bin 20 in block 3 peaks at 276. In
    // split view the 3rd trace sits on its own plot.
    QCOMPARE(peakIndex(second), 256);
    QCOMPARE(peakIndex(third), 276);
}

void TestSpectralAnalysis::missingResponsesAreReportedAndAbandoned()
{
    startCycle();
    // Only 15 of 16 slices arrive, so the next cycle logs kMissingLine. ignoreMessage fails the
    // test if that line is not logged.
    deliverSlices(toneBlock(20), 0, 15);

    QTest::ignoreMessage(QtDebugMsg, kMissingLine);
    m_fixture.bus.clear();
    startCycle();
    // The new cycle asks for block 2 again from the start.
    QCOMPARE(requests(), QList<int>({2}));

    // The count starts again, and the abandoned slices are not drawn.
    deliverSlices(constantBlock(), 0, 15);
    QCOMPARE(requests(), QList<int>({2}));
    deliverSlices(constantBlock(), 15, 1);
    QCOMPARE(requests(), QList<int>({2, 3}));
    deliverSlices(constantBlock(), 0, 16);
    // The drawn block 2 is the constant one at 256, not the abandoned tone at 276.
    QCOMPARE(peakIndex(trace("Spectral2nd")), 256);

    const DebugLines debug;
    // After a complete cycle, the next start logs no missing line.
    startCycle();
    QVERIFY(!debug.lines().contains(kMissingLine));
}

// Doubled or late slices, or slices after the screen was left: nothing asked
// for them, so they neither ask for more nor are drawn.
void TestSpectralAnalysis::unaskedSlicesAreDropped()
{
    startCycle();
    deliverSlices(constantBlock(), 0, 16);
    // The second 16 slices complete block 3, which draws the constant spectrum at 256.
    deliverSlices(constantBlock(), 0, 16);
    QCOMPARE(peakIndex(trace("Spectral2nd")), 256);

    deliverSlices(toneBlock(-30), 0, 16);
    // With both blocks done, these 32 tone slices add no requests and change no trace.
    deliverSlices(toneBlock(-30), 0, 16);
    QCOMPARE(requests(), QList<int>({2, 3}));
    QCOMPARE(peakIndex(trace("Spectral2nd")), 256);

    // The next cycle asks afresh and draws what it asked for.
    startCycle();
    deliverSlices(toneBlock(-30), 0, 16);
    deliverSlices(toneBlock(-30), 0, 16);
    QCOMPARE(requests(), QList<int>({2, 3, 2, 3}));
    // In a fresh cycle the tone at bin -30 is drawn at 256 - 30 = 226 on both traces.
    QCOMPARE(peakIndex(trace("Spectral2nd")), 226);
    QCOMPARE(peakIndex(trace("Spectral3rd")), 226);

    // Home: the cycle stops and a block still coming asks for nothing.
    startCycle();
    // Home stops the cycle after the request for block 2. The 32 slices that follow neither
    // request block 3 nor redraw, so the peak stays at 226.
    m_screen->findChild<QPushButton*>(QStringLiteral("btnHome"))->click();
    deliverSlices(constantBlock(), 0, 16);
    deliverSlices(constantBlock(), 0, 16);
    QCOMPARE(requests(), QList<int>({2, 3, 2, 3, 2}));
    QCOMPARE(peakIndex(trace("Spectral2nd")), 226);
}

void TestSpectralAnalysis::emptyPayloadsAreDrawnAtTheFloor()
{
    startCycle();
    for (int i = 0; i < 16; ++i)
        m_fixture.bus.deliver(slice(QByteArray()), NodeRadio);
    // 16 slices of 100 bytes make 1600 bytes. At 8 bytes a sample, as 4096 bytes hold 512 samples,
    // that is 200 samples.
    const QByteArray shortBlock = toneBlock(10).left(16 * 100);
    for (int i = 0; i < 16; ++i)
        m_fixture.bus.deliver(slice(shortBlock.mid(100 * i, 100)), NodeRadio);

    const QwtPlotCurve* second = trace("Spectral2nd");
    QCOMPARE(int(second->dataSize()), 512);
    // With every sample zero, each of the 512 points sits at -160, the same value as the lower
    // bound of the y axis.
    QCOMPARE(plotAt(65)->axisScaleDiv(QwtPlot::yLeft).lowerBound(), -160.0);
    for (int i = 0; i < 512; ++i)
        QCOMPARE(second->sample(i).y(), -160.0);

    // 200 whole samples and zeros after them.
    const QwtPlotCurve* third = trace("Spectral3rd");
    const auto expected = SpectrumProcessing::spectrumOf(shortBlock, SpectrumProcessing::kOffset3rdDb);
    for (int i = 0; i < 512; ++i) {
        QVERIFY(std::isfinite(third->sample(i).y()));
        // Slices of any length are joined in order, so the 3rd trace equals spectrumOf on the
        // short block with the 3rd offset; the tone at bin 10 peaks at 266.
        QCOMPARE(float(third->sample(i).y()), expected[i]);
    }
    QCOMPARE(peakIndex(third), 266);
}

void TestSpectralAnalysis::audioModeIsSavedAndRestored_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("listening");
    // Entry modes 0 and 1 are switched to 3 while the screen runs; modes 2 and 5 are kept.
    QTest::newRow("off") << 0 << 3;
    QTest::newRow("tone") << 1 << 3;
    QTest::newRow("2nd AM") << 2 << 2;
    QTest::newRow("3rd FM") << 5 << 5;
}

void TestSpectralAnalysis::audioModeIsSavedAndRestored()
{
    QFETCH(int, entry);
    QFETCH(int, listening);
    SettingsTestFixture::storeSettings({{"audioMode", entry}});
    QSignalSpy home(m_screen.get(), &SpectralAnalysis::homeSelected);

    m_screen->startTimer();
    // startTimer stores the listening mode. It sends one operating-mode message with byte 3 only
    // when the mode changed, and none otherwise.
    QCOMPARE(SettingsTestFixture::storedSetting("audioMode").toInt(), listening);
    const auto modes = m_fixture.bus.sentOfType(MsgSetOperatingMode);
    QCOMPARE(modes.size(), entry == listening ? 0 : 1);
    if (entry != listening)
        QCOMPARE(int(modes.first().GetPayload().at(0)), 3);

    m_screen->findChild<QPushButton*>("btnHome")->click();
    // Home writes back the entry mode. It sends a second message only if one was sent on entry,
    // stops the request timer and emits homeSelected.
    QCOMPARE(SettingsTestFixture::storedSetting("audioMode").toInt(), entry);
    QCOMPARE(m_fixture.bus.sentOfType(MsgSetOperatingMode).size(), entry == listening ? 0 : 2);
    QVERIFY(!requestTimer()->isActive());
    QCOMPARE(home.count(), 1);
}

void TestSpectralAnalysis::touchMovesThePowerLevel_data()
{
    QTest::addColumn<QPoint>("touch");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    // Raising from 0 also brings the next cycle forward with a 100 ms wait.
    QTest::newRow("raise from 0 fetches soon") << QPoint(20, 60) << 0 << 1;
    QTest::newRow("raise, top edge") << QPoint(0, 25) << 5 << 6;
    // Judging by the rows, x from 0 to 50 with y from 25 to 117 raises the level, and y from 118
    // to 220 lowers it.
    QTest::newRow("raise, bottom edge") << QPoint(50, 117) << 5 << 6;
    QTest::newRow("lower, top edge") << QPoint(50, 118) << 5 << 4;
    QTest::newRow("lower, bottom edge") << QPoint(10, 220) << 5 << 4;
    // Points just outside that band, at y 24, y 221 or x 51, change nothing and send nothing.
    QTest::newRow("above") << QPoint(20, 24) << 5 << 5;
    QTest::newRow("below") << QPoint(20, 221) << 5 << 5;
    QTest::newRow("right of it") << QPoint(51, 60) << 5 << 5;
}

void TestSpectralAnalysis::touchMovesThePowerLevel()
{
    QFETCH(QPoint, touch);
    QFETCH(int, before);
    QFETCH(int, after);
    SettingsTestFixture::storeSettings({{"powerLevel", before}});

    QTest::mousePress(m_screen.get(), Qt::LeftButton, Qt::NoModifier, touch);
    QCOMPARE(SettingsTestFixture::storedSetting("powerLevel").toInt(), after);
    // A set-power-level message goes out only when the stored level changed.
    QCOMPARE(m_fixture.bus.sentOfType(MsgSetPowerLevel).size(), after == before ? 0 : 1);
    // Only a transmitter coming back on brings the next cycle forward.
    QCOMPARE(requestTimer()->isActive(), before == 0);
    if (before == 0)
        QCOMPARE(requestTimer()->interval(), 100);
}

void TestSpectralAnalysis::volumeModeVersusMute()
{
    SettingsTestFixture::storeSettings({{"volume", 10}, {"mute", 0}});
    auto* down = m_screen->findChild<QPushButton*>(QStringLiteral("btnVolumeDown"));
    auto* up = m_screen->findChild<QPushButton*>(QStringLiteral("btnVolumeUp"));
    QVERIFY(down && up);
    QSignalSpy started(MiddleMan::Get(), &MiddleMan::volumeBarStart);

    // Outside volume mode, the down button mutes and shows audio_off.
    down->click();
    QCOMPARE(SettingsTestFixture::storedSetting("mute").toInt(), 1);
    QVERIFY(showsIcon(down, "audio_off.png"));

    // The first up click enters volume mode and emits volumeBarStart once; later clicks in that
    // mode do not emit it again.
    up->click();
    QCOMPARE(started.count(), 1);
    QVERIFY(showsIcon(down, "audio_down.png"));
    QVERIFY(showsIcon(up, "audio_up.png"));
    // A paint in volume mode keeps the volume icons.
    m_screen->grab();
    QVERIFY(showsIcon(down, "audio_down.png"));
    // In volume mode, down lowers the volume from 10 to 9 and also clears mute.
    down->click();
    QCOMPARE(SettingsTestFixture::storedSetting("volume").toInt(), 9);
    QCOMPARE(SettingsTestFixture::storedSetting("mute").toInt(), 0);
    up->click();
    up->click();
    // Two up clicks from 9 give 11, and no second volumeBarStart is emitted.
    QCOMPARE(SettingsTestFixture::storedSetting("volume").toInt(), 11);
    QCOMPARE(started.count(), 1);

    // passIconBarStatus leaves volume mode: up shows audio_change and down shows audio_on again.
    MiddleMan::Get()->passIconBarStatus();
    QVERIFY(showsIcon(up, "audio_change.png"));
    QVERIFY(showsIcon(down, "audio_on.png"));
    // Back outside volume mode, down mutes again and leaves the volume at 11.
    down->click();
    QCOMPARE(SettingsTestFixture::storedSetting("mute").toInt(), 1);
    QCOMPARE(SettingsTestFixture::storedSetting("volume").toInt(), 11);
}

// The mute icon is refreshed while painting; setting it unchanged would
// repaint the button and the screen behind it without end.
void TestSpectralAnalysis::paintingLeavesAnUnchangedMuteIcon()
{
    auto* down = m_screen->findChild<QPushButton*>(QStringLiteral("btnVolumeDown"));
    m_screen->grab();
    // The icon's cache key identifies the icon object, so an equal key after the second paint
    // means the icon was not replaced.
    const qint64 shown = down->icon().cacheKey();
    m_screen->grab();
    QCOMPARE(down->icon().cacheKey(), shown);

    // The master mutes: the store changes and the service announces it.
    SettingsTestFixture::storeSettings({{"mute", 1}});
    // The store change is seen once UserSettingsChanged is emitted, and the down button then shows
    // the muted icon.
    emit UserSettingsService::Get()->UserSettingsChanged();
    QVERIFY(showsIcon(down, "audio_off.png"));
}

QTEST_MAIN(TestSpectralAnalysis)
#include "tst_spectralanalysis.moc"
