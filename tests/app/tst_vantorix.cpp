/*
 * Tests the Vantorix main window against settings that SettingsTestFixture stores, resetting the
 * fixture before every test. Each test builds its own window and reaches the page stack by its
 * object name, so the page indexes below follow the order checked in formAndStackOrder. The tests
 * cover the layout, the page chosen by powerOnScreen, the home-screen buttons and the
 * HarmonicsAnalyzer mode signals they cause, the message getData puts on the fixture's bus,
 * repeated SD-card update events, and icon reuse across settings changes. settle waits up to 1.5 s
 * for one animationFinished and returns either way, so tests call it whether or not a slide is
 * expected.
 */
#include "harmonicsanalyzer.h"
#include "sdcardmonitor.h"
#include "sdcardupdate.h"
#include "settingstestfixture.h"
#include "slidingstackedwidget.h"
#include "tscsdcardupdatedialog.h"
#include "usersettingsservice.h"
#include "vantorix.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Compared verbatim with the stack's style sheet, so any change in spacing or path breaks
// powerOnScreen.
const char* const kBackground = "QStackedWidget {background-image: url(:/:/images/images/main_backgrd_lower.png);}";

SlidingStackedWidget* stackOf(Vantorix& window)
{
    // Returns null when no child has that object name; the callers dereference it without a check.
    return window.findChild<SlidingStackedWidget*>("stackedWidget");
}

void settle(SlidingStackedWidget* stack)
{
    QSignalSpy finished(stack, &SlidingStackedWidget::animationFinished);
    // The result of wait is ignored, so a window that never slides costs the full 1.5 s instead of
    // failing.
    finished.wait(1500);
}
} // namespace

class TestVantorix : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void formAndStackOrder();
    void powerOnScreen_data();
    void powerOnScreen();
    void homeScreenButtonsReachTheirPagesAndTheAnalyzersMode_data();
    void homeScreenButtonsReachTheirPagesAndTheAnalyzersMode();
    void askingForTheShownPageDoesNothing();
    void getDataAsksTheRadioForAResult();
    void cardSeenAgainWhileTheUpdateDialogIsOpenOpensNothing();
    void settingsChangesKeepOneIconPerImage_data();
    void settingsChangesKeepOneIconPerImage();

private:
    SettingsTestFixture m_fixture;
};

void TestVantorix::init()
{
    m_fixture.reset();
}

void TestVantorix::formAndStackOrder()
{
    m_fixture.storeSettings({{"powerOnScreen", 1}});
    Vantorix window;
    QCOMPARE(window.size(), QSize(240, 320));
    SlidingStackedWidget* stack = stackOf(window);
    // The 240 x 320 window splits into a 40-pixel strip at the top and a 280-pixel stack below it.
    QCOMPARE(stack->geometry(), QRect(0, 40, 240, 280));
    // Placed at 240 x 60, the strip keeps to its own maximum of 240 x 40.
    QCOMPARE(window.findChild<QWidget*>("widget")->geometry(), QRect(0, 0, 240, 40));
    // Indexes used by the other tests: 0 HomeScreen, 1 Bargraph, 2 ChartDisplay, 4
    // FrequencyHistogram, 5 SetupScreen, 6 SpectralAnalysis.
    const QStringList order
        = {"HomeScreen", "Bargraph", "ChartDisplay", "Keypad", "FrequencyHistogram", "SetupScreen", "SpectralAnalysis"};
    QCOMPARE(stack->count(), order.size());
    for (int i = 0; i < order.size(); ++i)
        QCOMPARE(QString(stack->widget(i)->metaObject()->className()), order[i]);
}

void TestVantorix::powerOnScreen_data()
{
    QTest::addColumn<QVariant>("setting");
    QTest::addColumn<int>("page");
    // Setting to page: 0 gives 1, 1 gives 0, 2 gives 2, 3 gives 6, an unlisted value such as 7
    // falls back to 1, and an empty store gives the home page 0.
    QTest::newRow("bar graph") << QVariant(0) << 1;
    QTest::newRow("home") << QVariant(1) << 0;
    QTest::newRow("chart") << QVariant(2) << 2;
    QTest::newRow("spectrum") << QVariant(3) << 6;
    QTest::newRow("other value") << QVariant(7) << 1;
    QTest::newRow("nothing stored: home") << QVariant() << 0;
}

void TestVantorix::powerOnScreen()
{
    QFETCH(QVariant, setting);
    QFETCH(int, page);
    // The invalid QVariant row stores nothing, which tests the window's default rather than a
    // stored value.
    if (setting.isValid())
        m_fixture.storeSettings({{"powerOnScreen", setting}});
    Vantorix window;
    window.show();
    SlidingStackedWidget* stack = stackOf(window);
    settle(stack);
    // An emulated or busy processor may still be sliding.
    QTRY_COMPARE_WITH_TIMEOUT(stack->currentIndex(), page, 10000);
    QCOMPARE(stack->styleSheet(), QString(kBackground));
}

void TestVantorix::homeScreenButtonsReachTheirPagesAndTheAnalyzersMode_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("freqScanMode");
    QTest::newRow("bar graph") << "btnBarGraph" << 1 << false;
    QTest::newRow("chart") << "btnChartRec" << 2 << false;
    // Only the frequency-scan button must enter scan mode; every other button must leave it.
    QTest::newRow("frequency scan") << "btnFreqScan" << 4 << true;
    QTest::newRow("setup") << "btnSetup" << 5 << false;
    QTest::newRow("spectral") << "btnKeypad" << 6 << false;
}

