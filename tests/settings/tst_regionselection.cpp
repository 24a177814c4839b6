/*
 * Drives the RegionListProcessing singleton and three region subscreens by delivering zone-list
 * replies from the master on the captured bus. It then checks region names, the list and its
 * current index, the store's "region" value and the frames sent. One fixture serves every test,
 * and init() only clears the store and the captured frames, so the singleton keeps its list and
 * index from one test to the next. Qt Test runs the slots in declaration order, and the first
 * list-free test relies on that order.
 */
#include "settingstestfixture.h"

#include "countrysettingsubscreen.h"
#include "countrysettingsubscreennew.h"
#include "regionlistprocessing.h"
#include "regionsettingsubscreen.h"
#include "slidingstackedwidget.h"
#include "vantorbusmsg.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

using RegionScreenFactory = std::function<SettingSubscreenWidget*()>;
// Lets a screen factory be put in a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(RegionScreenFactory)

namespace {
// Each call gives a lambda that builds a new screen of that type with no parent; whoever calls the
// lambda owns the result.
template <typename Screen> RegionScreenFactory screen()
{
    return [] { return new Screen(nullptr); };
}

// Feeds a zone-list reply into the bus as if the master sent it: codes holds one region code per
// byte in list order, and current is the master's present region, narrowed to one byte.
void receiveList(SettingsTestFixture& fixture, const QByteArray& codes, quint8 current)
{
    fixture.bus.deliver(
        VantorBusMsg(MsgGetZoneListResp, NodeTouchScreen, static_cast<char>(current), codes), NodeMaster);
}

// Reads the first QLabel of every page of the subscreen's "stackedWidget", in page order; a screen
// without that stack, or a page without a label, would be dereferenced as null.
QStringList pageNames(QWidget* subscreen)
{
    auto* stack = subscreen->findChild<SlidingStackedWidget*>("stackedWidget");
    QStringList names;
    for (int i = 0; i < stack->count(); ++i)
        names << stack->widget(i)->findChild<QLabel*>()->text();
    return names;
}

// Gives the label of the page now on top; after an arrow press the slide may still be running, so
// callers wrap this in QTRY_COMPARE.
QString shownName(QWidget* subscreen)
{
    return subscreen->findChild<SlidingStackedWidget*>("stackedWidget")->currentWidget()->findChild<QLabel*>()->text();
}

void click(QWidget* subscreen, const char* button)
{
    subscreen->findChild<QPushButton*>(button)->click();
}
} // namespace

class TestRegionSelection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void namesOfCodes_data();
    void namesOfCodes();
    void entriesBeforeAnyListHaveAName();
    void listIsTakenWithItsCurrentRegion();
    void listWithoutTheCurrentRegionKeepsTheIndex();
    void longListKeepsItsFirstEntries();
    void shorterListBringsTheIndexIntoIt();
    void selectingStoresTheRegion();
    void everyRegionScreenHasOnePagePerRegion_data();
    void everyRegionScreenHasOnePagePerRegion();
    void arrowsWrapAroundAndStore();
    void emptyListArrowsDoNothing();

private:
    std::unique_ptr<SettingsTestFixture> m_fixture;
    // The shared singleton; reset() leaves it alone, so each test either delivers its own list or
    // builds on the one the previous test left.
    RegionListProcessing* m_regions = nullptr;
};

void TestRegionSelection::initTestCase()
{
    m_fixture = std::make_unique<SettingsTestFixture>();
    m_regions = RegionListProcessing::Get();
}

void TestRegionSelection::init()
{
    m_fixture->reset();
}

// Named codes run from 0 to 16 and again from 32 to 36, while 17 to 31, 37 and 255 read "Unknown".
// Names are compared exactly, so "Brazil" for 16 and "BRAZIL" for 36 are distinct expectations.
void TestRegionSelection::namesOfCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0 << "FCC/IC/CE";
    QTest::newRow("13") << 13 << "FCC/IC";
    QTest::newRow("14") << 14 << "EUROPE-CE";
    QTest::newRow("16") << 16 << "Brazil";
    QTest::newRow("17 has no name") << 17 << "Unknown";
    QTest::newRow("31 has no name") << 31 << "Unknown";
    QTest::newRow("32") << 32 << "EUROPE-CE";
    QTest::newRow("36") << 36 << "BRAZIL";
    QTest::newRow("37") << 37 << "Unknown";
    QTest::newRow("255") << 255 << "Unknown";
}

void TestRegionSelection::namesOfCodes()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    // The cast keeps every value from 0 to 255 within the byte that regionNameOfCode takes.
    QCOMPARE(QString::fromLatin1(RegionListProcessing::regionNameOfCode(static_cast<u_int8_t>(code))), name);
}

void TestRegionSelection::entriesBeforeAnyListHaveAName()
{
    // Declared before the tests that deliver lists: no list has arrived yet.
    QCOMPARE(m_regions->getRegionListCount(), 0);
    // With no list, every slot up to kMaxRegions still yields a non-null "Unknown" name and maps
    // index i to itself.
    for (int i = 0; i < RegionListProcessing::kMaxRegions; ++i) {
        QVERIFY2(m_regions->getRegionName(i) != nullptr, qPrintable(QString::number(i)));
        QCOMPARE(QString(m_regions->getRegionName(i)), QString("Unknown"));
        QCOMPARE(m_regions->getRegionIndex(i), i);
    }
}

