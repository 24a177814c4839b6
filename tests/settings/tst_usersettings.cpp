/*
 * Tests each user setting class against QSettings through SettingsTestFixture, whose static
 * helpers write and read keys and whose recorded frames show what each call sends. Every setting
 * lives under "userSettings/" plus its key. The tests check defaults, how stored text and
 * out-of-range values read, the masking of values taken from the master with nothing sent, and the
 * frames each Set, Increment, Decrement or Toggle sends. Further cases cover the mapping between
 * the local operating and audio modes and the master's codes, the haptic pulse rule, the combined
 * volume and mute byte, the backlight device files and the system data message built from the
 * store.
 */
#include "settingstestfixture.h"

#include "adminoptionssettings.h"
#include "audiomodeusersetting.h"
#include "audiosourceusersetting.h"
#include "autopoweroffusersetting.h"
#include "backlight.h"
#include "brightnessusersetting.h"
#include "charttimeusersetting.h"
#include "devicepaths.h"
#include "dspgainlevelusersetting.h"
#include "freqmodeusersetting.h"
#include "freqvalueusersetting.h"
#include "hapticpulsesetting.h"
#include "hapticusersetting.h"
#include "headlightusersetting.h"
#include "modelusersetting.h"
#include "muteusersetting.h"
#include "operatingmodeusersetting.h"
#include "powerlevelusersetting.h"
#include "poweronscreensetting.h"
#include "regionusersetting.h"
#include "setsystemdatamsg.h"
#include "standbytimeusersetting.h"
#include "startupparameterssetting.h"
#include "tonestyleusersetting.h"
#include "triplevelusersetting.h"
#include "txpowermodeusersetting.h"
#include "volumeusersetting.h"

#include <QSettings>
#include <QtTest>

#include <functional>
#include <memory>

using Action = std::function<void()>;
// Constructs a setting and reports its key and what Get() returns.
using Probe = std::function<QPair<QString, qlonglong>()>;
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Probe)

namespace {
// Each call builds the setting anew; the value is widened to qlonglong so one column holds every
// default, the 2404000000 frequency included.
template <typename Setting> Probe probe()
{
    return [] {
        Setting setting;
        return qMakePair(setting.key(), static_cast<qlonglong>(setting.Get()));
    };
}
} // namespace

class TestUserSettings : public QObject
{
    Q_OBJECT

private slots:
    // Resets the store and the recorded frames before every row, so each row starts from the
    // defaults.
    void init() { m_fixture->reset(); }

    void keysAndDefaults_data();
    void keysAndDefaults();
    void storedTextThatIsNoNumberReadsZero();
    void valueWrittenThroughOneObjectIsSeenByAnother();
    void syncWithMasterValueKeepsTheTypesBitsAndSendsNothing_data();
    void syncWithMasterValueKeepsTheTypesBitsAndSendsNothing();
    void setSendsItsRequests_data();
    void setSendsItsRequests();
    void operatingModeFromMaster_data();
    void operatingModeFromMaster();
    void operatingModeToMaster_data();
    void operatingModeToMaster();
    void audioModeOffIsSentAsToneWithDebugLine();
    void audioModeNames();
    void vibrationFromMasterPulse_data();
    void vibrationFromMasterPulse();
    void volumeMuteByteKeepsTheMuteBitForMute();
    void brightnessDrivesBacklight_data();
    void brightnessDrivesBacklight();
    void backlightWithoutDeviceReportsFailure();
    void systemDataBlockFromStore();

private:
    // Created with the test object, so it exists from the first data function on.
    std::unique_ptr<SettingsTestFixture> m_fixture = std::make_unique<SettingsTestFixture>();
};

