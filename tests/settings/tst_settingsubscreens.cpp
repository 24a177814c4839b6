/*
 * Drives each settings sub-screen through the shared SettingsTestFixture, which init() resets
 * before every test and data row, so no stored setting or recorded bus message carries over. The
 * choice tables list each screen and settings key with its radio buttons and the integer each
 * button stands for. One data-driven test clicks every button and reads the stored value back, and
 * another stores a value, shows the screen and checks which single button ends up checked. Further
 * tests cover the rules tied to the adminOptions word, re-reads on UserSettingsService signals,
 * volume and mute, and the clock screen's adjusters and its bus message to the battery board.
 */
#include "settingstestfixture.h"

#include "autopoweroffsettingsubscreen.h"
#include "charttimesettingsubscreen.h"
#include "dateandtimesettingsubscreen.h"
#include "dspgainsettingsubscreen.h"
#include "freqmodesettingsubscreen.h"
#include "headlightsettingsubscreen.h"
#include "poweronscreensettingsubscreen.h"
#include "rtcsetdatetimemsg.h"
#include "setupaudiomodessubscreen.h"
#include "setupbrightnesssettingsubscreen.h"
#include "setupvibratesettingsubscreen.h"
#include "standbytimesettingsubscreen.h"
#include "tonestylesettingsubscreen.h"
#include "txpowermodesettingsubscreen.h"
#include "usersettingsservice.h"
#include "vantorbusmsgtype.h"
#include "volumemutesettingsubscreen.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <functional>
#include <memory>

using ScreenFactory = std::function<SettingSubscreenWidget*()>;
using ClockAdjust = std::function<QDateTime(const QDateTime&)>;
// Registering both function types lets QTest data columns carry a screen factory or a clock
// adjuster; without it addColumn and QFETCH cannot be instantiated for them.
Q_DECLARE_METATYPE(ScreenFactory)
Q_DECLARE_METATYPE(ClockAdjust)

