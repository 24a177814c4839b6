/*
 * Tests the Bargraph screen by what it draws and what it sends. Before each test, init resets the
 * SettingsTestFixture and shows a new Bargraph. Tests store settings, feed results through
 * NewHarmonicData or HarmonicsAnalyzer, and compare grabbed images with resource artwork or with
 * each other. Presses are checked through stored settings and the messages recorded on the
 * fixture's bus. Repaint tests compare the window system's copy of the window with a fresh render,
 * so a partial repaint that misses a changed area shows up as a mismatch.
 */
#include "bargraph.h"
#include "hapticusersetting.h"
#include "harmonicsanalyzer.h"
#include "middleman.h"
#include "operatingmodeusersetting.h"
#include "screentesting.h"
#include "settingstestfixture.h"
#include "usersettingsservice.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

namespace {
QImage artwork(const QString& name)
{
    // ARGB32 gives pixel() a real alpha for the opacity test in drawnAt.
    return QImage(QStringLiteral(":/:/images/images/") + name).convertToFormat(QImage::Format_ARGB32);
}

// Every opaque pixel of the image shows at its place in the shot, except
// where something drawn later covers it.
bool drawnAt(const QImage& shot, const QString& name, QPoint topLeft, const QRect& coveredLater = QRect())
{
    const QImage image = artwork(name);
    // A missing resource fails the check instead of passing with no pixels compared.
    if (image.isNull())
        return false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb ink = image.pixel(x, y);
            const QPoint at = topLeft + QPoint(x, y);
            // Only fully opaque artwork pixels are checked, and only their RGB, because the shot's
            // alpha and blended edges need not match the artwork.
            if (qAlpha(ink) == 255 && !coveredLater.contains(at) && (shot.pixel(at) & 0xFFFFFF) != (ink & 0xFFFFFF))
                return false;
        }
    }
    return true;
}

// What the window shows: its backing store, not a fresh render.
QImage onScreen(QWidget* widget)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(widget->winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage rendered(QWidget* widget)
{
    // Both images end in RGB32, so QImage equality compares pixels rather than formats.
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// These are the left x of the power, second-harmonic and third-harmonic bars, each checked as a
// 20-pixel column. kBarNames gives their artwork prefixes.
const int kBarColumns[] = {40, 120, 180};
const char* const kBarNames[] = {"power", "rx2", "rx3"};
constexpr int kFullBarTopFill = 42;
} // namespace

class TestBargraph : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void drawsBars_data();
    void drawsBars();
    void transmitterOffShowsEmptyTracks();
    void drawsMarkers_data();
    void drawsMarkers();
    void touchAreas_data();
    void touchAreas();
    void volumeModeVersusMute();
    void paintingDoesNotRepaintItself();
    void resultsRepaintOnlyWhatChanged_data();
    void resultsRepaintOnlyWhatChanged();
    void pressesMoveTheMarkersWhileTransmitting_data();
    void pressesMoveTheMarkersWhileTransmitting();
    void staleReadingsAreDimmedWithANotice();

private:
    QImage shot(int txPower, int harm2nd, int harm3rd);

    SettingsTestFixture m_fixture;
    Bargraph* m_bargraph = nullptr;
};

void TestBargraph::init()
{
    m_fixture.reset();
    m_bargraph = new Bargraph;
    m_bargraph->show();
    // Exposure must come first so that grabWindow and the paint counters see a mapped window.
    QVERIFY(QTest::qWaitForWindowExposed(m_bargraph));
}

void TestBargraph::cleanup()
{
    delete m_bargraph;
}

QImage TestBargraph::shot(int txPower, int harm2nd, int harm3rd)
{
    // grab renders at once, so the image shows the data just passed without waiting for a
    // scheduled repaint.
    m_bargraph->NewHarmonicData(txPower, harm2nd, harm3rd);
    return m_bargraph->grab().toImage();
}

void TestBargraph::drawsBars_data()
{
    // The topmost row of each bar's fill, -1 for none; a full bar's fill ends
    // at row 42 under its top image.
    QTest::addColumn<QList<int>>("levels");
    QTest::addColumn<QList<int>>("fillTops");

    // Power 10 fills from row 124, and 20 fills to the top. Second harmonic 60 starts at row 166
    // and 2 at row 206, and 239 or more fills the bar. Level 0 draws no fill.
    QTest::newRow("half power, low 2nd") << QList<int> {10, 60, 0} << QList<int> {124, 166, -1};
    QTest::newRow("lowest steps") << QList<int> {1, 2, 0} << QList<int> {200, 206, -1};
    QTest::newRow("full power and 2nd") << QList<int> {20, 239, 0} << QList<int> {42, 42, -1};
    QTest::newRow("levels above 239 fill the bar") << QList<int> {20, 255, 240} << QList<int> {42, 42, 42};
    QTest::newRow("power beyond the scale stays in the track") << QList<int> {40, 0, 3} << QList<int> {42, -1, 206};
}