void TestUserSettings::keysAndDefaults_data()
{
    QTest::addColumn<Probe>("probe");
    QTest::addColumn<QString>("key");
    QTest::addColumn<qlonglong>("defaultValue");
    QTest::newRow("volume") << probe<VolumeUserSetting>() << "volume" << 0LL;
    QTest::newRow("mute") << probe<MuteUserSetting>() << "mute" << 0LL;
    QTest::newRow("powerLevel") << probe<PowerLevelUserSetting>() << "powerLevel" << 0LL;
    QTest::newRow("txPowerMode") << probe<TxPowerModeUserSetting>() << "txPowerMode" << 1LL;
    QTest::newRow("tripLevel") << probe<TripLevelUserSetting>() << "tripLevel" << 10LL;
    QTest::newRow("operatingMode") << probe<OperatingModeUserSetting>() << "operatingMode" << 0LL;
    QTest::newRow("audioMode") << probe<AudioModeUserSetting>() << "audioMode" << 1LL;
    QTest::newRow("audioSource") << probe<AudioSourceUserSetting>() << "audioSource" << 1LL;
    QTest::newRow("toneStyle") << probe<ToneStyleUserSetting>() << "toneStyle" << 3LL;
    QTest::newRow("freqMode") << probe<FreqModeUserSetting>() << "freqMode" << 1LL;
    QTest::newRow("freqValue") << probe<FreqValueUserSetting>() << "freqValue" << 2404000000LL;
    QTest::newRow("dspGainLevel") << probe<DspGainLevelUserSetting>() << "dspGainLevel" << 1LL;
    QTest::newRow("headlight") << probe<HeadlightUserSetting>() << "headlight" << 0LL;
    QTest::newRow("brightness") << probe<BrightnessUserSetting>() << "brightness" << 2LL;
    QTest::newRow("standbyTime") << probe<StandbyTimeUserSetting>() << "standbyTime" << 5LL;
    QTest::newRow("autoPowerOff") << probe<AutoPowerOffUserSetting>() << "autoPowerOff" << 2LL;
    QTest::newRow("haptic") << probe<HapticUserSetting>() << "haptic" << 0LL;
    QTest::newRow("pulseWidth") << probe<HapticPulseSetting>() << "pulseWidth" << 1LL;
    QTest::newRow("chartTime") << probe<ChartTimeUserSetting>() << "chartTime" << 1LL;
    QTest::newRow("powerOnScreen") << probe<PowerOnScreenSetting>() << "powerOnScreen" << 1LL;
    QTest::newRow("startup") << probe<StartupParametersSetting>() << "startup" << 0LL;
    QTest::newRow("region") << probe<RegionUserSetting>() << "region" << 33LL;
    QTest::newRow("model") << probe<ModelUserSetting>() << "model" << 15LL;
    QTest::newRow("adminOptions") << probe<AdminOptionsSettings>() << "adminOptions" << 0x2003LL;
}

void TestUserSettings::keysAndDefaults()
{
    QFETCH(Probe, probe);
    QFETCH(QString, key);
    QFETCH(qlonglong, defaultValue);
    // The probe constructs the setting only now, after init() has reset the store, so Get() sees
    // no stored value.
    const auto [boundKey, value] = probe();
    QCOMPARE(boundKey, "userSettings/" + key);
    QCOMPARE(value, defaultValue);
    // Reading a missing key returns the default without writing it into QSettings.
    QVERIFY2(!QSettings().contains(boundKey), "reading must not create the key");
}

void TestUserSettings::storedTextThatIsNoNumberReadsZero()
{
    // Neither a word nor a number with trailing text parses: both read as 0, not as the default
    // and not as 12.
    SettingsTestFixture::storeSettings({{"tripLevel", "ten"}, {"region", "12abc"}});
    QCOMPARE(TripLevelUserSetting().Get(), 0);
    QCOMPARE(RegionUserSetting().Get(), 0);
}

void TestUserSettings::valueWrittenThroughOneObjectIsSeenByAnother()
{
    FreqValueUserSetting earlier;
    // The write through a second, temporary object is seen by earlier, so Get() reads the store on
    // each call.
    FreqValueUserSetting().Set(2404000000u);
    QCOMPARE(earlier.Get(), 2404000000u);
    // Stored as a signed 32-bit number: 2404000000 minus 2^32 is -1890967296.
    QCOMPARE(SettingsTestFixture::storedSetting("freqValue").toInt(), -1890967296);

    // A profile edited elsewhere may hold the unsigned form.
    SettingsTestFixture::storeSettings({{"freqValue", "2404000000"}});
    // The unsigned text reads back as the same 2404000000 as the signed form.
    QCOMPARE(earlier.Get(), 2404000000u);
}

