/*
 * Drives the icon status strip in one shown window. Fake bus pings, singleton signals and stored
 * settings go in. The test then checks which strip widgets are visible, the pixmaps and texts they
 * hold, and the volume bar's geometry and timing. Widgets are found by object name, so renaming
 * one in the form breaks these checks. Every slot shares the one strip built in initTestCase, and
 * QtTest runs slots in declaration order, so each test starts from the state the earlier ones
 * leave.
 */
#include "batterystatusmonitor.h"
#include "harmonicsanalyzer.h"
#include "iconstatusbar.h"
#include "metascreenshotbutton.h"
#include "middleman.h"
#include "settingstestfixture.h"
#include "timeservice.h"
#include "usersettingsservice.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMoveEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// Where a widget was moved to, in order.
class MoveRecorder : public QObject
{
public:
    // The filter goes on at construction, so only moves after this point are recorded. The widget
    // must outlive the recorder, because the destructor calls into it.
    explicit MoveRecorder(QWidget* widget)
        : m_widget(widget)
    {
        widget->installEventFilter(this);
    }
    ~MoveRecorder() override { m_widget->removeEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only Move events are kept, with the new position from the event, which is relative to
        // the widget's parent.
        if (event->type() == QEvent::Move)
            positions << static_cast<QMoveEvent*>(event)->pos();
        // Returning false passes every event on, so recording never changes how the widget
        // behaves.
        return false;
    }

    // Public so a test can read the whole path; the first entry is where a slide started.
    QList<QPoint> positions;

private:
    QWidget* m_widget;
};

class TestIconStatusBar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void batteryThresholds_data();
    void batteryThresholds();
    void batteryIconFollowsTheMonitor();
    void detectionIcons();
    void headlightButton();
    void timeFollowsTheTimeService();
    void volumeBarText();
    void volumeBarShowsTheVolumeWithinItsRange_data();
    void volumeBarShowsTheVolumeWithinItsRange();
    void volumeBarSlidesInAndIsHeldWhileChangesContinue();
    void volumeChangeWithoutTheBarStaysNormal();
    void saveCompleteTakesOverTheVolumeBar();
    void saveFailedNotice();

private:
    // Searches all descendants of the strip by object name and yields null when no child of that
    // type carries the name.
    template <typename T> T* child(const char* name) const { return m_bar->findChild<T*>(QLatin1String(name)); }
    // Both sides of every image comparison go through one pixel format, so QImage equality
    // compares pixels rather than storage formats.
    static QImage imageOf(const QPixmap& pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_ARGB32); }
    // Renders at a fixed 34 by 34, so icons from the button and from the resource file compare at
    // the same size.
    static QImage iconImage(const QIcon& icon) { return imageOf(icon.pixmap(34, 34)); }
    // Which of the strip's parts are showing, in a fixed order.
    QString showing() const;
    // Polls up to 4 s for the strip to return to its resting set of five parts.
    void waitForNormal();
    void deliverPing(int charge, bool mains);

    SettingsTestFixture m_fixture;
    // Built once in initTestCase, shared by every slot and deleted in cleanupTestCase.
    IconStatusBar* m_bar = nullptr;
    MetaScreenShotButton* m_camera = nullptr;
};

void TestIconStatusBar::initTestCase()
{
    m_bar = new IconStatusBar;
    m_bar->move(0, 0);
    m_bar->show();
    // Waits until the window is on screen before any test reads its widgets.
    QVERIFY(QTest::qWaitForWindowExposed(m_bar));
    m_camera = child<MetaScreenShotButton>("screenShotButton");
    QVERIFY(m_camera);
    // The resting strip, with neither the volume bar nor the notice.
    QTRY_COMPARE(showing(), QStringLiteral("time battery status light camera"));
}

void TestIconStatusBar::cleanupTestCase()
{
    delete m_bar;
}