void TestBargraph::drawsBars()
{
    QFETCH(QList<int>, levels);
    QFETCH(QList<int>, fillTops);
    // Settings are stored before both shots, so only the bars differ between the images.
    SettingsTestFixture::storeSettings({{"powerLevel", 12}, {"tripLevel", 8}, {"txPowerMode", 0}});
    const QImage empty = shot(0, 0, 0);
    const QImage bars = shot(levels[0], levels[1], levels[2]);

    for (int bar = 0; bar < 3; ++bar) {
        const int x = kBarColumns[bar];
        const QString name = QLatin1String(kBarNames[bar]);
        const int top = fillTops[bar];
        QVERIFY2(drawnAt(bars, name + QLatin1String("_bar_bottom.png"), {x, 208}), kBarNames[bar]);
        if (top < 0) {
            // With no fill, every row above the bottom cap matches the empty image.
            QCOMPARE(bars.copy(x, 0, 20, 208), empty.copy(x, 0, 20, 208));
            continue;
        }
        QVERIFY2(drawnAt(bars, name + QLatin1String("_bar_fill.png"), {x, top}), kBarNames[bar]);
        // The first two fill rows must differ from the empty track, so a fill that looked like the
        // track would fail.
        QVERIFY(bars.copy(x, top, 20, 2) != empty.copy(x, top, 20, 2));
        if (top == kFullBarTopFill)
            QVERIFY2(drawnAt(bars, name + QLatin1String("_bar_top.png"), {x, 38}), kBarNames[bar]);
        // The rows above the fill, or above the top image at row 38, must be untouched: top 124
        // compares rows 0 to 123, and a full bar compares rows 0 to 37.
        const int aboveBar = top == kFullBarTopFill ? 37 : top - 1;
        QCOMPARE(bars.copy(x, 0, 20, aboveBar + 1), empty.copy(x, 0, 20, aboveBar + 1));
    }
}

void TestBargraph::transmitterOffShowsEmptyTracks()
{
    SettingsTestFixture::storeSettings({{"powerLevel", 12}, {"tripLevel", 8}});
    const QImage empty = shot(0, 0, 0);
    // Power 0 hides both harmonic bars whatever their levels. Returning to 0 after power 1 must
    // clear them again.
    QCOMPARE(shot(0, 200, 200), empty);
    QVERIFY(shot(1, 200, 200) != empty);
    QCOMPARE(shot(0, 200, 200), empty);
}

void TestBargraph::drawsMarkers_data()
{
    QTest::addColumn<int>("powerLevel");
    QTest::addColumn<int>("tripLevel");
    QTest::addColumn<int>("txPowerMode");
    QTest::addColumn<int>("powerMarkerY");
    QTest::addColumn<int>("tripMarkerY");

    // Power marker rows are 123, 40 and 206 for levels 10, 20 and 0. Trip marker rows are 169, 119
    // and 202 for levels 4, 10 and 0.
    QTest::newRow("middle levels, automatic power") << 10 << 4 << 1 << 123 << 169;
    QTest::newRow("top levels, automatic power") << 20 << 10 << 1 << 40 << 119;
    QTest::newRow("bottom levels, manual power") << 0 << 0 << 0 << 206 << 202;
}

void TestBargraph::drawsMarkers()
{
    QFETCH(int, powerLevel);
    QFETCH(int, tripLevel);
    QFETCH(int, txPowerMode);
    QFETCH(int, powerMarkerY);
    QFETCH(int, tripMarkerY);
    SettingsTestFixture::storeSettings(
        {{"powerLevel", powerLevel}, {"tripLevel", tripLevel}, {"txPowerMode", txPowerMode}});
    // Results with the transmitter off: the markers still show.
    const QImage image = shot(0, 200, 200);

    QVERIFY(drawnAt(image, QStringLiteral("threshold_rule.png"), {30, powerMarkerY}));
    const QRect tripMarker(110, tripMarkerY, 130, 13);
    QVERIFY(drawnAt(image, QStringLiteral("threshold_btn_rule2.png"), tripMarker.topLeft()));
    // The automatic-power icon sits seven rows above the power marker and must show only when
    // txPowerMode is 1.
    QCOMPARE(drawnAt(image, QStringLiteral("auto_pwr.png"), {10, powerMarkerY - 7}), txPowerMode == 1);
    QVERIFY(drawnAt(image, QStringLiteral("threshold_scale.png"), {143, 124}, tripMarker));
}