void TestRegionSelection::listIsTakenWithItsCurrentRegion()
{
    QSignalSpy available(m_regions, &RegionListProcessing::regionDataAvailable);
    // "202122" is codes 32, 33 and 34; the current code 33 sits at position 1, and the signal
    // fires once for the list.
    receiveList(*m_fixture, QByteArray::fromHex("202122"), 33);
    QCOMPARE(available.size(), 1);
    QCOMPARE(m_regions->getRegionListCount(), 3);
    QCOMPARE(m_regions->getCurrentListIndex(), 1);
    QCOMPARE(int(m_regions->getRegionValue(2)), 34);
    QCOMPARE(m_regions->getRegionIndex(2), 2);
    QCOMPARE(QString(m_regions->getRegionName(0)), QString("EUROPE-CE"));

    // Codes 40 and 20 replace the list; the current 14 is not among them, so index 1 stays, and
    // code 40 has no name.
    receiveList(*m_fixture, QByteArray::fromHex("2814"), 14);
    QCOMPARE(QString(m_regions->getRegionName(0)), QString("Unknown"));
    QCOMPARE(m_regions->getCurrentListIndex(), 1);
}

void TestRegionSelection::listWithoutTheCurrentRegionKeepsTheIndex()
{
    // The current code 34 is at position 2. The next list, codes 0 to 3, lacks 33, so index 2 is
    // kept because it still fits in four entries.
    receiveList(*m_fixture, QByteArray::fromHex("202122"), 34);
    QCOMPARE(m_regions->getCurrentListIndex(), 2);
    receiveList(*m_fixture, QByteArray::fromHex("00010203"), 33);
    QCOMPARE(m_regions->getRegionListCount(), 4);
    QCOMPARE(m_regions->getCurrentListIndex(), 2);
}

void TestRegionSelection::longListKeepsItsFirstEntries()
{
    QByteArray codes;
    // Forty codes, 0 to 39, are cut to kMaxRegions; code 36 lands at position 36 and is found as
    // the current one.
    for (int i = 0; i < 40; ++i)
        codes.append(static_cast<char>(i));
    receiveList(*m_fixture, codes, 36);
    QCOMPARE(m_regions->getRegionListCount(), RegionListProcessing::kMaxRegions);
    QCOMPARE(int(m_regions->getRegionValue(36)), 36);
    QCOMPARE(m_regions->getCurrentListIndex(), 36);

    // The current region past the 37th entry is dropped with the excess.
    codes = QByteArray(RegionListProcessing::kMaxRegions, '\0') + QByteArray::fromHex("212121");
    // Code 33 appears only beyond the cap, so it is not found. Index 36 from the previous list is
    // kept, now pointing at a zero code.
    receiveList(*m_fixture, codes, 33);
    QCOMPARE(m_regions->getRegionListCount(), RegionListProcessing::kMaxRegions);
    QCOMPARE(m_regions->getCurrentListIndex(), 36);
    QCOMPARE(int(m_regions->getRegionValue(36)), 0);
    // An index out of range still gives "Unknown" rather than null.
    QCOMPARE(QString(m_regions->getRegionName(99)), QString("Unknown"));
}

void TestRegionSelection::shorterListBringsTheIndexIntoIt()
{
    // Codes 32 to 35 with current 35 give index 3.
    receiveList(*m_fixture, QByteArray::fromHex("20212223"), 35);
    QCOMPARE(m_regions->getCurrentListIndex(), 3);
    // The master's current region is not in the new list.
    receiveList(*m_fixture, QByteArray::fromHex("2021"), 36);
    // Index 3 no longer fits the two-entry list, so it is pulled to 1, the last entry, and nothing
    // is sent to the master for that.
    QCOMPARE(m_regions->getCurrentListIndex(), 1);
    QVERIFY(m_fixture->bus.sent().isEmpty());

    CountrySettingSubscreen subscreen(nullptr);
    subscreen.show();
    // Index 1 holds code 33, shown as "USA - FCC"; the left arrow moves to index 0, which stores
    // code 32 and shows "EUROPE-CE".
    QCOMPARE(shownName(&subscreen), QString("USA - FCC"));
    click(&subscreen, "leftButton");
    QCOMPARE(m_regions->getCurrentListIndex(), 0);
    QCOMPARE(m_fixture->storedSetting("region").toInt(), 32);
    QTRY_COMPARE(shownName(&subscreen), QString("EUROPE-CE"));

    receiveList(*m_fixture, QByteArray(), 36);
    // An empty list leaves the index at 0.
    QCOMPARE(m_regions->getCurrentListIndex(), 0);
}

