/*
 * Tests SetupScreen, a three-page settings menu on a SlidingStackedWidget whose page label reads
 * "n/3" on a page and is empty on a sub-screen. Each test builds a fresh screen through build(),
 * which shortens the slide and waits for page 1, and later checks use the QTRY macros to wait out
 * each page change. The fixture's bus delivers master responses to UserSettingsService and
 * RegionListProcessing, and matchCountryScreenToHeadType is called directly to choose which region
 * sub-screen sits as the last widget of the stack. Stored settings such as region and adminOptions
 * are written before build() or before a page is re-entered, since that is when the screen reads
 * them.
 */
#include "settingstestfixture.h"

#include "countrysettingsubscreen.h"
#include "regionlistprocessing.h"
#include "regionsettingsubscreen.h"
#include "setupscreen.h"
#include "slidingstackedwidget.h"
#include "usersettingsservice.h"
#include "volumemutesettingsubscreen.h"
#include "volumeusersetting.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

class TestSetupScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    // Dropping the screen after each test means the next build starts on page 1 with new
    // sub-screens.
    void cleanup() { m_screen.reset(); }

    void startsOnTheFirstPage();
    void arrowsGoRoundThePages_data();
    void arrowsGoRoundThePages();
    void backReturnsToThePageTheSubScreenCameFrom();
    void homeFromASubScreenLeavesTheMachineOnItsPage();
    void volumeSignalsAreQuietOnlyOnTheVolumeSubScreen();
    void freqModeButtonIsWithdrawnInEuropeCe();
    void regionButtonNeedsTheAdministratorOption();
    void regionButtonBeforeAnyHeadTypeDoesNothing();
    void headTypeChoosesTheRegionSubScreen();
    void repeatedReportsKeepOneRegionSubScreen();
    void headChangeWhileTheRegionIsShownReplacesItOnceLeft();
    void backArrowKeepsOneIconPerImage();

private:
    void build();
    void openRegion();
    void click(const char* name);
    QStringList regionPageNames() const;
    QWidget* currentPage() const { return stack()->currentWidget(); }
    // Every lookup goes through the current screen, so these helpers only work between build() and
    // cleanup().
    SlidingStackedWidget* stack() const { return m_screen->findChild<SlidingStackedWidget*>("stackedSetupWidget"); }
    QString label() const { return m_screen->findChild<QLabel*>("pageLabel")->text(); }
    // Returns the button as a QWidget, or null if no button has that name.
    QWidget* button(const char* name) const { return m_screen->findChild<QAbstractButton*>(name); }

    std::unique_ptr<SettingsTestFixture> m_fixture;
    std::unique_ptr<SetupScreen> m_screen;
};

void TestSetupScreen::initTestCase()
{
    m_fixture = std::make_unique<SettingsTestFixture>();
    // Get() is called before the delivery so that the service is in place to take the response.
    UserSettingsService::Get();
    // The volume signals come only once the master's settings have been taken.
    m_fixture->bus.deliver(VantorBusMsg(MsgGetSystemDataResp, NodeTouchScreen, 0, QByteArray(40, '\0')));
}

void TestSetupScreen::init()
{
    // Stored settings and recorded messages return to the fixture's starting state before each
    // test.
    m_fixture->reset();
}

void TestSetupScreen::build()
{
    // Tests that need settings in force at start store them before calling this.
    m_screen = std::make_unique<SetupScreen>(nullptr);
    // A speed of 1 makes each slide near instant; the QTRY checks still wait for it to land.
    stack()->setSpeed(1);
    m_screen->show();
    // Waiting for "1/3" ensures the first page is in place before any click.
    QTRY_COMPARE(label(), QString("1/3"));
}

void TestSetupScreen::click(const char* name)
{
    auto* found = m_screen->findChild<QAbstractButton*>(name);
    // Records a failure naming the button when no such button exists.
    QVERIFY2(found, name);
    found->click();
}

void TestSetupScreen::startsOnTheFirstPage()
{
    build();
    QCOMPARE(stack()->currentIndex(), 0);
    QVERIFY(button("rightArrowButton")->isVisible());
    QVERIFY(button("leftArrowButton")->isVisible());
    QVERIFY(button("freqModeButton")->isVisible());
}