namespace {
// Returns a factory that builds a new, parentless Screen on each call; the caller owns the result,
// and every test here holds it in a std::unique_ptr or lets it go out of scope.
template <typename Screen> ScreenFactory screen()
{
    return [] { return new Screen(nullptr); };
}

// A radio button's object name and the integer that clicking it stores under its table's key.
struct Button
{
    const char* name;
    int value;
};

// One group of choices: the screen, the key it writes and its buttons.
struct ChoiceTable
{
    // Names the table in the data rows and is the text tableNamed searches for.
    const char* screenName;
    ScreenFactory factory;
    const char* key;
    // Kept in the order checkedButtons reports them; the first entry is the one
    // storedValueChecksItsButton checks before storing.
    std::vector<Button> buttons;
};

// The adminOptions word under which listeningModesWithTheOptionKeepTheStoredMode finds the
// harmonic buttons shown and a stored listening mode kept.
const QVariantMap kListeningAllowed {{"adminOptions", 0x0400}};

// Some screen classes appear twice, once per key they write: the audio screen for audioMode and
// audioSource, the vibrate screen for pulseWidth and haptic, the power-on screen for powerOnScreen
// and startup. Each button yields one row of buttonWritesItsValue.
std::vector<ChoiceTable> choiceTables()
{
    return {
        {"audio mode", screen<SetupAudioModesSubScreen>(), "audioMode",
            {{"audioToneButton", 1}, {"audioListen2ndHarmonicAM", 2}, {"audioListen2ndHarmonicFM", 3},
                {"audioListen3rdHarmonicAM", 4}, {"audioListen3rdHarmonicFM", 5}}},
        {"audio source", screen<SetupAudioModesSubScreen>(), "audioSource", {{"btnHpOnly", 0}, {"btnSpeaker", 1}}},
        {"freq mode", screen<FreqModeSettingSubscreen>(), "freqMode",
            {{"manualButton", 0}, {"hopButton", 3}, {"sweepButton", 2}, {"autoButton", 1}}},
        {"tx power", screen<TxPowerModeSettingSubscreen>(), "txPowerMode", {{"autoButton", 1}, {"manualButton", 0}}},
        {"auto power off", screen<AutoPowerOffSettingSubscreen>(), "autoPowerOff",
            {{"disabledButton", 0}, {"time5minButton", 1}, {"time10minButton", 2}, {"time15minButton", 3},
                {"time20minButton", 4}, {"time30minButton", 5}}},
        {"standby", screen<StandbyTimeSettingSubscreen>(), "standbyTime",
            {{"disabledButton", 0}, {"time1minButton", 1}, {"time2minButton", 2}, {"time3minButton", 3},
                {"time4minButton", 4}, {"time5minButton", 5}}},
        {"dsp gain", screen<DspGainSettingSubscreen>(), "dspGainLevel",
            {{"highButton", 2}, {"mediumButton", 1}, {"lowButton", 0}}},
        {"pulse", screen<SetupVibrateSettingSubScreen>(), "pulseWidth",
            {{"radioButtonShort", 1}, {"radioButtonLong", 2}}},
        {"vibration", screen<SetupVibrateSettingSubScreen>(), "haptic",
            {{"radioButtonOnBoth", 3}, {"radioButtonOnTarget", 1}, {"radioButtonOnTouch", 2}, {"radioButtonOff", 0}}},
        {"brightness", screen<SetupBrightnessSettingSubScreen>(), "brightness",
            {{"highButton", 2}, {"mediumButton", 1}, {"dimButton", 0}}},
        {"headlight", screen<HeadlightSettingSubscreen>(), "headlight", {{"onButton", 1}, {"offButton", 0}}},
        {"power-on screen", screen<PowerOnScreenSettingSubscreen>(), "powerOnScreen",
            {{"keypadButton", 3}, {"homeButton", 1}, {"chartButton", 2}, {"barGraphButton", 0}}},
        {"startup", screen<PowerOnScreenSettingSubscreen>(), "startup", {{"lastButton", 0}, {"internalButton", 1}}},
        {"chart time", screen<ChartTimeSettingSubscreen>(), "chartTime",
            {{"btnChartTime15sec", 0}, {"btnChartTime30sec", 1}, {"btnChartTime1min", 2}, {"btnChartTime2min", 3}}},
        {"tone style", screen<ToneStyleSettingSubscreen>(), "toneStyle",
            {{"btnToneStyle2nd", 0}, {"btnToneStyle3rd", 1}, {"btnToneStyleSame", 2}, {"btnToneStyleDiff", 3}}},
    };
}

// Built on the first call and kept for the whole run; the name must equal one of the screenName
// entries.
const ChoiceTable& tableNamed(const QString& name)
{
    static const std::vector<ChoiceTable> tables = choiceTables();
    return *std::find_if(tables.cbegin(), tables.cend(), [&](const ChoiceTable& t) { return name == t.screenName; });
}

// Finds a descendant radio button by object name, returning null if the screen has none.
QRadioButton* radio(QWidget* screen, const char* name)
{
    return screen->findChild<QRadioButton*>(QLatin1String(name));
}

// The names of the checked buttons among `table`'s.
QStringList checkedButtons(QWidget* screen, const ChoiceTable& table)
{
    QStringList checked;
    // Buttons are visited in table order, so two checked at once give a two-item list and fail the
    // single-item comparison.
    for (const Button& button : table.buttons) {
        if (radio(screen, button.name)->isChecked())
            checked << QLatin1String(button.name);
    }
    return checked;
}
} // namespace

class TestSettingSubscreens : public QObject
{
    Q_OBJECT

private slots:
    // One fixture serves the whole run; it is created here, once, before any test function or its
    // data rows run.
    void initTestCase() { m_fixture = std::make_unique<SettingsTestFixture>(); }
    void init() { m_fixture->reset(); }

    void buttonsHaveTheirTexts_data();
    void buttonsHaveTheirTexts();
    void buttonWritesItsValue_data();
    void buttonWritesItsValue();
    void storedValueChecksItsButton_data();
    void storedValueChecksItsButton();
    void listeningModesNeedTheAdministratorOption();
    void listeningModesWithTheOptionKeepTheStoredMode();
    void unregulatedFreqModesAreWithdrawn();
    void unregulatedFreqModesStayWithTheOption();
    void powerModeAndHeadlightFollowChangesMadeElsewhere();
    void volumeAndMute();
    void volumeAbove50ShowsAsFullAndStepsDown();
    void clockButtonsWrap_data();
    void clockButtonsWrap();
    void clockShowsTheGivenTime();
    void settingTheClockTellsTheBatteryBoard();

private:
    std::unique_ptr<SettingsTestFixture> m_fixture;
};