QString TestIconStatusBar::showing() const
{
    QStringList parts;
    // Expected strings list the parts in this array's order, whatever the layout puts on screen.
    const std::pair<const char*, const char*> names[]
        = {{"timeLabel", "time"}, {"batteryLabel", "battery"}, {"statusLabel", "status"}, {"flashLightButton", "light"},
            {"screenShotButton", "camera"}, {"volumeBar", "volume"}, {"saveCompleteLabel", "notice"}};
    for (const auto& [objectName, part] : names) {
        const QWidget* widget = child<QWidget>(objectName);
        // A missing child counts as hidden. isVisible is false while any ancestor is hidden, so
        // this reports what is actually showing.
        if (widget && widget->isVisible())
            parts << QLatin1String(part);
    }
    return parts.join(QLatin1Char(' '));
}

void TestIconStatusBar::waitForNormal()
{
    QTRY_COMPARE_WITH_TIMEOUT(showing(), QStringLiteral("time battery status light camera"), 4000);
}

void TestIconStatusBar::deliverPing(int charge, bool mains)
{
    // A 17-byte ping payload with every byte zero except two: the mains flag in the top bit of
    // byte 7 and the charge in byte 16.
    QByteArray payload(17, '\0');
    payload[7] = static_cast<char>(mains ? 0x80 : 0);
    payload[16] = static_cast<char>(charge);
    // Delivered as if from the battery board; the checks right after each call expect the label to
    // have changed by the time deliver returns.
    m_fixture.bus.deliver(VantorBusMsg(MsgPing, NodeTouchScreen, 0, payload), NodeBatteryBoard);
}

void TestIconStatusBar::batteryThresholds_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("mains");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<bool>("onRed");
    // Rows bracket each band's edges. 95 and above shows full, 82 to 94 the 88 icon, 70 to 81 the
    // 75 icon, 22 to 32 the 25 icon and 11 to 21 the 13 icon. 255 shows full rather than failing.
    const QString images = QStringLiteral(":/:/images/images/");
    QTest::newRow("255") << 255 << false << images + "battery_100.png" << false;
    QTest::newRow("95") << 95 << false << images + "battery_100.png" << false;
    QTest::newRow("94") << 94 << false << images + "battery_88.png" << false;
    QTest::newRow("82") << 82 << false << images + "battery_88.png" << false;
    QTest::newRow("81") << 81 << false << images + "battery_75.png" << false;
    QTest::newRow("70") << 70 << false << images + "battery_75.png" << false;
    QTest::newRow("69") << 69 << false << images + "battery_63.png" << false;
    QTest::newRow("56") << 56 << false << images + "battery_50.png" << false;
    QTest::newRow("44") << 44 << false << images + "battery_38.png" << false;
    QTest::newRow("32") << 32 << false << images + "battery_25.png" << false;
    QTest::newRow("22") << 22 << false << images + "battery_25.png" << false;
    QTest::newRow("21") << 21 << false << images + "battery_13.png" << false;
    QTest::newRow("11") << 11 << false << images + "battery_13.png" << false;
    QTest::newRow("10") << 10 << false << images + "battery_0.png" << false;
    QTest::newRow("6") << 6 << false << images + "battery_0.png" << false;
    // At 5 and below the empty icon is drawn over red, while 6 to 10 give the plain empty icon.
    QTest::newRow("5") << 5 << false << images + "battery_0.png" << true;
    QTest::newRow("0") << 0 << false << images + "battery_0.png" << true;
    // With mains power the charge is ignored: 3 and 100 both show the mains icon.
    QTest::newRow("mains at 3") << 3 << true << images + "ac_power.png" << false;
    QTest::newRow("mains at 100") << 100 << true << images + "ac_power.png" << false;
}