void TestRegionSelection::selectingStoresTheRegion()
{
    receiveList(*m_fixture, QByteArray::fromHex("202122"), 33);
    // Choosing index 2 stores its code, 34, and sends one MsgSetCountry.
    m_regions->setThisRegionIndex(2);
    QCOMPARE(m_regions->getCurrentListIndex(), 2);
    QCOMPARE(m_fixture->storedSetting("region").toInt(), 34);
    QCOMPARE(m_fixture->bus.sentOfType(MsgSetCountry).size(), 1);

    m_fixture->bus.clear();
    // Index 3 is past the three-entry list and -1 is negative; both are ignored, which keeps index
    // 2 and sends nothing.
    m_regions->setCurrentListIndex(3);
    m_regions->setCurrentListIndex(-1);
    QCOMPARE(m_regions->getCurrentListIndex(), 2);
    QVERIFY(m_fixture->bus.sent().isEmpty());
}

void TestRegionSelection::everyRegionScreenHasOnePagePerRegion_data()
{
    QTest::addColumn<RegionScreenFactory>("factory");
    QTest::newRow("country") << screen<CountrySettingSubscreen>();
    QTest::newRow("region") << screen<RegionSettingSubscreen>();
    QTest::newRow("country new") << screen<CountrySettingSubscreenNew>();
}

void TestRegionSelection::everyRegionScreenHasOnePagePerRegion()
{
    QFETCH(RegionScreenFactory, factory);
    // Codes 32, 33, 34 and 40 with current 33; code 40 has no name, so the fourth page reads
    // "Unknown". The pages already exist before show().
    receiveList(*m_fixture, QByteArray::fromHex("20212228"), 33);
    std::unique_ptr<SettingSubscreenWidget> subscreen(factory());
    QCOMPARE(subscreen->findChild<QLabel*>("label")->text(), QString("Region"));
    QCOMPARE(pageNames(subscreen.get()), (QStringList {"EUROPE-CE", "USA - FCC", "FULL SPAN", "Unknown"}));
    subscreen->show();
    QCOMPARE(shownName(subscreen.get()), QString("USA - FCC"));
    // A later list (late, or asked for again) is shown at once.
    receiveList(*m_fixture, QByteArray::fromHex("2021"), 33);
    // A list arriving while the screen is open rebuilds it down to two pages and keeps code 33 on
    // top.
    QCOMPARE(pageNames(subscreen.get()), (QStringList {"EUROPE-CE", "USA - FCC"}));
    QCOMPARE(shownName(subscreen.get()), QString("USA - FCC"));
}

void TestRegionSelection::arrowsWrapAroundAndStore()
{
    // Current 34 is the last of three entries, at index 2.
    receiveList(*m_fixture, QByteArray::fromHex("202122"), 34);
    CountrySettingSubscreen subscreen(nullptr);
    subscreen.show();
    QCOMPARE(shownName(&subscreen), QString("FULL SPAN"));

    // Right from the last entry wraps to index 0 and stores 32. Left from 0 wraps back to index 2
    // and stores 34, and a further left goes to index 1 and stores 33.
    click(&subscreen, "rightButton");
    QCOMPARE(m_regions->getCurrentListIndex(), 0);
    QCOMPARE(m_fixture->storedSetting("region").toInt(), 32);
    QTRY_COMPARE(shownName(&subscreen), QString("EUROPE-CE"));

    click(&subscreen, "leftButton");
    QCOMPARE(m_regions->getCurrentListIndex(), 2);
    QCOMPARE(m_fixture->storedSetting("region").toInt(), 34);
    QTRY_COMPARE(shownName(&subscreen), QString("FULL SPAN"));

    click(&subscreen, "leftButton");
    QCOMPARE(m_fixture->storedSetting("region").toInt(), 33);
    QTRY_COMPARE(shownName(&subscreen), QString("USA - FCC"));
    // Each of the three arrow presses sends one MsgSetCountry.
    QCOMPARE(m_fixture->bus.sentOfType(MsgSetCountry).size(), 3);
}

void TestRegionSelection::emptyListArrowsDoNothing()
{
    receiveList(*m_fixture, QByteArray(), 33);
    RegionSettingSubscreen subscreen(nullptr);
    subscreen.show();
    // An empty list gives no pages.
    QVERIFY(pageNames(&subscreen).isEmpty());
    // Both arrows do nothing when there are no pages. The only captured frame is type 160,
    // sub-type 0, with no payload, sent when the screen opened, and no region is stored.
    click(&subscreen, "rightButton");
    click(&subscreen, "leftButton");
    // Opened without a list, it asks for one; the arrows send nothing.
    QCOMPARE(m_fixture->sentFrames(), QStringList {"160/0:"});
    QVERIFY(!m_fixture->storedSetting("region").isValid());

    // The later list with current 34 fills the open screen and shows its second page.
    receiveList(*m_fixture, QByteArray::fromHex("2122"), 34);
    QCOMPARE(pageNames(&subscreen), (QStringList {"USA - FCC", "FULL SPAN"}));
    QCOMPARE(shownName(&subscreen), QString("FULL SPAN"));
}

// Builds the application and runs the slots in declaration order.
QTEST_MAIN(TestRegionSelection)
#include "tst_regionselection.moc"
