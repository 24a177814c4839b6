/*
 * Tests of HomeScreen against the fake bus and settings store of SettingsTestFixture: what the
 * screen sends is read back from bus.sent(), answers are pushed in with bus.deliver(), and stored
 * settings, emitted signals, the backlight file and widget states are then checked. init resets
 * the fixture before every test, so sent messages and stored settings never carry over from one
 * test to the next. Several tests run on the screen's timers, waiting for its first requests and
 * for the retries of requests left unanswered.
 */
#include "devicepaths.h"
#include "getsysinformationmsgresp.h"
#include "homescreen.h"
#include "settingstestfixture.h"
#include "usersettingsservice.h"
#include "vantorbusmsg.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Builds an answer of the given type and payload; the sub-type defaults to 0 and only the zone
// answers set it.
VantorBusMsg answer(VantorBusMsgType type, const QByteArray& payload, quint8 subType = 0)
{
    return VantorBusMsg(type, 69, char(subType), payload);
}

QImage iconOf(const QPushButton* button)
{
    // Rendered at 36 x 28 so it can be compared pixel for pixel with reference icons rendered at
    // the same size.
    return button->icon().pixmap(36, 28).toImage();
}
} // namespace

class TestHomeScreen : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void asksTheMasterHalfASecondAfterCreation();
    void buttonsSelectTheirScreens();
    void headType_data();
    void headType();
    void adminOptionsFromShortAndLongAnswers_data();
    void adminOptionsFromShortAndLongAnswers();
    void countryCodeSetsRegionOrModel_data();
    void countryCodeSetsRegionOrModel();
    void backlightFollowsTheOperatingMode();
    void userFlagsChooseTheStartupProfile();
    void zoneOfTheStoredRegionDecidesTheSpectralButton();
    void muteButtonTogglesAndFollowsTheStore();
    void lostUserFlagsAnswerIsAskedAgain();
    void lostSystemInformationIsAskedAgain();
    void countryAnswerOlderThanAChosenRegionIsNotApplied();

private:
    // Reset in init, so each test starts with an empty sent log and store.
    SettingsTestFixture m_fixture;
};

void TestHomeScreen::init()
{
    m_fixture.reset();
}

void TestHomeScreen::asksTheMasterHalfASecondAfterCreation()
{
    // The settings service's own system-data requests are not the home screen's.
    const auto requests = [this] {
        // Filters afresh on each call, so every read sees what was sent up to that moment.
        QList<VantorBusMsg> own;
        for (const VantorBusMsg& msg : m_fixture.bus.sent())
            if (msg.GetMsgType() != MsgGetSystemData)
                own << msg;
        return own;
    };
    HomeScreen screen;
    // At 300 ms nothing may have been asked yet; the next check then allows up to a further second
    // for exactly five requests.
    QTest::qWait(300);
    QVERIFY(requests().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(requests().size(), 5, 1000);
    QList<int> commands;
    for (const VantorBusMsg& msg : requests()) {
        commands << msg.GetMsgType();
        // Every request goes to 72 and carries no payload.
        QCOMPARE(msg.GetDestId(), quint8(72));
        QVERIFY(msg.GetPayload().isEmpty());
    }
    // The order of the five message types is checked, not only which ones are sent.
    QCOMPARE(commands, (QList<int> {108, 100, 48, 140, 160}));
}

void TestHomeScreen::buttonsSelectTheirScreens()
{
    HomeScreen screen;
    const QList<QPair<const char*, const char*>> routes = {
        {"btnBarGraph", SIGNAL(barSelected())},
        {"btnChartRec", SIGNAL(chartSelected())},
        {"btnFreqScan", SIGNAL(scanSelected())},
        {"btnKeypad", SIGNAL(spectralSelected())},
        {"btnSetup", SIGNAL(setupSelected())},
    };
    for (const auto& route : routes) {
        // A new spy per button, so a click can only be counted against that button's own signal.
        QSignalSpy spy(&screen, route.second);
        screen.findChild<QPushButton*>(route.first)->click();
        QCOMPARE(spy.count(), 1);
    }
}

void TestHomeScreen::headType_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("headType");

    // Going by the row names, the first byte is the head id and the fifth a variant flag; 0x40 in
    // the third byte is the 900 MHz bit and gives 1 whatever the id. Ids 17, 19 and 23 give 3, ids
    // 5 and 200 give 2 only with the variant byte at 1, and an empty answer, id 3 or an answer too
    // short to hold the variant byte gives 0.
    QTest::newRow("empty answer") << QByteArray() << 0;
    QTest::newRow("900 MHz bit wins over id 19") << QByteArray::fromHex("1300400001") << 1;
    QTest::newRow("900 MHz bit in a 3-byte answer") << QByteArray::fromHex("050040") << 1;
    QTest::newRow("id 17") << QByteArray::fromHex("1100000000") << 3;
    QTest::newRow("id 19") << QByteArray::fromHex("1300000001") << 3;
    QTest::newRow("id 23") << QByteArray::fromHex("17") << 3;
    QTest::newRow("id 3 with variant") << QByteArray::fromHex("0300000001") << 0;
    QTest::newRow("id 5 with variant") << QByteArray::fromHex("0500000001") << 2;
    QTest::newRow("id 5 without variant") << QByteArray::fromHex("0500000000") << 0;
    QTest::newRow("id 200 with variant") << QByteArray::fromHex("c800000001") << 2;
    QTest::newRow("id 5, variant byte missing") << QByteArray::fromHex("05000000") << 0;
}