void TestIconStatusBar::batteryThresholds()
{
    QFETCH(int, percent);
    QFETCH(bool, mains);
    QFETCH(QString, icon);
    QFETCH(bool, onRed);
    // Calls the static helper, so this table never touches the strip's label or the monitor's
    // state.
    const QImage shown = imageOf(IconStatusBar::batteryPixmap(mains, percent));
    QImage expected = imageOf(QPixmap(icon));
    QVERIFY(!expected.isNull());
    if (onRed) {
        // Builds the expected red-backed icon by painting the artwork over a red fill; the shown
        // pixmap must match it pixel for pixel.
        QImage ground(expected.size(), QImage::Format_ARGB32);
        ground.fill(Qt::red);
        QPainter(&ground).drawImage(0, 0, expected);
        expected = ground;
        // The artwork leaves its corner clear, so the red shows there.
        QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::red));
    }
    QCOMPARE(shown, expected);
}

void TestIconStatusBar::batteryIconFollowsTheMonitor()
{
    // The first comparison expects the startup state, so this slot must run before any other ping
    // is delivered.
    const auto* battery = child<QLabel>("batteryLabel");
    // No answer yet: charge 0 and no mains power.
    QCOMPARE(imageOf(battery->pixmap(Qt::ReturnByValue)), imageOf(IconStatusBar::batteryPixmap(false, 0)));
    deliverPing(3, true);
    QCOMPARE(imageOf(battery->pixmap(Qt::ReturnByValue)), imageOf(QPixmap(":/:/images/images/ac_power.png")));
    // Going from mains back to battery at 3% must bring back the red-backed empty icon.
    deliverPing(3, false);
    QCOMPARE(imageOf(battery->pixmap(Qt::ReturnByValue)), imageOf(IconStatusBar::batteryPixmap(false, 3)));
    deliverPing(82, false);
    QCOMPARE(imageOf(battery->pixmap(Qt::ReturnByValue)), imageOf(QPixmap(":/:/images/images/battery_88.png")));
}

void TestIconStatusBar::detectionIcons()
{
    const auto* status = child<QLabel>("statusLabel");
    HarmonicsAnalyzer* analyzer = HarmonicsAnalyzer::Get();
    // A null pixmap means the label shows no icon. The indeterminate state and the end of a
    // frequency scan both leave it that way.
    const auto statusImage = [status] { return imageOf(status->pixmap(Qt::ReturnByValue)); };
    emit analyzer->SemiconductorDetected();
    QCOMPARE(statusImage(), imageOf(QPixmap(":/:/images/images/semi_conductor_on.png")));
    emit analyzer->CorrosiveDetected();
    QCOMPARE(statusImage(), imageOf(QPixmap(":/:/images/images/corrosive_yellow.png")));
    emit analyzer->IndeterminateStateDetected();
    QVERIFY(status->pixmap(Qt::ReturnByValue).isNull());
    // Frequency scan mode is set by a direct call rather than a signal, and turning it off leaves
    // the label empty.
    analyzer->SetFreqScanModeOn();
    QCOMPARE(statusImage(), imageOf(QPixmap(":/:/images/images/frequency.png")));
    analyzer->SetFreqScanModeOff();
    QVERIFY(status->pixmap(Qt::ReturnByValue).isNull());
}

void TestIconStatusBar::headlightButton()
{
    auto* light = child<QPushButton>("flashLightButton");
    const QImage off = iconImage(QIcon(":/:/images/images/headlamp_off.png"));
    const QImage on = iconImage(QIcon(":/:/images/images/headlamp_on.png"));
    // Guards against identical artworks, which would let every later comparison pass.
    QVERIFY(off != on);
    QCOMPARE(iconImage(light->icon()), off);

    SettingsTestFixture::storeSettings({{QStringLiteral("headlight"), 1}});
    m_bar->UpdateSettingsIcons();
    QCOMPARE(iconImage(light->icon()), on);
    // Any non-zero headlight value, 1 or 7 alike, shows the lit icon.
    SettingsTestFixture::storeSettings({{QStringLiteral("headlight"), 7}});
    m_bar->UpdateSettingsIcons();
    QCOMPARE(iconImage(light->icon()), on);

    // A click toggles the setting; the icon follows the settings service.
    SettingsTestFixture::storeSettings({{QStringLiteral("headlight"), 1}});
    // Cleared so the count below holds only what the click sends.
    m_fixture.bus.clear();
    QTest::mouseClick(light, Qt::LeftButton);
    // A click flips a stored 1 to 0 and sends exactly one headlight message on the bus.
    QCOMPARE(SettingsTestFixture::storedSetting(QStringLiteral("headlight")).toInt(), 0);
    QCOMPARE(m_fixture.bus.sentOfType(MsgSetHeadlight).size(), 1);
    emit UserSettingsService::Get()->UserSettingsChanged();
    QCOMPARE(iconImage(light->icon()), off);
}