void TestBargraph::touchAreas_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("newValue");

    // Power presses span x 10 to 87 and y 30 to 225, raising at row 122 or above and lowering from
    // row 123. Trip presses span x 90 to 227, splitting between rows 164 and 165. Each level moves
    // by one.
    QTest::newRow("power up, top left") << QPoint(10, 30) << QStringLiteral("powerLevel") << 11;
    QTest::newRow("power up, last row") << QPoint(50, 122) << QStringLiteral("powerLevel") << 11;
    QTest::newRow("power down, first row") << QPoint(50, 123) << QStringLiteral("powerLevel") << 9;
    QTest::newRow("power down, bottom right") << QPoint(87, 225) << QStringLiteral("powerLevel") << 9;
    QTest::newRow("gap at 88") << QPoint(88, 100) << QString() << 0;
    QTest::newRow("gap at 89") << QPoint(89, 100) << QString() << 0;
    QTest::newRow("trip up, top left") << QPoint(90, 30) << QStringLiteral("tripLevel") << 6;
    QTest::newRow("trip up, last row") << QPoint(200, 164) << QStringLiteral("tripLevel") << 6;
    QTest::newRow("trip down, first row") << QPoint(200, 165) << QStringLiteral("tripLevel") << 4;
    QTest::newRow("trip down, bottom right") << QPoint(227, 225) << QStringLiteral("tripLevel") << 4;
    QTest::newRow("right of the trip area") << QPoint(228, 100) << QString() << 0;
    QTest::newRow("above the areas") << QPoint(50, 29) << QString() << 0;
    QTest::newRow("below the areas") << QPoint(200, 226) << QString() << 0;
    QTest::newRow("left of the power area") << QPoint(9, 100) << QString() << 0;
}

void TestBargraph::touchAreas()
{
    QFETCH(QPoint, press);
    QFETCH(QString, setting);
    QFETCH(int, newValue);
    SettingsTestFixture::storeSettings({{"powerLevel", 10}, {"tripLevel", 5}, {"haptic", int(HapticOnTouch)}});
    // The bus is cleared after storing, so only the press's messages are counted.
    m_fixture.bus.clear();

    QTest::mousePress(m_bargraph, Qt::LeftButton, {}, press);
    QTest::mouseRelease(m_bargraph, Qt::LeftButton, {}, press);

    const QList<VantorBusMsg> sent = m_fixture.bus.sent();
    // A press outside both areas sends nothing and leaves both levels as stored.
    if (setting.isEmpty()) {
        QVERIFY(sent.isEmpty());
        QCOMPARE(SettingsTestFixture::storedSetting("powerLevel").toInt(), 10);
        QCOMPARE(SettingsTestFixture::storedSetting("tripLevel").toInt(), 5);
        return;
    }
    QCOMPARE(SettingsTestFixture::storedSetting(setting).toInt(), newValue);
    // The pulse comes first, then the new value goes to the master.
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[0].GetDestId(), quint8(NodeKeypad));
    QCOMPARE(sent[0].GetPayload(), QByteArray::fromHex("0432"));
    QCOMPARE(sent[1].GetDestId(), quint8(NodeMaster));
    QCOMPARE(int(sent[1].GetMsgType()), int(setting == "powerLevel" ? MsgSetPowerLevel : MsgSetTripLevel));
    // The level goes as a single byte, so 11 is sent as 0x0B.
    QCOMPARE(sent[1].GetPayload(), QByteArray(1, char(newValue)));
}