void TestHomeScreen::headType()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, headType);
    HomeScreen screen;
    QSignalSpy spy(&screen, &HomeScreen::headTypeAttached);
    m_fixture.bus.deliver(answer(MsgGetSysInformationResp, payload));
    m_fixture.bus.deliver(answer(MsgGetSysInformationResp, payload));
    QCOMPARE(spy.count(), 2); // on every answer, changed or not
    // The signal's argument is an eHeadTypeIdT, compared as an int against the row's value.
    QCOMPARE(int(spy.at(0).at(0).value<eHeadTypeIdT>()), headType);
}

void TestHomeScreen::adminOptionsFromShortAndLongAnswers_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("options");
    // Options are read from bytes 2 and 3, low byte first: 0x10 then 0x20 give 0x2010. With three
    // bytes only byte 2 counts (0x20), and with two bytes the options are 0.
    QTest::newRow("4 bytes") << QByteArray::fromHex("05001020") << 0x2010;
    QTest::newRow("3 bytes") << QByteArray::fromHex("050020") << 0x0020;
    QTest::newRow("2 bytes") << QByteArray::fromHex("0500") << 0;
}

void TestHomeScreen::adminOptionsFromShortAndLongAnswers()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, options);
    HomeScreen screen;
    m_fixture.bus.deliver(answer(MsgGetSysInformationResp, payload));
    // Read from the fixture's store, so this checks that the screen wrote the options into the
    // user settings.
    QCOMPARE(m_fixture.storedSetting("adminOptions").toInt(), options);
    // Stored options go back to the master.
    QCOMPARE(m_fixture.bus.sentOfType(MsgSetAdminOptions).size(), 1);
}

void TestHomeScreen::countryCodeSetsRegionOrModel_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("regionRounds"); // each asks for the system information
    QTest::addColumn<int>("zoneRequests");
    QTest::addColumn<QVariant>("model");
    // Code 40 causes two rounds and two zone requests, code 20 one round, two zone requests and a
    // stored model of 20, and code 10 one round, one zone request and no model.
    QTest::newRow("region 40: region twice") << 40 << 2 << 2 << QVariant();
    QTest::newRow("model 20: region then model") << 20 << 1 << 2 << QVariant(20);
    QTest::newRow("country 10: region only") << 10 << 1 << 1 << QVariant();
}