void TestSetupScreen::arrowsGoRoundThePages_data()
{
    QTest::addColumn<QStringList>("arrows");
    QTest::addColumn<int>("page");
    // Page indices start at 0 and wrap both ways: left from index 0 lands on 2, and a third right
    // from 0 comes back to 0.
    QTest::newRow("left from page 1") << QStringList {"leftArrowButton"} << 2;
    QTest::newRow("right from page 1") << QStringList {"rightArrowButton"} << 1;
    QTest::newRow("right twice") << QStringList {"rightArrowButton", "rightArrowButton"} << 2;
    QTest::newRow("right from page 3") << QStringList {"rightArrowButton", "rightArrowButton", "rightArrowButton"} << 0;
    QTest::newRow("left from page 3") << QStringList {"leftArrowButton", "leftArrowButton"} << 1;
}

void TestSetupScreen::arrowsGoRoundThePages()
{
    QFETCH(QStringList, arrows);
    QFETCH(int, page);
    build();
    for (const QString& arrow : arrows)
        click(qPrintable(arrow));
    QTRY_COMPARE(stack()->currentIndex(), page);
    // The label counts from 1, so index 2 reads "3/3".
    QCOMPARE(label(), QStringLiteral("%1/3").arg(page + 1));
}

void TestSetupScreen::backReturnsToThePageTheSubScreenCameFrom()
{
    build();
    click("rightArrowButton");
    QTRY_COMPARE(stack()->currentIndex(), 1);
    click("chartTimeButton");
    QTRY_COMPARE(QString(currentPage()->metaObject()->className()), QString("ChartTimeSettingSubscreen"));
    // On a sub-screen the label is empty and the right arrow hidden; the left arrow then serves as
    // back.
    QCOMPARE(label(), QString());
    QVERIFY(button("rightArrowButton")->isHidden());

    click("leftArrowButton");
    // Back returns to index 1, the page holding the chart time button, not to page 1.
    QTRY_COMPARE(stack()->currentIndex(), 1);
    QCOMPARE(label(), QString("2/3"));
    QVERIFY(button("rightArrowButton")->isVisible());
}

void TestSetupScreen::homeFromASubScreenLeavesTheMachineOnItsPage()
{
    build();
    click("leftArrowButton");
    QTRY_COMPARE(stack()->currentIndex(), 2);
    click("infoButton");
    QTRY_COMPARE(QString(currentPage()->metaObject()->className()), QString("InformationSubscreen"));
    // The spy is made before the click so that the single homeSelected emission is counted.
    QSignalSpy home(m_screen.get(), &SetupScreen::homeSelected);
    click("homeButton");
    QCOMPARE(home.size(), 1);
    // Home leaves the stack on the sub-screen's own page, index 2.
    QTRY_COMPARE(stack()->currentIndex(), 2);
    QCOMPARE(label(), QString("3/3"));
    // The machine is on page 3: its right arrow leads to page 1.
    click("rightArrowButton");
    QTRY_COMPARE(stack()->currentIndex(), 0);
}

void TestSetupScreen::volumeSignalsAreQuietOnlyOnTheVolumeSubScreen()
{
    build();
    UserSettingsService* service = UserSettingsService::Get();
    QSignalSpy volume(service, &UserSettingsService::VolumeSettingChanged);
    // Writes the volume through the setting, then calls the service's file-watch handler as a
    // change to the settings file would.
    const auto changeVolume = [service](unsigned char value) {
        VolumeUserSetting().Set(value);
        service->SettingFileWatchChange();
    };

    click("volumeMuteButton");
    QTRY_VERIFY(qobject_cast<VolumeMuteSettingSubscreen*>(currentPage()));
    // While the volume sub-screen is current, a changed volume emits no VolumeSettingChanged.
    changeVolume(10);
    QCOMPARE(volume.size(), 0);

    // Home leaves the sub-screen, so the next change is signalled again.
    click("homeButton");
    changeVolume(11);
    QCOMPARE(volume.size(), 1);

    // Another sub-screen does not silence the signal; only the volume one does.
    click("dspGainLevelButton");
    changeVolume(12);
    QCOMPARE(volume.size(), 2);
}

void TestSetupScreen::freqModeButtonIsWithdrawnInEuropeCe()
{
    // With region 32 stored before build, the frequency mode button is hidden and disabled.
    m_fixture->storeSettings({{"region", 32}});
    build();
    QVERIFY(button("freqModeButton")->isHidden());
    QVERIFY(!button("freqModeButton")->isEnabled());

    // The region is read again when page 1 is entered, so leaving and returning with 33 stored
    // brings the button back.
    m_fixture->storeSettings({{"region", 33}});
    click("rightArrowButton");
    QTRY_COMPARE(stack()->currentIndex(), 1);
    click("leftArrowButton");
    QTRY_COMPARE(stack()->currentIndex(), 0);
    QVERIFY(button("freqModeButton")->isVisible());
}