void TestUserSettings::syncWithMasterValueKeepsTheTypesBitsAndSendsNothing_data()
{
    QTest::addColumn<Action>("sync");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("stored");
    // 0x1FF keeps its low 8 bits, 0xFF, stored as 255.
    QTest::newRow("byte setting keeps 8 bits")
        << Action([] { TripLevelUserSetting().SyncWithMasterValue(0x1FFu); }) << "tripLevel" << 255;
    // 0x12345 keeps its low 16 bits, 0x2345.
    QTest::newRow("word setting keeps 16 bits")
        << Action([] { AdminOptionsSettings().SyncWithMasterValue(0x12345u); }) << "adminOptions" << 0x2345;
    // Region 300 is stored as given, with no masking.
    QTest::newRow("enumeration unchanged")
        << Action([] { RegionUserSetting().SyncWithMasterValue(300u); }) << "region" << 300;
    QTest::newRow("frequency") << Action([] { FreqValueUserSetting().SyncWithMasterValue(2404000000u); }) << "freqValue"
                               << -1890967296;
    QTest::newRow("volume without its request")
        << Action([] { VolumeUserSetting().SyncWithMasterValue(static_cast<unsigned char>(7)); }) << "volume" << 7;
    // The mute setting takes bit 7 of the master's byte: 0x85 sets it to 1, 0x7F to 0.
    QTest::newRow("mute from bit 7") << Action([] {
        MuteUserSetting().SyncWithMasterValue(static_cast<unsigned char>(0x85));
    }) << "mute" << 1;
    QTest::newRow("mute clear bit 7") << Action([] {
        MuteUserSetting().SyncWithMasterValue(static_cast<unsigned char>(0x7F));
    }) << "mute" << 0;
    QTest::newRow("brightness") << Action([] {
        BrightnessUserSetting().SyncWithMasterValue(static_cast<unsigned char>(0));
    }) << "brightness" << 0;
    QTest::newRow("headlight") << Action([] {
        HeadlightUserSetting().SyncWithMasterValue(static_cast<unsigned char>(1));
    }) << "headlight" << 1;
    QTest::newRow("haptic") << Action([] { HapticUserSetting().SyncWithMasterValue(static_cast<unsigned char>(3)); })
                            << "haptic" << 3;
    // Operating mode code 3 also sets the audio mode, the key checked here, to 3, as
    // operatingModeFromMaster traces.
    QTest::newRow("operating mode with audio mode")
        << Action([] { OperatingModeUserSetting().SyncWithMasterValue(static_cast<unsigned char>(3)); }) << "audioMode"
        << 3;
}

void TestUserSettings::syncWithMasterValueKeepsTheTypesBitsAndSendsNothing()
{
    QFETCH(Action, sync);
    QFETCH(QString, name);
    QFETCH(int, stored);
    sync();
    QCOMPARE(SettingsTestFixture::storedSetting(name).toInt(), stored);
    // Syncing from the master must send nothing, checked as an empty list of recorded frames.
    QCOMPARE(m_fixture->sentFrames(), QStringList());
}