void TestIconStatusBar::timeFollowsTheTimeService()
{
    auto* time = child<QLabel>("timeLabel");
    // A value no clock shows, so any change proves the label was rewritten.
    time->setText(QStringLiteral("88:88"));
    emit TimeService::Get()->TimeChanged();
    const QString now = QTime::currentTime().toString(QStringLiteral("hh:mm"));
    // The minute can roll over between the label update and this read. For example, a label
    // written at 12:00:59.9 and a clock read at 12:01:00 differ by a minute, so one minute earlier
    // is also accepted.
    QVERIFY2(time->text() == now || time->text() == QTime::currentTime().addSecs(-60).toString(QStringLiteral("hh:mm")),
        qPrintable(time->text()));
    time->setText(QStringLiteral("88:88"));
    // No signal this time: the label must be rewritten on its own within 3 s.
    QTRY_VERIFY_WITH_TIMEOUT(time->text() != QStringLiteral("88:88"), 3000);
}

void TestIconStatusBar::volumeBarText()
{
    auto* volume = child<QProgressBar>("volumeBar");
    // Audio source 0 gives the headphone-only caption; with source 1 the slide test expects plain
    // "Volume".
    SettingsTestFixture::storeSettings({{QStringLiteral("audioSource"), 0}, {QStringLiteral("volume"), 37}});
    m_bar->VolumeValueChanged();
    QCOMPARE(volume->format(), QStringLiteral("Volume: HP only"));
    QCOMPARE(volume->value(), 37);
}

void TestIconStatusBar::volumeBarShowsTheVolumeWithinItsRange_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    // Values above 50 are shown as 50, including 127, the largest seven-bit value.
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("50") << 50 << 50;
    QTest::newRow("51") << 51 << 50;
    QTest::newRow("master's 7 bits") << 127 << 50;
}

void TestIconStatusBar::volumeBarShowsTheVolumeWithinItsRange()
{
    QFETCH(int, stored);
    QFETCH(int, shown);
    auto* volume = child<QProgressBar>("volumeBar");
    // Storing 20 first makes each row a real change, so no row can pass on a value left by the one
    // before.
    SettingsTestFixture::storeSettings({{QStringLiteral("volume"), 20}});
    m_bar->VolumeValueChanged();
    SettingsTestFixture::storeSettings({{QStringLiteral("volume"), stored}});
    m_bar->VolumeValueChanged();
    QCOMPARE(volume->value(), shown);
}