void TestSetupScreen::regionButtonNeedsTheAdministratorOption()
{
    build();
    click("leftArrowButton");
    QTRY_COMPARE(stack()->currentIndex(), 2);
    // The default adminOptions word hides the region button.
    QVERIFY(button("countryButton")->isHidden());

    m_fixture->storeSettings({{"adminOptions", 0x0010}});
    // The new option word takes effect only once page 3 is left and entered again.
    click("leftArrowButton");
    QTRY_COMPARE(stack()->currentIndex(), 1);
    click("rightArrowButton");
    QTRY_COMPARE(stack()->currentIndex(), 2);
    QVERIFY(button("countryButton")->isVisible());
    QVERIFY(button("countryButton")->isEnabled());
}

void TestSetupScreen::regionButtonBeforeAnyHeadTypeDoesNothing()
{
    // 0x1000 also shows the region button, but no head type has been reported yet.
    m_fixture->storeSettings({{"adminOptions", 0x1000}});
    build();
    click("leftArrowButton");
    QTRY_COMPARE(stack()->currentIndex(), 2);
    QVERIFY(button("countryButton")->isVisible());
    click("countryButton");
    // A short wait gives any slide time to start; the stack, label and arrow must all still be on
    // page 3.
    QTest::qWait(20);
    QCOMPARE(stack()->currentIndex(), 2);
    QCOMPARE(label(), QString("3/3"));
    QVERIFY(button("rightArrowButton")->isVisible());
}

void TestSetupScreen::openRegion()
{
    click("leftArrowButton");
    QTRY_COMPARE(stack()->currentIndex(), 2);
    click("countryButton");
    QTRY_COMPARE(label(), QString());
    QTRY_VERIFY(qobject_cast<RegionListSubscreen*>(currentPage()));
}

QStringList TestSetupScreen::regionPageNames() const
{
    // The region sub-screen is the last widget of the stack; its inner stack holds one page per
    // region, each titled by its first QLabel.
    auto* regions = stack()->widget(stack()->count() - 1)->findChild<SlidingStackedWidget*>("stackedWidget");
    QStringList names;
    for (int i = 0; i < regions->count(); ++i)
        names << regions->widget(i)->findChild<QLabel*>()->text();
    return names;
}

void TestSetupScreen::headTypeChoosesTheRegionSubScreen()
{
    m_fixture->storeSettings({{"adminOptions", 0x0010}});
    // Created before the zone list response is delivered so that it takes the list in.
    RegionListProcessing::Get();
    m_fixture->bus.deliver(VantorBusMsg(MsgGetZoneListResp, NodeTouchScreen, 33, QByteArray::fromHex("2021")));
    build();
    const int pages = stack()->count();
    // An unknown head type value, 7, adds no page.
    m_screen->matchCountryScreenToHeadType(static_cast<eHeadTypeIdT>(7));
    QCOMPARE(stack()->count(), pages);
    // Head type 3 appends a CountrySettingSubscreen after the existing pages.
    m_screen->matchCountryScreenToHeadType(eHeadType3);
    const QPointer<QWidget> country = stack()->widget(pages);
    QVERIFY(qobject_cast<CountrySettingSubscreen*>(country));
    // The 900 MHz head swaps it for another sub-screen in the same slot, so the count stays one
    // above the start.
    m_screen->matchCountryScreenToHeadType(eHeadType900MHz);
    QCOMPARE(stack()->count(), pages + 1);
    // The sub-screen of the head that went is freed.
    QTRY_VERIFY(!country);

    openRegion();
    // The 900 MHz head's sub-screen is a RegionSettingSubscreen.
    QVERIFY(qobject_cast<RegionSettingSubscreen*>(currentPage()));
}