void TestHomeScreen::countryCodeSetsRegionOrModel()
{
    QFETCH(int, code);
    QFETCH(int, regionRounds);
    QFETCH(int, zoneRequests);
    QFETCH(QVariant, model);
    HomeScreen screen;
    // The country code is the single byte of the answer.
    m_fixture.bus.deliver(answer(MsgGetCountryResp, QByteArray(1, char(code))));
    QCOMPARE(m_fixture.storedSetting("region").toInt(), code);
    QCOMPARE(m_fixture.bus.sentOfType(MsgGetSysInformation).size(), regionRounds);
    QCOMPARE(m_fixture.bus.sentOfType(MsgGetZone).size(), zoneRequests);
    // Checking validity first also proves that no model is stored when the row expects none.
    QCOMPARE(m_fixture.storedSetting("model").isValid(), model.isValid());
    if (model.isValid())
        QCOMPARE(m_fixture.storedSetting("model").toInt(), model.toInt());
}

void TestHomeScreen::backlightFollowsTheOperatingMode()
{
    // Empties bl_power, so a later read shows only what the screen wrote after this point.
    const auto clearPowerFile
        = [] { QFile(DevicePaths::backlightFolder() + "bl_power").open(QIODevice::WriteOnly | QIODevice::Truncate); };
    clearPowerFile();
    HomeScreen screen;
    const QByteArray idle(8, 0);
    QByteArray searching(8, 0);
    // Byte 4 is the mode byte: 0 is idle, and 1 is the mode the test calls searching.
    searching[4] = 1;

    m_fixture.bus.deliver(answer(MsgGetSystemDataResp, searching));
    QCOMPARE(m_fixture.backlightFile("bl_power"), QByteArray()); // taken as on already
    m_fixture.bus.deliver(answer(MsgGetSystemDataResp, idle));
    // Going from searching to idle writes "1\n".
    QCOMPARE(m_fixture.backlightFile("bl_power"), QByteArray("1\n"));
    clearPowerFile();
    m_fixture.bus.deliver(answer(MsgGetSystemDataResp, idle.left(3))); // mode byte missing: idle
    QCOMPARE(m_fixture.backlightFile("bl_power"), QByteArray()); // off once only
    m_fixture.bus.deliver(answer(MsgGetSystemDataResp, searching));
    // Searching again after idle writes "0\n".
    QCOMPARE(m_fixture.backlightFile("bl_power"), QByteArray("0\n"));
}

void TestHomeScreen::userFlagsChooseTheStartupProfile()
{
    HomeScreen screen;
    // Both 0x03 here and 0x01 in lostUserFlagsAnswerIsAskedAgain give startup 1, while an empty
    // flags answer is read as 0.
    m_fixture.bus.deliver(answer(MsgGetUflagsResp, QByteArray(1, 0x03)));
    QCOMPARE(m_fixture.storedSetting("startup").toInt(), 1);
    m_fixture.bus.deliver(answer(MsgGetUflagsResp, QByteArray()));
    QCOMPARE(m_fixture.storedSetting("startup").toInt(), 0);
}

// The answer that says the internal profile is to be loaded may be lost: the
// flags are asked for again, and the profile is loaded once, on the answer.
void TestHomeScreen::lostUserFlagsAnswerIsAskedAgain()
{
    HomeScreen screen;
    // The first flags request within a second of creation, then a retry within a further 2.5 s
    // because no answer came.
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.bus.sentOfType(MsgGetUflags).size(), 1, 1000);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.bus.sentOfType(MsgGetUflags).size(), 2, 2500);

    m_fixture.bus.deliver(answer(MsgGetUflagsResp, QByteArray(1, 0x01)));
    // Both requests may be answered; the second answer must not load the profile again.
    m_fixture.bus.deliver(answer(MsgGetUflagsResp, QByteArray(1, 0x01)));
    QCOMPARE(m_fixture.storedSetting("startup").toInt(), 1);
    QCOMPARE(m_fixture.bus.sentOfType(MsgLoadUserSettings).size(), 1);
    // Waiting one retry interval past the answer shows that the answer stopped the retries.
    QTest::qWait(RetriedRequest::kIntervalMs + 200);
    QCOMPARE(m_fixture.bus.sentOfType(MsgGetUflags).size(), 2);
}