void TestUserSettings::setSendsItsRequests_data()
{
    QTest::addColumn<QVariantMap>("before");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("stored");

    // With mute stored the volume frame ends in 85, the same byte
    // GetVolumeMuteForMasterBasedOnCurrentSettings gives for volume 5 muted.
    QTest::newRow("volume with mute") << QVariantMap {{"mute", 1}} << Action([] { VolumeUserSetting().Set(5); })
                                      << QStringList {"62/0:85"} << "volume" << 5;
    // Set(51) is refused: nothing is sent and the volume stays 9.
    QTest::newRow("volume above 50 ignored")
        << QVariantMap {{"volume", 9}} << Action([] { VolumeUserSetting().Set(51); }) << QStringList() << "volume" << 9;
    // At 50, Increment unmutes instead of raising: 0x32 is 50 with bit 7 clear, and the volume
    // stays 50.
    QTest::newRow("volume up at 50 while muted")
        << QVariantMap {{"volume", 50}, {"mute", 1}} << Action([] { VolumeUserSetting().Increment(); })
        << QStringList {"62/0:32"} << "volume" << 50;
    // Decrement while muted first sends 3 unmuted, then the new volume 2.
    QTest::newRow("volume down") << QVariantMap {{"volume", 3}, {"mute", 1}}
                                 << Action([] { VolumeUserSetting().Decrement(); })
                                 << QStringList {"62/0:03", "62/0:02"} << "volume" << 2;
    // An old profile or the master's 7 bits may hold more than the arrows reach.
    QTest::newRow("volume down from above 50")
        << QVariantMap {{"volume", 90}, {"mute", 1}} << Action([] { VolumeUserSetting().Decrement(); })
        << QStringList {"62/0:5a", "62/0:31"} << "volume" << 49;
    // Above 50, Decrement first sends the stored 90 (0x5a) unmuted, then 49 (0x31); Increment only
    // resends 127 (0x7f) and stores nothing new.
    QTest::newRow("volume up from above 50")
        << QVariantMap {{"volume", 127}} << Action([] { VolumeUserSetting().Increment(); }) << QStringList {"62/0:7f"}
        << "volume" << 127;
    // Toggle stores mute 1 and sends volume 4 with bit 7 set, 0x84.
    QTest::newRow("mute toggle") << QVariantMap {{"volume", 4}} << Action([] { MuteUserSetting().Toggle(); })
                                 << QStringList {"62/0:84"} << "mute" << 1;
    // A stored 7 is neither 0 nor 1: Toggle leaves it and sends nothing.
    QTest::newRow("mute toggle of 7") << QVariantMap {{"mute", 7}} << Action([] { MuteUserSetting().Toggle(); })
                                      << QStringList() << "mute" << 7;
    // 20 is the power level ceiling: Increment resends 20 (0x14) without raising it; at 0,
    // Decrement likewise resends 0.
    QTest::newRow("power up at 20") << QVariantMap {{"powerLevel", 20}}
                                    << Action([] { PowerLevelUserSetting().Increment(); }) << QStringList {"38/0:14"}
                                    << "powerLevel" << 20;
    QTest::newRow("power down at 0") << QVariantMap() << Action([] { PowerLevelUserSetting().Decrement(); })
                                     << QStringList {"38/0:00"} << "powerLevel" << 0;
    QTest::newRow("power up") << QVariantMap {{"powerLevel", 4}} << Action([] { PowerLevelUserSetting().Increment(); })
                              << QStringList {"38/0:05"} << "powerLevel" << 5;
    // Trip level at its ceiling of 10 sends nothing, unlike power level at 20.
    QTest::newRow("trip up at 10") << QVariantMap {{"tripLevel", 10}}
                                   << Action([] { TripLevelUserSetting().Increment(); }) << QStringList() << "tripLevel"
                                   << 10;
    // From the default 10, Decrement stores and sends 9.
    QTest::newRow("trip down") << QVariantMap() << Action([] { TripLevelUserSetting().Decrement(); })
                               << QStringList {"82/0:09"} << "tripLevel" << 9;
    // Tx power mode sends even when the value is unchanged; headlight, operating mode and audio
    // mode below send nothing in that case.
    QTest::newRow("tx power mode unchanged still sent")
        << QVariantMap() << Action([] { TxPowerModeUserSetting().Set(TxPowerModeAuto); }) << QStringList {"42/0:01"}
        << "txPowerMode" << 1;
    QTest::newRow("audio source") << QVariantMap()
                                  << Action([] { AudioSourceUserSetting().Set(AudioSourceHeadphones); })
                                  << QStringList {"70/0:00"} << "audioSource" << 0;
    QTest::newRow("freq mode") << QVariantMap() << Action([] { FreqModeUserSetting().Set(FreqModeHop); })
                               << QStringList {"46/0:03"} << "freqMode" << 3;
    QTest::newRow("dsp gain") << QVariantMap() << Action([] { DspGainLevelUserSetting().Set(DspGainHigh); })
                              << QStringList {"74/0:02"} << "dspGainLevel" << 2;
    QTest::newRow("standby") << QVariantMap() << Action([] { StandbyTimeUserSetting().Set(Standby3Min); })
                             << QStringList {"94/0:03"} << "standbyTime" << 3;
    QTest::newRow("auto off") << QVariantMap() << Action([] { AutoPowerOffUserSetting().Set(AutoPowerOff20Min); })
                              << QStringList {"98/0:04"} << "autoPowerOff" << 4;
    QTest::newRow("tone style") << QVariantMap() << Action([] { ToneStyleUserSetting().Set(ToneThirdOnly); })
                                << QStringList {"130/0:01"} << "toneStyle" << 1;
    // The frequency frame carries its four bytes low byte first: 2404000000 is 0x8F4A2100.
    QTest::newRow("frequency") << QVariantMap() << Action([] { FreqValueUserSetting().Set(2404000000u); })
                               << QStringList {"50/0:00214a8f"} << "freqValue" << -1890967296;
    QTest::newRow("headlight unchanged") << QVariantMap {{"headlight", 1}}
                                         << Action([] { HeadlightUserSetting().Set(HeadlightOn); }) << QStringList()
                                         << "headlight" << 1;
    QTest::newRow("headlight toggle") << QVariantMap() << Action([] { HeadlightUserSetting().Toggle(); })
                                      << QStringList {"90/0:01"} << "headlight" << 1;
    // A stored 5 is neither on nor off: Toggle leaves it and sends nothing.
    QTest::newRow("headlight toggle of 5")
        << QVariantMap {{"headlight", 5}} << Action([] { HeadlightUserSetting().Toggle(); }) << QStringList()
        << "headlight" << 5;
    QTest::newRow("operating mode unchanged")
        << QVariantMap() << Action([] { OperatingModeUserSetting().Set(OperatingModeStandby); }) << QStringList()
        << "operatingMode" << 0;
    // Ambient goes out as master code 6, as operatingModeToMaster also shows, and is stored as 1.
    QTest::newRow("operating mode ambient")
        << QVariantMap() << Action([] { OperatingModeUserSetting().Set(OperatingModeAmbient); })
        << QStringList {"34/0:06"} << "operatingMode" << 1;
    // Setting the audio mode sends on the same message number as the operating mode, here with
    // code 4.
    QTest::newRow("audio mode") << QVariantMap() << Action([] { AudioModeUserSetting().Set(AudioModeThirdAm); })
                                << QStringList {"34/0:04"} << "audioMode" << 4;
    QTest::newRow("audio mode unchanged") << QVariantMap() << Action([] { AudioModeUserSetting().Set(AudioModeTone); })
                                          << QStringList() << "audioMode" << 1;
    // Haptic on both with a stored pulse width of 0 stores pulse width 1 and sends two frames.
    QTest::newRow("haptic on both with pulse 0")
        << QVariantMap {{"pulseWidth", 0}} << Action([] { HapticUserSetting().Set(HapticOnBoth); })
        << QStringList {"86/0:01", "86/0:01"} << "pulseWidth" << 1;
    // Touch only sends 00 even with a long pulse stored; SetDefault below stores haptic 0 and also
    // sends 00.
    QTest::newRow("haptic on touch only")
        << QVariantMap {{"pulseWidth", 2}} << Action([] { HapticUserSetting().Set(HapticOnTouch); })
        << QStringList {"86/0:00"} << "haptic" << 2;
    QTest::newRow("haptic default") << QVariantMap {{"haptic", 3}} << Action([] { HapticUserSetting().SetDefault(); })
                                    << QStringList {"86/0:00"} << "haptic" << 0;
    // With haptic on target, a long pulse sends 02.
    QTest::newRow("pulse long on target")
        << QVariantMap {{"haptic", 1}} << Action([] { HapticPulseSetting().Set(PulseWidthLong); })
        << QStringList {"86/0:02"} << "pulseWidth" << 2;
    QTest::newRow("brightness") << QVariantMap() << Action([] { BrightnessUserSetting().Set(BrightnessMedium); })
                                << QStringList {"126/0:01"} << "brightness" << 1;
    // Only the internal-profile value sends 01 in the first byte; 2 sends 00 yet is stored as 2.
    QTest::newRow("startup profile") << QVariantMap()
                                     << Action([] { StartupParametersSetting().Set(StartWithInternalProfile); })
                                     << QStringList {"142/0:01ff"} << "startup" << 1;
    QTest::newRow("startup other value") << QVariantMap() << Action([] {
        StartupParametersSetting().Set(eStartParameterUserSetting(2));
    }) << QStringList {"142/0:00ff"} << "startup"
                                         << 2;
    // Region and model both send their value as one byte on 102 (40 = 0x28, 20 = 0x14), then a 156
    // frame with nothing after the colon; region adds a third frame.
    QTest::newRow("region") << QVariantMap() << Action([] { RegionUserSetting().Set(eRegion(40)); })
                            << QStringList {"102/0:28", "156/40:", "108/0:"} << "region" << 40;
    QTest::newRow("model") << QVariantMap() << Action([] { ModelUserSetting().Set(Model(20)); })
                           << QStringList {"102/0:14", "156/20:"} << "model" << 20;
    // The option word goes out low byte first: 0x1234 as 34 12.
    QTest::newRow("admin options") << QVariantMap() << Action([] { AdminOptionsSettings().Set(0x1234); })
                                   << QStringList {"2/0:3412"} << "adminOptions" << 0x1234;
    // Chart time wraps from 3 to 0 without sending; an out-of-range 9 is left as it is.
    QTest::newRow("chart time wraps") << QVariantMap {{"chartTime", 3}}
                                      << Action([] { ChartTimeUserSetting().Increment(); }) << QStringList()
                                      << "chartTime" << 0;
    QTest::newRow("chart time out of range")
        << QVariantMap {{"chartTime", 9}} << Action([] { ChartTimeUserSetting().Increment(); }) << QStringList()
        << "chartTime" << 9;
    // SetDefault restores power-on screen 1 and sends nothing.
    QTest::newRow("power-on screen default")
        << QVariantMap {{"powerOnScreen", 3}} << Action([] { PowerOnScreenSetting().SetDefault(); }) << QStringList()
        << "powerOnScreen" << 1;
}