// Each row builds one screen and gives its title and one button's exact text, leading space
// included, as QCOMPARE checks them character by character.
void TestSettingSubscreens::buttonsHaveTheirTexts_data()
{
    QTest::addColumn<ScreenFactory>("factory");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("audio") << screen<SetupAudioModesSubScreen>() << "Audio Mode"
                           << "audioListen3rdHarmonicFM"
                           << "RX3 - FM";
    QTest::newRow("freq") << screen<FreqModeSettingSubscreen>() << "Frequency Operating Mode"
                          << "hopButton"
                          << "Hop";
    QTest::newRow("vibrate") << screen<SetupVibrateSettingSubScreen>() << "Haptic"
                             << "radioButtonOnBoth"
                             << " On - Both";
    QTest::newRow("chart") << screen<ChartTimeSettingSubscreen>() << "Chart Duration"
                           << "btnChartTime2min"
                           << "1 minute";
    QTest::newRow("standby") << screen<StandbyTimeSettingSubscreen>() << "Standby Time"
                             << "time1minButton"
                             << "1 min";
    QTest::newRow("startup") << screen<PowerOnScreenSettingSubscreen>() << "Startup"
                             << "keypadButton"
                             << "Spectrum";
    QTest::newRow("tone") << screen<ToneStyleSettingSubscreen>() << "Tone Style"
                          << "btnToneStyleDiff"
                          << "2nd/3rd Diff";
}

void TestSettingSubscreens::buttonsHaveTheirTexts()
{
    QFETCH(ScreenFactory, factory);
    QFETCH(QString, title);
    QFETCH(QString, button);
    QFETCH(QString, text);
    // Owning the screen here deletes it when the row ends, before init() resets the fixture for
    // the next row.
    std::unique_ptr<SettingSubscreenWidget> subscreen(factory());
    QCOMPARE(subscreen->findChild<QLabel*>("titleLabel")->text(), title);
    QCOMPARE(subscreen->findChild<QRadioButton*>(button)->text(), text);
}

void TestSettingSubscreens::buttonWritesItsValue_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("value");
    // Row tags join table and button, e.g. "freq mode hopButton", which keeps autoButton of freq
    // mode and of tx power apart.
    for (const ChoiceTable& table : choiceTables()) {
        for (const Button& button : table.buttons)
            QTest::addRow("%s %s", table.screenName, button.name) << table.screenName << button.name << button.value;
    }
}

void TestSettingSubscreens::buttonWritesItsValue()
{
    QFETCH(QString, table);
    QFETCH(QString, button);
    QFETCH(int, value);
    const ChoiceTable& choices = tableNamed(table);
    // A value no button writes, so that every click must change it.
    m_fixture->storeSettings({{choices.key, 9}});
    // Built after the store, so the click is the only step that can move the key from 9 to the
    // row's value.
    std::unique_ptr<SettingSubscreenWidget> subscreen(choices.factory());
    // The buffer qPrintable returns lives to the end of this full expression, long enough for the
    // lookup.
    radio(subscreen.get(), qPrintable(button))->click();
    QCOMPARE(m_fixture->storedSetting(choices.key).toInt(), value);
}