void TestVantorix::homeScreenButtonsReachTheirPagesAndTheAnalyzersMode()
{
    QFETCH(QString, button);
    QFETCH(int, page);
    QFETCH(bool, freqScanMode);
    m_fixture.storeSettings({{"powerOnScreen", 1}});
    Vantorix window;
    window.show();
    SlidingStackedWidget* stack = stackOf(window);
    // Start from the other mode, so that the button must change it.
    if (freqScanMode)
        HarmonicsAnalyzer::Get()->SetFreqScanModeOff();
    else
        HarmonicsAnalyzer::Get()->SetFreqScanModeOn();
    // Created after forcing the opposite mode, so the forcing calls' own signals are not counted.
    QSignalSpy entered(HarmonicsAnalyzer::Get(), &HarmonicsAnalyzer::EnteredFreqScanMode);
    QSignalSpy exited(HarmonicsAnalyzer::Get(), &HarmonicsAnalyzer::ExitedFreqScanMode);

    // The buttons are looked up on page 0, the home screen that powerOnScreen 1 opens.
    stack->widget(0)->findChild<QPushButton*>(button)->click();
    settle(stack);
    QCOMPARE(stack->currentIndex(), page);
    // Exactly one signal in the expected direction and none in the other.
    QCOMPARE(entered.count(), freqScanMode ? 1 : 0);
    QCOMPARE(exited.count(), freqScanMode ? 0 : 1);
}

void TestVantorix::askingForTheShownPageDoesNothing()
{
    m_fixture.storeSettings({{"powerOnScreen", 0}});
    Vantorix window;
    window.show();
    SlidingStackedWidget* stack = stackOf(window);
    settle(stack);
    QSignalSpy finished(stack, &SlidingStackedWidget::animationFinished);
    QSignalSpy changed(stack, &QStackedWidget::currentChanged);
    // The window already shows the bar graph, because powerOnScreen 0 opens page 1.
    window.doBarGraph();
    // A 700 ms wait with no animationFinished, together with no currentChanged, shows that no
    // slide was started.
    QVERIFY(!finished.wait(700));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(stack->currentIndex(), 1);
}

void TestVantorix::getDataAsksTheRadioForAResult()
{
    Vantorix window;
    // Cleared after construction, so only messages caused by getData are counted.
    m_fixture.bus.clear();
    window.getData();
    const QList<VantorBusMsg> sent = m_fixture.bus.sentOfType(MsgGetResultRequest);
    QCOMPARE(sent.size(), 1);
    // 75 is the node that the bus tests call the radio.
    QCOMPARE(sent.first().GetDestId(), quint8(75));
}

void TestVantorix::cardSeenAgainWhileTheUpdateDialogIsOpenOpensNothing()
{
    Vantorix window;
    // -1 marks "not yet counted", which lets the QTRY below wait until the 600 ms timer has run.
    int dialogs = -1;
    int workers = -1;
    // Three update events at 0, 200 and 300 ms; at 600 ms the visible update dialogs and their
    // SDCardUpdate children are counted.
    QTimer::singleShot(0, [] { emit SdCardMonitor::Get()->UpdateDetected(); });
    // Re-seated and mounted again while the first dialog waits for the user.
    QTimer::singleShot(200, [] { emit SdCardMonitor::Get()->UpdateDetected(); });
    QTimer::singleShot(300, [] { emit SdCardMonitor::Get()->UpdateDetected(); });
    QTimer::singleShot(600, [&dialogs, &workers] {
        QList<TscSDCardUpdateDialog*> open;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<TscSDCardUpdateDialog*>(widget); dialog && dialog->isVisible())
                open << dialog;
        }
        dialogs = open.size();
        workers = 0;
        for (TscSDCardUpdateDialog* dialog : open)
            workers += dialog->findChildren<SDCardUpdate*>().size();
        for (TscSDCardUpdateDialog* dialog : open)
            dialog->reject();
    });
    // The expected count is one dialog with one SDCardUpdate, however many events arrived.
    QTRY_VERIFY_WITH_TIMEOUT(dialogs >= 0, 5000);
    QCOMPARE(dialogs, 1);
    QCOMPARE(workers, 1);
}

void TestVantorix::settingsChangesKeepOneIconPerImage_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("setting");
    QTest::newRow("home screen's mute") << "btnMute"
                                        << "mute";
    QTest::newRow("status bar's headlight") << "flashLightButton"
                                            << "headlight";
    QTest::newRow("keypad's mute") << "btnHeadlight"
                                   << "mute";
}

// Every write of the store tells the screens that the settings changed. Qt's
// pixmap cache keeps what an icon draws under that icon's key: a fresh icon for
// each change would leave one more picture there each time, for hours.
void TestVantorix::settingsChangesKeepOneIconPerImage()
{
    QFETCH(QString, button);
    QFETCH(QString, setting);
    Vantorix window;
    auto* target = window.findChild<QAbstractButton*>(button);
    QVERIFY(target);
    QSet<qint64> icons;
    for (int change = 0; change < 40; ++change) {
        // Alternates the setting between 0 and 1 forty times and collects each resulting icon's
        // cache key.
        m_fixture.storeSettings({{setting, change % 2}});
        emit UserSettingsService::Get()->UserSettingsChanged();
        QVERIFY(!target->icon().isNull());
        icons.insert(target->icon().cacheKey());
    }
    // One icon for on and one for off.
    QCOMPARE(icons.size(), 2);
}

QTEST_MAIN(TestVantorix)
#include "tst_vantorix.moc"