void TestUserSettings::setSendsItsRequests()
{
    QFETCH(QVariantMap, before);
    QFETCH(Action, action);
    QFETCH(QStringList, frames);
    QFETCH(QString, name);
    QFETCH(int, stored);
    // Stored before the action so the setting starts from the row's values.
    SettingsTestFixture::storeSettings(before);
    action();
    QCOMPARE(m_fixture->sentFrames(), frames);
    QCOMPARE(SettingsTestFixture::storedSetting(name).toInt(), stored);
}

void TestUserSettings::operatingModeFromMaster_data()
{
    QTest::addColumn<int>("masterCode");
    QTest::addColumn<int>("operatingMode");
    QTest::addColumn<int>("audioMode");
    // Starting from Echo with audio mode Tone.
    QTest::newRow("standby") << 0 << 0 << 1;
    // Codes 3 and 5 mean search and set the audio mode to the same number; 7, 10 and 13 select
    // ambient, echo and CW and leave audio mode Tone.
    QTest::newRow("search 2nd FM") << 3 << 4 << 3;
    QTest::newRow("search 3rd FM") << 5 << 4 << 5;
    QTest::newRow("ambient scan") << 7 << 1 << 1;
    QTest::newRow("echo") << 10 << 3 << 1;
    QTest::newRow("cw") << 13 << 2 << 1;
    // Unknown codes, such as 12 and 255, leave the stored echo and audio mode unchanged.
    QTest::newRow("unknown 12") << 12 << 3 << 1;
    QTest::newRow("previous mode 255") << 255 << 3 << 1;
}