// The region page follows the head type the system information reports.
void TestHomeScreen::lostSystemInformationIsAskedAgain()
{
    HomeScreen screen;
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.bus.sentOfType(MsgGetSysInformation).size(), 1, 1000);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.bus.sentOfType(MsgGetSysInformation).size(), 2, 2500);
    QSignalSpy heads(&screen, &HomeScreen::headTypeAttached);
    // Any answer, here eight zero bytes, emits headTypeAttached once and stops the retries.
    m_fixture.bus.deliver(answer(MsgGetSysInformationResp, QByteArray(8, 0)));
    QCOMPARE(heads.count(), 1);
    QTest::qWait(RetriedRequest::kIntervalMs + 200);
    QCOMPARE(m_fixture.bus.sentOfType(MsgGetSysInformation).size(), 2);
}

// The country answer comes 9 s late, after the user chose another region:
// it must not send the old region back.
void TestHomeScreen::countryAnswerOlderThanAChosenRegionIsNotApplied()
{
    m_fixture.storeSettings({{"region", 33}});
    HomeScreen screen;
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.bus.sentOfType(MsgGetCountry).size(), 1, 1000);
    // The user's new choice is stored only after the country request has gone out, and the sent
    // log is cleared so that only what the late answer causes is checked.
    m_fixture.storeSettings({{"region", 34}});
    m_fixture.bus.clear();

    m_fixture.bus.deliver(answer(MsgGetCountryResp, QByteArray(1, char(33))));
    // The stored 34 outlives an answer carrying 33, and nothing is sent back to the master.
    QCOMPARE(m_fixture.storedSetting("region").toInt(), 34);
    QVERIFY(m_fixture.bus.sentOfType(MsgSetCountry).isEmpty());
}

void TestHomeScreen::zoneOfTheStoredRegionDecidesTheSpectralButton()
{
    m_fixture.storeSettings({{"region", 34}});
    HomeScreen screen;
    // Shown, because isVisible() is only true for a widget whose window is shown.
    screen.show();
    auto* spectral = screen.findChild<QPushButton*>("btnKeypad");
    QByteArray narrow(18, 0);
    // With byte 13 at 0x04 the zone hides the spectral button; a five-byte answer has no byte 13
    // and shows it again.
    narrow[13] = 0x04;

    // The sub-type names the region the zone is for: 35 is not the stored 34, so this answer
    // leaves the button shown.
    m_fixture.bus.deliver(answer(MsgGetZoneResp, narrow, 35));
    QVERIFY(spectral->isVisible());
    m_fixture.bus.deliver(answer(MsgGetZoneResp, narrow, 34));
    QVERIFY(!spectral->isVisible());
    m_fixture.bus.deliver(answer(MsgGetZoneResp, QByteArray(5, 0), 34));
    QVERIFY(spectral->isVisible());
}

void TestHomeScreen::muteButtonTogglesAndFollowsTheStore()
{
    HomeScreen screen;
    auto* mute = screen.findChild<QPushButton*>("btnMute");
    const QImage audioOn = QIcon(":/:/images/images/audio_on.png").pixmap(36, 28).toImage();
    const QImage audioOff = QIcon(":/:/images/images/audio_off.png").pixmap(36, 28).toImage();
    // Guards against passing on two identical reference images.
    QVERIFY(audioOn != audioOff);
    QCOMPARE(iconOf(mute), audioOn);

    mute->click();
    QCOMPARE(m_fixture.storedSetting("mute").toInt(), 1);
    QCOMPARE(iconOf(mute), audioOff);

    // A change made elsewhere refreshes the icon.
    m_fixture.storeSettings({{"mute", 0}});
    // Emitted by hand so the screen rereads the store; the icon must follow the stored 0 back to
    // audio on.
    emit UserSettingsService::Get()->UserSettingsChanged();
    QCOMPARE(iconOf(mute), audioOn);
}

QTEST_MAIN(TestHomeScreen)
#include "tst_homescreen.moc"