void TestSettingSubscreens::storedValueChecksItsButton_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QString>("checked");
    // Adds a row whose stored map is more plus key set to value; the tag is table and value, e.g.
    // "dsp gain 3".
    const auto row = [](const char* table, const char* key, int value, const char* checked,
                         const QVariantMap& more = QVariantMap()) {
        QVariantMap stored = more;
        stored.insert(QLatin1String(key), value);
        QTest::addRow("%s %d", table, value) << table << stored << checked;
    };
    // The audio rows also store kListeningAllowed; under the default option word the screen would
    // rewrite a listening mode to Tone on show, as listeningModesNeedTheAdministratorOption shows.
    // Audio mode 0 leaves every button unchecked.
    row("audio mode", "audioMode", 0, "", kListeningAllowed);
    row("audio mode", "audioMode", 1, "audioToneButton", kListeningAllowed);
    row("audio mode", "audioMode", 3, "audioListen2ndHarmonicFM", kListeningAllowed);
    row("audio mode", "audioMode", 5, "audioListen3rdHarmonicFM", kListeningAllowed);
    // Audio mode 6 is beyond the table but falls back to the Tone button, unlike 0 above and audio
    // source 2 below, which check nothing.
    row("audio mode", "audioMode", 6, "audioToneButton", kListeningAllowed);
    row("audio source", "audioSource", 0, "btnHpOnly");
    row("audio source", "audioSource", 1, "btnSpeaker");
    row("audio source", "audioSource", 2, "");
    // The freq rows store 0x0020, under which unregulatedFreqModesStayWithTheOption keeps hop and
    // sweep; here the out-of-range 7 lands on auto.
    row("freq mode", "freqMode", 0, "manualButton", {{"adminOptions", 0x0020}});
    row("freq mode", "freqMode", 2, "sweepButton", {{"adminOptions", 0x0020}});
    row("freq mode", "freqMode", 3, "hopButton", {{"adminOptions", 0x0020}});
    row("freq mode", "freqMode", 7, "autoButton", {{"adminOptions", 0x0020}});
    row("tx power", "txPowerMode", 0, "manualButton");
    // Out-of-range values pick a fallback per screen, as these rows trace: tx power 4 gives auto,
    // auto power off 6 and standby 9 give disabled, dsp gain 3 gives low, pulse 0 gives short.
    row("tx power", "txPowerMode", 4, "autoButton");
    row("auto power off", "autoPowerOff", 5, "time30minButton");
    row("auto power off", "autoPowerOff", 6, "disabledButton");
    row("standby", "standbyTime", 1, "time1minButton");
    row("standby", "standbyTime", 9, "disabledButton");
    row("dsp gain", "dspGainLevel", 1, "mediumButton");
    row("dsp gain", "dspGainLevel", 2, "highButton");
    row("dsp gain", "dspGainLevel", 3, "lowButton");
    row("pulse", "pulseWidth", 2, "radioButtonLong");
    row("pulse", "pulseWidth", 0, "radioButtonShort");
    row("vibration", "haptic", 0, "radioButtonOff");
    row("vibration", "haptic", 3, "radioButtonOnBoth");
    // Haptic 7 is a value that leaves no button checked.
    row("vibration", "haptic", 7, "");
    row("brightness", "brightness", 0, "dimButton");
    // Brightness 5 gives high, headlight 2 gives off, power-on screen 4 gives bar graph, startup 2
    // gives last, chart time 4 gives 15 seconds.
    row("brightness", "brightness", 5, "highButton");
    row("headlight", "headlight", 1, "onButton");
    row("headlight", "headlight", 2, "offButton");
    row("power-on screen", "powerOnScreen", 3, "keypadButton");
    row("power-on screen", "powerOnScreen", 4, "barGraphButton");
    row("startup", "startup", 1, "internalButton");
    row("startup", "startup", 2, "lastButton");
    row("chart time", "chartTime", 3, "btnChartTime2min");
    row("chart time", "chartTime", 4, "btnChartTime15sec");
    row("tone style", "toneStyle", 2, "btnToneStyleSame");
    // Tone style -1 falls back to the 2nd-harmonic button.
    row("tone style", "toneStyle", -1, "btnToneStyle2nd");
}

void TestSettingSubscreens::storedValueChecksItsButton()
{
    QFETCH(QString, table);
    QFETCH(QVariantMap, stored);
    QFETCH(QString, checked);
    const ChoiceTable& choices = tableNamed(table);
    std::unique_ptr<SettingSubscreenWidget> subscreen(choices.factory());
    // Something checked before, so that "none" must clear it.
    radio(subscreen.get(), choices.buttons.front().name)->setChecked(true);
    // Stored only after construction, so the screen must read its value when shown, not just when
    // built.
    m_fixture->storeSettings(stored);
    subscreen->show();
    // An empty expected name means every button of the table must be unchecked.
    QCOMPARE(checkedButtons(subscreen.get(), choices), checked.isEmpty() ? QStringList() : QStringList {checked});
}