void TestUserSettings::operatingModeFromMaster()
{
    QFETCH(int, masterCode);
    QFETCH(int, operatingMode);
    QFETCH(int, audioMode);
    SettingsTestFixture::storeSettings({{"operatingMode", OperatingModeEcho}});
    OperatingModeUserSetting().SyncWithMasterValue(static_cast<unsigned char>(masterCode));
    QCOMPARE(int(OperatingModeUserSetting().Get()), operatingMode);
    QCOMPARE(int(AudioModeUserSetting().Get()), audioMode);
}

void TestUserSettings::operatingModeToMaster_data()
{
    QTest::addColumn<int>("operatingMode");
    QTest::addColumn<int>("audioMode");
    QTest::addColumn<int>("masterCode");
    // Standby gives 0 and ambient 6 whatever the audio mode; echo gives 10; CW and search send the
    // audio mode itself, e.g. 4 and 5; search with audio mode 9 falls back to 1; unknown operating
    // mode 7 gives 0.
    QTest::newRow("standby") << 0 << 3 << 0;
    QTest::newRow("ambient") << 1 << 3 << 6;
    QTest::newRow("cw takes the audio mode") << 2 << 4 << 4;
    QTest::newRow("echo") << 3 << 3 << 10;
    QTest::newRow("search") << 4 << 5 << 5;
    QTest::newRow("search with bad audio mode") << 4 << 9 << 1;
    QTest::newRow("unknown mode") << 7 << 3 << 0;
}