void TestBargraph::volumeModeVersusMute()
{
    SettingsTestFixture::storeSettings({{"volume", 10}, {"mute", 0}});
    auto* down = m_bargraph->findChild<QPushButton*>(QStringLiteral("btnVolDown"));
    auto* up = m_bargraph->findChild<QPushButton*>(QStringLiteral("btnVolUp"));
    QVERIFY(down && up);
    QSignalSpy started(MiddleMan::Get(), &MiddleMan::volumeBarStart);

    // Outside volume mode, down toggles mute. Up enters volume mode, announced through
    // volumeBarStart, where down and up step the volume and leave mute alone.
    QTest::mouseClick(down, Qt::LeftButton);
    QCOMPARE(SettingsTestFixture::storedSetting("mute").toInt(), 1);
    QVERIFY(showsIcon(down, "audio_off.png"));
    QTest::mouseClick(down, Qt::LeftButton);
    QCOMPARE(SettingsTestFixture::storedSetting("mute").toInt(), 0);
    QVERIFY(showsIcon(down, "audio_on.png"));

    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(started.count(), 1);
    QVERIFY(showsIcon(down, "audio_down.png"));
    QVERIFY(showsIcon(up, "audio_up.png"));
    QCOMPARE(SettingsTestFixture::storedSetting("volume").toInt(), 10);

    // A settings change in volume mode keeps the volume icons.
    emit UserSettingsService::Get()->UserSettingsChanged();
    // After a settings notice, down still lowers the volume instead of muting.
    QTest::mouseClick(down, Qt::LeftButton);
    QCOMPARE(SettingsTestFixture::storedSetting("volume").toInt(), 9);
    QCOMPARE(SettingsTestFixture::storedSetting("mute").toInt(), 0);
    QVERIFY(showsIcon(down, "audio_down.png"));
    QTest::mouseClick(up, Qt::LeftButton);
    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(SettingsTestFixture::storedSetting("volume").toInt(), 11);
    // Presses made while already in volume mode do not announce it again.
    QCOMPARE(started.count(), 1);

    // passIconBarStatus leaves volume mode, so the next down press mutes again without touching
    // the volume.
    MiddleMan::Get()->passIconBarStatus();
    QVERIFY(showsIcon(up, "audio_change.png"));
    QVERIFY(showsIcon(down, "audio_on.png"));
    QTest::mouseClick(down, Qt::LeftButton);
    QCOMPARE(SettingsTestFixture::storedSetting("mute").toInt(), 1);
    QCOMPARE(SettingsTestFixture::storedSetting("volume").toInt(), 11);

    // The master unmutes: the store changes and the service announces it.
    SettingsTestFixture::storeSettings({{"mute", 0}});
    emit UserSettingsService::Get()->UserSettingsChanged();
    QVERIFY(showsIcon(down, "audio_on.png"));
}

// The mute icon is refreshed while painting; setting it unchanged would
// repaint the button and the screen behind it without end.
void TestBargraph::paintingDoesNotRepaintItself()
{
    // Paints from showing the window finish first, so only repaints that the widget causes itself
    // are counted.
    QTest::qWait(50);
    PaintCounter paints(m_bargraph);
    QTest::qWait(100);
    QCOMPARE(paints.count(), 0);
}

void TestBargraph::resultsRepaintOnlyWhatChanged_data()
{
    // Results in turn: transmit power, 2nd and 3rd harmonic level.
    QTest::addColumn<QList<QList<int>>>("results");
    QTest::newRow("bars rise") << QList<QList<int>> {{10, 60, 30}, {10, 120, 30}, {10, 200, 90}};
    QTest::newRow("power alone changes") << QList<QList<int>> {{5, 100, 100}, {15, 100, 100}};
    QTest::newRow("full bars, then empty") << QList<QList<int>> {{20, 255, 255}, {20, 0, 0}};
    // The harmonic bars show only while the transmitter is on.
    QTest::newRow("transmitter goes off") << QList<QList<int>> {{10, 200, 120}, {0, 200, 120}};
    QTest::newRow("transmitter comes on") << QList<QList<int>> {{0, 150, 150}, {12, 150, 150}};
}

// Results come 50 times a second: they repaint the bars that changed, never
// the buttons, and the screen still shows what a full repaint draws.
void TestBargraph::resultsRepaintOnlyWhatChanged()
{
    QFETCH(QList<QList<int>>, results);
    SettingsTestFixture::storeSettings({{"powerLevel", 12}, {"tripLevel", 8}});
    emit UserSettingsService::Get()->UserSettingsChanged();
    // QTRY retries until pending paints reach the window and its copy matches a fresh render.
    QTRY_COMPARE(onScreen(m_bargraph), rendered(m_bargraph));
    // The store's own change notice comes too, and repaints everything.
    QTest::qWait(100);
    auto* home = m_bargraph->findChild<QPushButton*>(QStringLiteral("btnHome"));
    QVERIFY(home);
    for (const QList<int>& levels : results) {
        // A fresh render paints the buttons too: counted apart from it.
        PaintCounter screenPaints(m_bargraph);
        PaintCounter buttonPaints(home);
        m_bargraph->NewHarmonicData(levels[0], levels[1], levels[2]);
        QTRY_VERIFY(screenPaints.count() > 0);
        // This is read before rendered() runs on the next line.
        QCOMPARE(buttonPaints.count(), 0);
        // Matching the full render shows that the partial repaint covered every bar that changed.
        QCOMPARE(onScreen(m_bargraph), rendered(m_bargraph));
    }

    // The same result again leaves everything as it is drawn.
    PaintCounter screenPaints(m_bargraph);
    const QList<int>& last = results.last();
    m_bargraph->NewHarmonicData(last[0], last[1], last[2]);
    QTest::qWait(50);
    QCOMPARE(screenPaints.count(), 0);
}