void TestSettingSubscreens::listeningModesNeedTheAdministratorOption()
{
    // 0x2003 is the adminOptions default, as keysAndDefaults checks, so this is the case without
    // the option; audio mode 4 is the 3rd-AM listening button.
    m_fixture->storeSettings({{"adminOptions", 0x2003}, {"audioMode", 4}});
    SetupAudioModesSubScreen subscreen(nullptr);
    subscreen.show();
    // Showing rewrites the stored 4 to Tone (1) and sends exactly one operating-mode message for
    // it.
    QCOMPARE(m_fixture->storedSetting("audioMode").toInt(), 1);
    QCOMPARE(m_fixture->bus.sentOfType(MsgSetOperatingMode).size(), 1);
    QVERIFY(radio(&subscreen, "audioToneButton")->isChecked());
    for (const char* name : {"audioListen2ndHarmonicAM", "audioListen2ndHarmonicFM", "audioListen3rdHarmonicAM",
             "audioListen3rdHarmonicFM"}) {
        // Each harmonic button is both hidden and disabled, so it can take no click while the
        // option is absent.
        QVERIFY(radio(&subscreen, name)->isHidden());
        QVERIFY(!radio(&subscreen, name)->isEnabled());
    }
    // A second show finds Tone already stored and must send nothing more, so the count stays at
    // one.
    subscreen.hide();
    subscreen.show();
    QCOMPARE(m_fixture->bus.sentOfType(MsgSetOperatingMode).size(), 1);
}

void TestSettingSubscreens::listeningModesWithTheOptionKeepTheStoredMode()
{
    // With 0x0400 the stored 4 stays, its button is checked, the harmonic buttons show and nothing
    // goes on the bus.
    m_fixture->storeSettings({{"adminOptions", 0x0400}, {"audioMode", 4}});
    SetupAudioModesSubScreen subscreen(nullptr);
    subscreen.show();
    QCOMPARE(m_fixture->storedSetting("audioMode").toInt(), 4);
    QVERIFY(radio(&subscreen, "audioListen3rdHarmonicAM")->isChecked());
    QVERIFY(radio(&subscreen, "audioListen2ndHarmonicAM")->isVisible());
    QVERIFY(m_fixture->bus.sentOfType(MsgSetOperatingMode).isEmpty());
}

void TestSettingSubscreens::unregulatedFreqModesAreWithdrawn()
{
    // Stored hop (3) under the default option word is moved to auto (1) when the screen is shown.
    m_fixture->storeSettings({{"adminOptions", 0x2003}, {"freqMode", 3}});
    FreqModeSettingSubscreen subscreen(nullptr);
    // ignoreMessage must come before show(), which prints the line; an unexpected or absent
    // message fails the test.
    QTest::ignoreMessage(QtDebugMsg, "Switching from non-regulated freq mode to regulated freq mode.");
    subscreen.show();
    QCOMPARE(m_fixture->storedSetting("freqMode").toInt(), 1);
    QVERIFY(radio(&subscreen, "autoButton")->isChecked());
    for (const char* name : {"hopButton", "sweepButton"}) {
        QVERIFY(radio(&subscreen, name)->isHidden());
        // Hop and sweep are made uncheckable as well as hidden, so no path can select them.
        QVERIFY(!radio(&subscreen, name)->isCheckable());
    }
    // Manual is regulated: left as it is.
    m_fixture->storeSettings({{"freqMode", 0}});
    // Hiding and showing again re-runs the check against the newly stored manual value, which it
    // leaves as it is.
    subscreen.hide();
    subscreen.show();
    QCOMPARE(m_fixture->storedSetting("freqMode").toInt(), 0);
    QVERIFY(radio(&subscreen, "manualButton")->isChecked());
}