void TestUserSettings::operatingModeToMaster()
{
    QFETCH(int, operatingMode);
    QFETCH(int, audioMode);
    QFETCH(int, masterCode);
    SettingsTestFixture::storeSettings({{"operatingMode", operatingMode}, {"audioMode", audioMode}});
    // Only CW prints the debug line; expecting it for any other mode would fail the row.
    if (operatingMode == OperatingModeCw)
        QTest::ignoreMessage(QtDebugMsg, "TODO ERROR:  TODO:  CW? What to do?");
    QCOMPARE(int(OperatingModeUserSetting().GetValueMappedToMasterOpModeValue()), masterCode);
}

void TestUserSettings::audioModeOffIsSentAsToneWithDebugLine()
{
    // With audio mode Off, search goes out as code 1, the Tone code, after the expected debug
    // line.
    SettingsTestFixture::storeSettings({{"audioMode", AudioModeOff}});
    QTest::ignoreMessage(QtDebugMsg, "TODO ERROR: TODO. What to do about Audio Mode Off!!");
    OperatingModeUserSetting().Set(OperatingModeSearch);
    QCOMPARE(m_fixture->sentFrames(), QStringList {"34/0:01"});
}

void TestUserSettings::audioModeNames()
{
    const QStringList names {"Off", "Tone", "2nd AM", "2nd FM", "3rd AM", "3rd FM", "unknown-error", "unknown-error"};
    for (int mode = 0; mode < names.size(); ++mode) {
        // Index 7 stores -1, so both 6 and -1 read as unknown-error.
        SettingsTestFixture::storeSettings({{"audioMode", mode == 7 ? -1 : mode}});
        QCOMPARE(AudioModeUserSetting().toString(), names.at(mode));
    }
    // Volume's text is its number; with nothing stored that is 0.
    QCOMPARE(VolumeUserSetting().toString(), QStringLiteral("0"));
}

void TestUserSettings::vibrationFromMasterPulse_data()
{
    QTest::addColumn<int>("pulse");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("expected");
    // The pulse decides the target part and the mode keeps its touch part: no pulse turns target
    // into off and both into touch, while a pulse turns off into target and touch into both.
    const int off = HapticOff, target = HapticOnTarget, touch = HapticOnTouch, both = HapticOnBoth;
    QTest::newRow("no pulse, off") << 0 << off << off;
    QTest::newRow("no pulse, target") << 0 << target << off;
    QTest::newRow("no pulse, touch") << 0 << touch << touch;
    QTest::newRow("no pulse, both") << 0 << both << touch;
    QTest::newRow("pulse, off") << 2 << off << target;
    QTest::newRow("pulse, target") << 1 << target << target;
    QTest::newRow("pulse, touch") << 1 << touch << both;
    QTest::newRow("pulse, both") << 2 << both << both;
}

void TestUserSettings::vibrationFromMasterPulse()
{
    QFETCH(int, pulse);
    QFETCH(int, mode);
    QFETCH(int, expected);
    QCOMPARE(int(HapticUserSetting::ModeForMasterPulse(pulse, eHapticUserSetting(mode))), expected);
}

void TestUserSettings::volumeMuteByteKeepsTheMuteBitForMute()
{
    SettingsTestFixture::storeSettings({{"volume", 5}, {"mute", 1}});
    // Volume 5 with mute gives 0x85, bit 7 for mute plus the volume in the low bits.
    QCOMPARE(GetVolumeMuteForMasterBasedOnCurrentSettings(), quint8(0x85));
    SettingsTestFixture::storeSettings({{"volume", 200}, {"mute", 0}});
    // Volume 200 comes out as 0x7F, not 200 masked to 0x48, with the mute bit clear.
    QCOMPARE(GetVolumeMuteForMasterBasedOnCurrentSettings(), quint8(0x7F));
}