void TestIconStatusBar::volumeBarSlidesInAndIsHeldWhileChangesContinue()
{
    auto* volume = child<QProgressBar>("volumeBar");
    // Where the bar rests once slid in; the save notice later takes the same rectangle.
    const QRect home(5, 2, 230, 36);
    QSignalSpy done(MiddleMan::Get(), &MiddleMan::volumeBarDone);
    MoveRecorder moves(volume);
    SettingsTestFixture::storeSettings({{QStringLiteral("audioSource"), 1}, {QStringLiteral("volume"), 12}});
    // Starting the bar through the middleman is what shows it, and every other part of the strip
    // hides meanwhile.
    MiddleMan::Get()->passVolumeBarStart();
    QCOMPARE(volume->format(), QStringLiteral("Volume"));
    QCOMPARE(volume->value(), 12);
    QTRY_COMPARE(showing(), QStringLiteral("volume"));
    QTRY_COMPARE(volume->geometry(), home);
    // It came up from below the strip.
    QVERIFY(!moves.positions.isEmpty());
    // The first recorded move puts the bar at the strip's height, just below its visible area, so
    // it slides up from there.
    QCOMPARE(moves.positions.first(), QPoint(home.x(), m_bar->height()));

    QElapsedTimer sinceLastChange;
    // Two changes 1.2 s apart keep the bar up for 2.4 s, and no done signal may fire while they
    // continue.
    for (int change = 0; change < 2; ++change) {
        QTest::qWait(1200);
        emit UserSettingsService::Get()->VolumeSettingChanged();
        sinceLastChange.start();
    }
    QCOMPARE(showing(), QStringLiteral("volume"));
    QCOMPARE(done.size(), 0);
    waitForNormal();
    // The hold restarts at each change. The strip returns no sooner than about 1.9 s after the
    // last change, and volumeBarDone fires just once.
    QVERIFY(sinceLastChange.elapsed() >= 1900);
    QCOMPARE(done.size(), 1);
    // Once hidden, the bar ends at or below the strip's bottom edge.
    QVERIFY(volume->y() >= m_bar->height());
}

void TestIconStatusBar::volumeChangeWithoutTheBarStaysNormal()
{
    QSignalSpy done(MiddleMan::Get(), &MiddleMan::volumeBarDone);
    SettingsTestFixture::storeSettings({{QStringLiteral("volume"), 44}});
    // A change without passVolumeBarStart only updates the bar's value, and the strip stays
    // resting.
    emit UserSettingsService::Get()->VolumeSettingChanged();
    QCOMPARE(child<QProgressBar>("volumeBar")->value(), 44);
    // The timer still runs and reports its end, as it does on every expiry.
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 3000);
    QCOMPARE(showing(), QStringLiteral("time battery status light camera"));
}

void TestIconStatusBar::saveCompleteTakesOverTheVolumeBar()
{
    const auto* notice = child<QLabel>("saveCompleteLabel");
    MiddleMan::Get()->passVolumeBarStart();
    QTRY_COMPARE(showing(), QStringLiteral("volume"));
    // Waiting 1 s puts the save in the middle of the bar's hold, so the notice must replace a
    // showing bar.
    QTest::qWait(1000);
    emit m_camera->ScreenShotComplete();
    QElapsedTimer sinceSaved;
    sinceSaved.start();
    // The camera button stays beside the notice while time, battery, status and light hide.
    QTRY_COMPARE(showing(), QStringLiteral("camera notice"));
    QCOMPARE(notice->text(), QStringLiteral("Save Complete"));
    // The notice takes the volume bar's resting rectangle.
    QCOMPARE(notice->geometry(), QRect(5, 2, 230, 36));
    waitForNormal();
    // The notice's hold counts from the save, not from when the bar started.
    QVERIFY(sinceSaved.elapsed() >= 1900);
}

void TestIconStatusBar::saveFailedNotice()
{
    const auto* notice = child<QLabel>("saveCompleteLabel");
    QSignalSpy done(MiddleMan::Get(), &MiddleMan::volumeBarDone);
    emit m_camera->ScreenShotFailed();
    QTRY_COMPARE(showing(), QStringLiteral("camera notice"));
    QCOMPARE(notice->text(), QStringLiteral("Save Failed"));
    // A volume change during the notice brings the bar back at once, without sliding.
    emit UserSettingsService::Get()->VolumeSettingChanged();
    QTRY_COMPARE(showing(), QStringLiteral("volume"));
    QCOMPARE(child<QProgressBar>("volumeBar")->geometry(), QRect(5, 2, 230, 36));
    waitForNormal();
    // Exactly one volumeBarDone is emitted across the notice and the bar that replaced it.
    QCOMPARE(done.size(), 1);
}

QTEST_MAIN(TestIconStatusBar)
#include "tst_iconstatusbar.moc"