void TestSettingSubscreens::unregulatedFreqModesStayWithTheOption()
{
    // With 0x0020, stored sweep (2) survives show and hop stays visible.
    m_fixture->storeSettings({{"adminOptions", 0x0020}, {"freqMode", 2}});
    FreqModeSettingSubscreen subscreen(nullptr);
    subscreen.show();
    QCOMPARE(m_fixture->storedSetting("freqMode").toInt(), 2);
    QVERIFY(radio(&subscreen, "sweepButton")->isChecked());
    QVERIFY(radio(&subscreen, "hopButton")->isVisible());
}

void TestSettingSubscreens::powerModeAndHeadlightFollowChangesMadeElsewhere()
{
    m_fixture->storeSettings({{"txPowerMode", 1}, {"headlight", 0}});
    TxPowerModeSettingSubscreen txPower(nullptr);
    HeadlightSettingSubscreen headlight(nullptr);
    txPower.show();
    headlight.show();
    // Stored behind the screens' backs; only the service signals emitted next make them read the
    // new values.
    m_fixture->storeSettings({{"txPowerMode", 0}, {"headlight", 1}});
    emit UserSettingsService::Get()->PowerModeSettingChanged();
    emit UserSettingsService::Get()->HeadlightSettingChanged();
    QVERIFY(radio(&txPower, "manualButton")->isChecked());
    QVERIFY(radio(&headlight, "onButton")->isChecked());
}

void TestSettingSubscreens::volumeAbove50ShowsAsFullAndStepsDown()
{
    // 90 is above the 0 to 50 the arrows reach: the bar shows 50, and one step down stores 49
    // rather than 89.
    m_fixture->storeSettings({{"volume", 90}, {"mute", 0}});
    VolumeMuteSettingSubscreen subscreen(nullptr);
    subscreen.show();
    auto* bar = subscreen.findChild<QProgressBar*>("progressBar");
    QCOMPARE(bar->value(), 50);
    subscreen.findChild<QPushButton*>("volDownButton")->click();
    QCOMPARE(m_fixture->storedSetting("volume").toInt(), 49);
    QCOMPARE(bar->value(), 49);
}

void TestSettingSubscreens::volumeAndMute()
{
    // Muted at 50: the bar is disabled but still shows the volume.
    m_fixture->storeSettings({{"volume", 50}, {"mute", 1}});
    VolumeMuteSettingSubscreen subscreen(nullptr);
    subscreen.show();
    auto* bar = subscreen.findChild<QProgressBar*>("progressBar");
    auto* mute = subscreen.findChild<QPushButton*>("muteButton");
    QVERIFY(mute->isChecked());
    QVERIFY(!bar->isEnabled());
    QCOMPARE(bar->value(), 50);

    // Volume up at the cap of 50 raises nothing but unmutes: mute goes to 0, volume stays 50 and
    // the bar is enabled again.
    subscreen.findChild<QPushButton*>("volUpButton")->click();
    QCOMPARE(m_fixture->storedSetting("mute").toInt(), 0);
    QCOMPARE(m_fixture->storedSetting("volume").toInt(), 50);
    QVERIFY(!mute->isChecked());
    QVERIFY(bar->isEnabled());
    QCOMPARE(bar->value(), 50);

    // Once unmuted, one step down moves the bar from 50 to 49.
    subscreen.findChild<QPushButton*>("volDownButton")->click();
    QCOMPARE(bar->value(), 49);
    // The mute button toggles the stored flag back to 1 and disables the bar again.
    mute->click();
    QCOMPARE(m_fixture->storedSetting("mute").toInt(), 1);
    QVERIFY(mute->isChecked());
    QVERIFY(!bar->isEnabled());
}