void TestUserSettings::brightnessDrivesBacklight_data()
{
    QTest::addColumn<int>("brightness");
    QTest::addColumn<QByteArray>("written");
    // Dim, medium and high write 15, 50 and 100 to the brightness file; any other value writes
    // 100.
    QTest::newRow("dim") << 0 << QByteArray("15\n");
    QTest::newRow("medium") << 1 << QByteArray("50\n");
    QTest::newRow("high") << 2 << QByteArray("100\n");
    QTest::newRow("other") << 7 << QByteArray("100\n");
}

void TestUserSettings::brightnessDrivesBacklight()
{
    QFETCH(int, brightness);
    QFETCH(QByteArray, written);
    const auto file = QStringLiteral("brightness");
    // Writing 1 first means each check sees its own path's write and not the previous one's.
    Backlight::setBrightness(1);
    BrightnessUserSetting::ControlLocalBrightness(eBrightness(brightness));
    QCOMPARE(SettingsTestFixture::backlightFile(file), written);

    Backlight::setBrightness(1);
    SettingsTestFixture::storeSettings({{"brightness", brightness}});
    // Constructing the setting applies the stored brightness to the backlight.
    BrightnessUserSetting constructed;
    QCOMPARE(SettingsTestFixture::backlightFile(file), written);

    Backlight::setBrightness(1);
    // Set applies the brightness as well as storing it.
    constructed.Set(eBrightness(brightness));
    QCOMPARE(SettingsTestFixture::backlightFile(file), written);
}

void TestUserSettings::backlightWithoutDeviceReportsFailure()
{
    // Power off writes 1 and power on writes 0; both calls report success.
    QVERIFY(Backlight::setPower(false));
    QCOMPARE(SettingsTestFixture::backlightFile("bl_power"), QByteArray("1\n"));
    QVERIFY(Backlight::setPower(true));
    QCOMPARE(SettingsTestFixture::backlightFile("bl_power"), QByteArray("0\n"));

    const QString root = DevicePaths::root();
    // Points the device root at a directory with no backlight files, so the write fails with an
    // "Error writing" debug line and returns false.
    DevicePaths::setRoot(root + "/absent");
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Error writing"));
    const bool written = Backlight::setBrightness(50);
    // The root is restored before the check, so a failing QVERIFY cannot leave later tests on the
    // absent path.
    DevicePaths::setRoot(root);
    QVERIFY(!written);
}

void TestUserSettings::systemDataBlockFromStore()
{
    // Every field the system data block draws from the store is given a known value first.
    SettingsTestFixture::storeSettings({{"operatingMode", OperatingModeSearch}, {"audioMode", AudioModeSecondFm},
        {"freqMode", FreqModeSweep}, {"powerLevel", 17}, {"txPowerMode", TxPowerModeManual}, {"freqValue", 2404000000u},
        {"audioSource", AudioSourceHeadphones}, {"dspGainLevel", DspGainHigh}, {"volume", 5}, {"mute", MuteOn},
        {"tripLevel", 6}, {"brightness", BrightnessDim}, {"headlight", HeadlightOn}, {"haptic", HapticOnBoth},
        {"pulseWidth", PulseWidthLong}, {"standbyTime", Standby2Min}, {"autoPowerOff", AutoPowerOff30Min},
        {"toneStyle", ToneBothSameTone}, {"startup", StartWithInternalProfile}, {"region", 41}});
    const SetSystemDataMsg msg;
    // Message type 122 to destination 72; the payload is compared byte for byte as spaced hex.
    QCOMPARE(int(msg.GetMsgType()), 122);
    QCOMPARE(int(msg.GetDestId()), 72);
    QCOMPARE(msg.GetPayload().toHex(' '),
        QByteArray("51 56 58 30 03 02 11 00 00 21 4a 8f 00 02 00 85 06 00 00 01 02 02 05 00 00 02 00 29"));
}

// A QCoreApplication suffices: none of these tests creates a widget.
QTEST_GUILESS_MAIN(TestUserSettings)
#include "tst_usersettings.moc"