void TestSetupScreen::repeatedReportsKeepOneRegionSubScreen()
{
    m_fixture->storeSettings({{"adminOptions", 0x0010}});
    RegionListProcessing::Get();
    m_fixture->bus.deliver(VantorBusMsg(MsgGetZoneListResp, NodeTouchScreen, 33, QByteArray::fromHex("2021")));
    build();
    const int pages = stack()->count();
    m_screen->matchCountryScreenToHeadType(eHeadType3);
    // Kept to prove that repeated reports of the same head reuse this one widget.
    QWidget* const region = stack()->widget(pages);
    // At start-up up to three reports, then one for every region arrow press.
    for (int report = 0; report < 50; ++report)
        m_screen->matchCountryScreenToHeadType(eHeadType3);
    QCOMPARE(stack()->count(), pages + 1);
    QCOMPARE(stack()->widget(pages), region);
    // The page names follow the zone list delivered before build.
    QCOMPARE(regionPageNames(), (QStringList {"EUROPE-CE", "USA - FCC"}));

    // A new list shows with the next report, in the same sub-screen.
    m_fixture->bus.deliver(VantorBusMsg(MsgGetZoneListResp, NodeTouchScreen, 34, QByteArray::fromHex("212223")));
    // Only this report picks up the new list; the widget in the slot stays the same.
    m_screen->matchCountryScreenToHeadType(eHeadType3);
    QCOMPARE(stack()->count(), pages + 1);
    QCOMPARE(stack()->widget(pages), region);
    // QTRY allows the pages to be rebuilt after the call returns; the new list has three names in
    // place of two.
    QTRY_COMPARE(regionPageNames(), (QStringList {"USA - FCC", "FULL SPAN", "RUSSIA"}));
    openRegion();
    QCOMPARE(currentPage(), region);
    auto* regions = region->findChild<SlidingStackedWidget*>("stackedWidget");
    // Opening lands on FULL SPAN, the second of the three names.
    QCOMPARE(regions->currentWidget()->findChild<QLabel*>()->text(), QString("FULL SPAN"));
}

void TestSetupScreen::headChangeWhileTheRegionIsShownReplacesItOnceLeft()
{
    m_fixture->storeSettings({{"adminOptions", 0x0010}});
    RegionListProcessing::Get();
    m_fixture->bus.deliver(VantorBusMsg(MsgGetZoneListResp, NodeTouchScreen, 33, QByteArray::fromHex("2021")));
    build();
    const int pages = stack()->count();
    m_screen->matchCountryScreenToHeadType(eHeadType900MHz);
    openRegion();
    const QPointer<QWidget> shown = currentPage();
    QVERIFY(qobject_cast<RegionSettingSubscreen*>(shown));

    // A head change while the region sub-screen is showing leaves it in place for now.
    m_screen->matchCountryScreenToHeadType(eHeadType3);
    // A short wait lets any deferred deletion run, so the next checks prove the shown sub-screen
    // survived.
    QTest::qWait(20);
    QVERIFY(shown);
    QCOMPARE(currentPage(), shown.data());

    // Leaving lets the replacement happen: the old sub-screen is freed, the count stays one above
    // the start, and the new head's CountrySettingSubscreen is what opens.
    click("leftArrowButton");
    QTRY_COMPARE(label(), QString("3/3"));
    QTRY_VERIFY(!shown);
    QCOMPARE(stack()->count(), pages + 1);
    openRegion();
    QVERIFY(qobject_cast<CountrySettingSubscreen*>(currentPage()));
}

// Qt's pixmap cache keeps what an icon draws under that icon's key: a fresh
// icon for each page turn would leave one more picture there each time.
void TestSetupScreen::backArrowKeepsOneIconPerImage()
{
    build();
    auto* back = m_screen->findChild<QAbstractButton*>("leftArrowButton");
    // Starts with the back button's icon on page 1.
    QSet<qint64> icons {back->icon().cacheKey()};
    for (int round = 0; round < 3; ++round) {
        for (int page = 1; page <= 3; ++page) {
            click("rightArrowButton");
            // page % 3 gives the expected indices 1, 2 and then 0, back on page 1.
            QTRY_COMPARE(stack()->currentIndex(), page % 3);
            icons.insert(back->icon().cacheKey());
        }
        // Each round also enters and leaves a sub-screen, where the back button shows its other
        // image.
        click("rightArrowButton");
        QTRY_COMPARE(stack()->currentIndex(), 1);
        click("chartTimeButton");
        QTRY_COMPARE(QString(currentPage()->metaObject()->className()), QString("ChartTimeSettingSubscreen"));
        icons.insert(back->icon().cacheKey());
        click("leftArrowButton");
        QTRY_COMPARE(stack()->currentIndex(), 1);
        icons.insert(back->icon().cacheKey());
        click("leftArrowButton");
        QTRY_COMPARE(stack()->currentIndex(), 0);
    }
    // The straight arrow of the pages and the curved one of the sub-screens.
    QCOMPARE(icons.size(), 2);
}

QTEST_MAIN(TestSetupScreen)
#include "tst_setupscreen.moc"