void TestSettingSubscreens::clockButtonsWrap_data()
{
    QTest::addColumn<ClockAdjust>("adjust");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("set");
    // One date for every row, so a wrap that carried into the day, or a day change at midnight,
    // would show as a mismatch.
    const QDate day(2024, 2, 29);
    // Adds a row whose expected time has no seconds: every adjuster drops seconds and
    // milliseconds, e.g. 23:45:17.005 plus an hour gives 00:45:00.000 on the same day.
    const auto add = [&](const char* name, ClockAdjust adjust, QTime now, QTime set) {
        QTest::newRow(name) << adjust << QDateTime(day, now) << QDateTime(day, set);
    };
    add("hour + wraps to 0 on the same day", &DateAndTimeSettingSubscreen::hourIncremented, QTime(23, 45, 17, 5),
        QTime(0, 45));
    add("hour +", &DateAndTimeSettingSubscreen::hourIncremented, QTime(9, 5, 30), QTime(10, 5));
    add("hour - wraps to 23", &DateAndTimeSettingSubscreen::hourDecremented, QTime(0, 10, 59), QTime(23, 10));
    add("hour -", &DateAndTimeSettingSubscreen::hourDecremented, QTime(12, 0), QTime(11, 0));
    // Minute wraps don't carry: 10:59 plus a minute is 10:00, not 11:00, and 10:00 minus a minute
    // is 10:59.
    add("minute + wraps without carrying", &DateAndTimeSettingSubscreen::minuteIncremented, QTime(10, 59, 1),
        QTime(10, 0));
    add("minute +", &DateAndTimeSettingSubscreen::minuteIncremented, QTime(23, 30), QTime(23, 31));
    add("minute - wraps without borrowing", &DateAndTimeSettingSubscreen::minuteDecremented, QTime(10, 0, 40),
        QTime(10, 59));
    add("minute -", &DateAndTimeSettingSubscreen::minuteDecremented, QTime(0, 1), QTime(0, 0));
}

void TestSettingSubscreens::clockButtonsWrap()
{
    QFETCH(ClockAdjust, adjust);
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, set);
    // The adjusters fit a one-argument function, so they are called as plain functions of the
    // time, with no screen.
    QCOMPARE(adjust(now), set);
}

void TestSettingSubscreens::clockShowsTheGivenTime()
{
    DateAndTimeSettingSubscreen subscreen(nullptr);
    // RefreshUi is given the time to show, so the result doesn't depend on the host clock.
    subscreen.RefreshUi(QDateTime(QDate(2025, 3, 5), QTime(7, 8, 9)));
    QCOMPARE(subscreen.findChild<QLabel*>("hourLabel")->text(), QString("07"));
    // Labels are zero-padded to two digits: 7 and 8 show as 07 and 08.
    QCOMPARE(subscreen.findChild<QLabel*>("minuteLabel")->text(), QString("08"));
    auto* calendar = subscreen.findChild<QCalendarWidget*>("calendarWidget");
    QCOMPARE(calendar->selectedDate(), QDate(2025, 3, 5));
    // The calendar offers no date before the first of January 2014.
    QCOMPARE(calendar->minimumDate(), QDate(2014, 1, 1));
}

// The host build never sets the workstation's clock: the time service's
// date program lives under the temporary device root and is absent there.
void TestSettingSubscreens::settingTheClockTellsTheBatteryBoard()
{
    DateAndTimeSettingSubscreen subscreen(nullptr);
    subscreen.show();
    // Cleared after show so that only what the click sends is counted.
    m_fixture->bus.clear();
    subscreen.findChild<QPushButton*>("hourIncrementButton")->click();
    const QList<VantorBusMsg> sets = m_fixture->bus.sentOfType(MsgRtcSetDateTime);
    QCOMPARE(sets.size(), 1);
    // Exactly one RTC set message goes out, addressed to the battery board node.
    QCOMPARE(sets.first().GetDestId(), quint8(NodeBatteryBoard));
    const QDateTime set = RtcSetDateTimeMsg(sets.first()).GetDateTime();
    // The time sent has its seconds zeroed, matching what clockButtonsWrap shows for the
    // adjusters.
    QCOMPARE(set.time().second(), 0);
    // The labels show the same time that was sent, in its hh and mm forms.
    QCOMPARE(subscreen.findChild<QLabel*>("hourLabel")->text(), set.toString("hh"));
    QCOMPARE(subscreen.findChild<QLabel*>("minuteLabel")->text(), set.toString("mm"));
}

// Creates the application object the widgets need and runs every private slot; the moc include
// supplies the Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(TestSettingSubscreens)
#include "tst_settingsubscreens.moc"