void TestBargraph::pressesMoveTheMarkersWhileTransmitting_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::newRow("trip up") << QPoint(200, 100);
    QTest::newRow("trip down") << QPoint(200, 200);
    QTest::newRow("power up") << QPoint(20, 40);
    QTest::newRow("power down") << QPoint(20, 220);
}

// With the transmitter on, results keep coming but repaint only the bars: a
// press redraws its marker itself.
void TestBargraph::pressesMoveTheMarkersWhileTransmitting()
{
    QFETCH(QPoint, press);
    SettingsTestFixture::storeSettings({{"powerLevel", 10}, {"tripLevel", 5}});
    emit UserSettingsService::Get()->UserSettingsChanged();
    m_bargraph->NewHarmonicData(10, 100, 100);
    // The screen settles before the capture, so any change afterwards comes from the press.
    QTRY_COMPARE(onScreen(m_bargraph), rendered(m_bargraph));
    const QImage before = onScreen(m_bargraph);
    QTest::mouseClick(m_bargraph, Qt::LeftButton, {}, press);
    // A further result follows the press, as it would while transmitting, and must not undo the
    // moved marker.
    m_bargraph->NewHarmonicData(10, 100, 100);
    QTRY_VERIFY(onScreen(m_bargraph) != before);
    // A change followed by a match with a full render shows that the marker moved and nothing
    // stale remains.
    QTRY_COMPARE(onScreen(m_bargraph), rendered(m_bargraph));
}

void TestBargraph::staleReadingsAreDimmedWithANotice()
{
    SettingsTestFixture::storeSettings(
        {{"operatingMode", int(OperatingModeSearch)}, {"powerLevel", 12}, {"tripLevel", 8}});
    HarmonicsAnalyzer* analyzer = HarmonicsAnalyzer::Get();
    // Power 10 goes at byte 47 and harmonics 200 and 60 at bytes 49 and 50, the offsets the result
    // decoder reads.
    QByteArray payload(HarmonicsAnalyzer::kMinResultLength, 0);
    payload[47] = 10;
    payload[49] = char(200);
    payload[50] = 60;
    const VantorBusMsg result(MsgResultResponse, 69, 0, payload);
    analyzer->onNewRawMsg(result);
    // Processing events lets the bargraph take the result before the live image is grabbed.
    QCoreApplication::processEvents();
    const QImage live = m_bargraph->grab().toImage();
    auto* notice = m_bargraph->findChild<QLabel*>(QStringLiteral("staleReadingsNotice"));
    QVERIFY(notice);
    QVERIFY(!notice->isVisible());

    QSignalSpy staleChanges(analyzer, &HarmonicsAnalyzer::ReadingsStaleChanged);
    // Waiting up to two and a half stale periods gives the analyzer's timer room to fire.
    QVERIFY(staleChanges.wait(HarmonicsAnalyzer::kStaleAfterMs * 5 / 2));
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->text(), QStringLiteral("No data from the radio"));
    const QImage stale = m_bargraph->grab().toImage();
    // Below the notice every bar is still there, dimmed.
    for (int x : kBarColumns) {
        const QRect belowNotice(x, 150, 20, 50);
        // Each 20-pixel column from row 150 must differ from the live image.
        QVERIFY2(stale.copy(belowNotice) != live.copy(belowNotice), qPrintable(QString::number(x)));
    }

    // A fresh result clears the stale state at once, without event processing, and the image
    // returns to the live one exactly.
    analyzer->onNewRawMsg(result);
    QVERIFY(!notice->isVisible());
    QCOMPARE(m_bargraph->grab().toImage(), live);
}

QTEST_MAIN(TestBargraph)
#include "tst_bargraph.moc"
