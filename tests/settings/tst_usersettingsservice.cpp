/*
 * Exercises UserSettingsService against a SettingsTestFixture that records bus traffic and holds
 * the settings store, plus two SD card monitors built on a fake slot. initTestCase builds the
 * fixture and monitors once. init replaces the service before every test, so each test starts just
 * after the service's startup request. Tests feed in bus messages or write settings, then check
 * stored values, emitted signals, written files and the frames sent back. Signals that follow a
 * store-file change arrive through the event loop, so tests poll for them with a timeout instead
 * of reading spies at once.
 */
#include "settingstestfixture.h"

#include "charttimeusersetting.h"
#include "devicepaths.h"
#include "getsystemdatamsgresp.h"
#include "hapticusersetting.h"
#include "profileimport.h"
#include "sdcardmonitor.h"
#include "sdcardslot.h"
#include "usersettingsservice.h"
#include "vantorbusmsg.h"
#include "volumeusersetting.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
// Slot stub whose card presence is fixed when it is built and which always reports itself
// watchable, so tests can choose between a card and no card.
class FakeSlot : public SdCardSlot
{
public:
    explicit FakeSlot(bool present)
        : m_present(present)
    { }
    bool isWatchable() const override { return true; }
    bool isCardPresent() override { return m_present; }

private:
    bool m_present;
};

// Wraps a payload as a system-data answer with zero as the third constructor argument; tests vary
// only the payload.
VantorBusMsg systemData(const QByteArray& payload)
{
    return VantorBusMsg(MsgGetSystemDataResp, NodeTouchScreen, 0, payload);
}

// Full-length answer used by most tests; its prefixes, taken with left(), serve as short answers.
VantorBusMsg fullSystemData()
{
    return systemData(QByteArray::fromHex("5156583003021100002"
                                          "14a8f0002008506000001020205000002"
                                          "0129"));
}

// Creates missing parent folders first. A failing QVERIFY here returns only from this helper, not
// from the calling test.
void writeFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}
} // namespace

class TestUserSettingsService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void startupRequestsSystemDataUntilAnswered();
    void systemDataIsWrittenIntoTheStore();
    void shortSystemDataReadsZeros();
    void masterChangeReportsFetchSystemDataAgain();
    void everyFileChangeIsSignalled();
    void volumeSignalsWaitForSyncAndObeyTheSuppression();
    void settingChangeSignals_data();
    void settingChangeSignals();
    void masterPowerModeChangeIsSignalledOnce();
    void profilesOnTheCard();
    void noCardNoProfiles();
    void exportThatCannotWriteReportsFailure();
    void importTakesKnownSettingsWithinTheirRanges();
    void profileTooLargeChangesNothing();
    void internalProfileWithTheMaster();
    void factoryDefaults();

private:
    // Hands a message to the fixture's bus so the service receives it as if it came from the
    // master.
    void deliver(const VantorBusMsg& msg) { m_fixture->bus.deliver(msg); }
    void waitForFileChange(QSignalSpy& changes, int count);

    // Built once in initTestCase and reset, not rebuilt, before each test.
    std::unique_ptr<SettingsTestFixture> m_fixture;
    std::unique_ptr<SdCardMonitor> m_card;
    std::unique_ptr<SdCardMonitor> m_noCard;
    // Replaced in init for every test; the monitors it points to outlive it.
    std::unique_ptr<UserSettingsService> m_service;
};

// The mount table and card root are written before the monitors are created, and the final check
// requires the present-card monitor to report ready.
void TestUserSettingsService::initTestCase()
{
    m_fixture = std::make_unique<SettingsTestFixture>();
    writeFile(DevicePaths::mountTable(), "/dev/mmcblk1p1 /media/mmcblk1p1 vfat rw 0 0\n");
    QDir().mkpath(DevicePaths::sdCardRoot());
    m_card = std::make_unique<SdCardMonitor>(std::make_unique<FakeSlot>(true));
    m_noCard = std::make_unique<SdCardMonitor>(std::make_unique<FakeSlot>(false));
    QVERIFY(m_card->IsCardReady());
}

void TestUserSettingsService::init()
{
    // The old service is released before the store is reset and flushed, so the new service's
    // constructor sees only the reset state.
    m_service.reset();
    m_fixture->reset();
    QSettings().sync();
    // Constructing the service sends the first system-data request, which
    // startupRequestsSystemDataUntilAnswered checks.
    m_service = std::make_unique<UserSettingsService>(m_card.get());
}

// QTRY keeps processing events while polling, so queued file-change notifications can reach the
// spy within the five seconds.
void TestUserSettingsService::waitForFileChange(QSignalSpy& changes, int count)
{
    QTRY_COMPARE_WITH_TIMEOUT(changes.count(), count, 5000);
}

// Until an answer arrives, each retry sends another request; after a full answer a retry sends
// nothing.
void TestUserSettingsService::startupRequestsSystemDataUntilAnswered()
{
    QCOMPARE(m_fixture->sentFrames(), QStringList {"120/0:"});
    // Construction also creates the store file and marks it with initFile set to 1.
    QCOMPARE(QSettings().value("initFile").toInt(), 1);
    QVERIFY(QFile::exists(QSettings().fileName()));

    // Declares the retry's debug line as expected so it is not reported as stray output.
    QTest::ignoreMessage(QtDebugMsg, "Hit UserSettingsService::InitialSyncRetry()!");
    m_service->InitialSyncRetry();
    // One request came from construction and one from this retry, giving two of that type.
    QCOMPARE(m_fixture->bus.sentOfType(MsgGetSystemData).size(), 2);

    deliver(fullSystemData());
    // Cleared so the final comparison sees only what the post-answer retry sends.
    m_fixture->bus.clear();
    m_service->InitialSyncRetry();
    QCOMPARE(m_fixture->sentFrames(), QStringList());
}

void TestUserSettingsService::systemDataIsWrittenIntoTheStore()
{
    // Values stored beforehand are overwritten by the master's: haptic and audioMode here end up
    // as HapticOnBoth and 3.
    SettingsTestFixture::storeSettings({{"haptic", HapticOnTouch}, {"audioMode", 1}});
    m_fixture->bus.clear();
    deliver(fullSystemData());

    const QVariantMap expected {{"pulseWidth", 2}, {"haptic", HapticOnBoth}, {"headlight", 1}, {"standbyTime", 2},
        {"autoPowerOff", 5}, {"region", 41}, {"volume", 5}, {"mute", 1}, {"audioSource", 0}, {"brightness", 0},
        {"dspGainLevel", 2}, {"freqMode", 2}, {"freqValue", -1890967296}, {"powerLevel", 17}, {"tripLevel", 6},
        {"txPowerMode", 0}, {"toneStyle", 2}, {"operatingMode", 4}, {"audioMode", 3}, {"startup", 1}};
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(SettingsTestFixture::storedSetting(it.key()).toInt(), it.value().toInt());
    // The brightness setting also reaches the backlight file, as text with a trailing newline.
    QCOMPARE(SettingsTestFixture::backlightFile("brightness"), QByteArray("15\n"));
    // Only the vibration and the start-up flag are sent back, in that order.
    QCOMPARE(m_fixture->sentFrames(), (QStringList {"86/0:02", "142/0:01ff"}));

    // The same answer again (the master is asked every few seconds) neither
    // rewrites the store nor the panel's brightness, nor sends anything.
    QCoreApplication::processEvents();
    // Events are processed first so any pending write has landed before the store's timestamp is
    // taken; emptying the brightness file lets any rewrite show up.
    const QDateTime written = QFileInfo(QSettings().fileName()).lastModified();
    QFile brightness(DevicePaths::backlightFolder() + "brightness");
    QVERIFY(brightness.open(QIODevice::WriteOnly | QIODevice::Truncate));
    brightness.close();
    m_fixture->bus.clear();
    // The 20 ms pause makes any rewrite carry a later modification time, so an equal timestamp
    // shows no write happened.
    QTest::qWait(20);
    deliver(fullSystemData());
    QCoreApplication::processEvents();
    QCOMPARE(QFileInfo(QSettings().fileName()).lastModified(), written);
    QCOMPARE(SettingsTestFixture::backlightFile("brightness"), QByteArray());
    QCOMPARE(m_fixture->sentFrames(), QStringList());
}

// With a 20-byte answer, fields past its end are stored as zero, and a zero haptic field maps to
// HapticOnTouch. tripLevel still reads 6.
void TestUserSettingsService::shortSystemDataReadsZeros()
{
    SettingsTestFixture::storeSettings({{"haptic", HapticOnBoth}, {"startup", 1}, {"region", 40}});
    m_fixture->bus.clear();
    deliver(systemData(fullSystemData().GetPayload().left(20)));
    QCOMPARE(SettingsTestFixture::storedSetting("pulseWidth").toInt(), 0);
    QCOMPARE(SettingsTestFixture::storedSetting("haptic").toInt(), int(HapticOnTouch));
    QCOMPARE(SettingsTestFixture::storedSetting("region").toInt(), 0);
    QCOMPARE(SettingsTestFixture::storedSetting("startup").toInt(), 0);
    QCOMPARE(SettingsTestFixture::storedSetting("tripLevel").toInt(), 6);
    // The same two frames as for the full answer go out, now carrying the zeroed vibration and
    // start-up values.
    QCOMPARE(m_fixture->sentFrames(), (QStringList {"86/0:00", "142/0:00ff"}));

    deliver(systemData(fullSystemData().GetPayload().left(10)));
    QCOMPARE(SettingsTestFixture::storedSetting("freqValue").toInt(), 0x2100);
}

// Three different master reports produce two system-data requests, so not every such report
// triggers a fetch.
void TestUserSettingsService::masterChangeReportsFetchSystemDataAgain()
{
    m_fixture->bus.clear();
    deliver(VantorBusMsg(MsgLoadUserSettingsResp, NodeTouchScreen, 0, QByteArray()));
    deliver(VantorBusMsg(MsgGetTxPowerModeResp, NodeTouchScreen, 0, QByteArray(1, '\1')));
    deliver(VantorBusMsg(MsgSetSystemDataResp, NodeTouchScreen, 0, fullSystemData().GetPayload()));
    QCOMPARE(m_fixture->sentFrames(), (QStringList {"120/0:", "120/0:"}));

    // The master lets us speak again after a stop: what it holds may have
    // changed meanwhile.
    m_fixture->bus.clear();
    // Type 153 is used by number; the two messages differ only in the third argument, and together
    // they yield exactly one request.
    m_fixture->bus.deliver(VantorBusMsg(static_cast<VantorBusMsgType>(153), NodeTouchScreen, 1, QByteArray()));
    m_fixture->bus.deliver(VantorBusMsg(static_cast<VantorBusMsgType>(153), NodeTouchScreen, 0, QByteArray()));
    QCOMPARE(m_fixture->sentFrames(), QStringList {"120/0:"});
}

// Waiting after each write checks that each of three successive volume writes produces its own
// UserSettingsChanged.
void TestUserSettingsService::everyFileChangeIsSignalled()
{
    QSignalSpy changes(m_service.get(), &UserSettingsService::UserSettingsChanged);
    for (int round = 1; round <= 3; ++round) {
        VolumeUserSetting().Set(round);
        waitForFileChange(changes, round);
    }
}

// Volume and mute signals stay silent until a system-data answer arrives, and
// SetVolumeMuteSignalsEnabled(false) suppresses them while still letting UserSettingsChanged
// through.
void TestUserSettingsService::volumeSignalsWaitForSyncAndObeyTheSuppression()
{
    QSignalSpy changes(m_service.get(), &UserSettingsService::UserSettingsChanged);
    QSignalSpy volume(m_service.get(), &UserSettingsService::VolumeSettingChanged);
    QSignalSpy mute(m_service.get(), &UserSettingsService::MuteSettingChanged);

    VolumeUserSetting().Set(3);
    waitForFileChange(changes, 1);
    // The store changed but no system data has been received yet, so no volume signal is emitted.
    QCOMPARE(volume.count(), 0);

    // Even an empty payload counts as the answer that enables volume and mute signals; it also
    // rewrites the store, which is the second change.
    deliver(systemData(QByteArray()));
    waitForFileChange(changes, 2);
    VolumeUserSetting().Increment();
    waitForFileChange(changes, 3);
    QCOMPARE(volume.count(), 1);
    MuteUserSetting().Set(MuteOn);
    waitForFileChange(changes, 4);
    QCOMPARE(mute.count(), 1);

    m_service->SetVolumeMuteSignalsEnabled(false);
    VolumeUserSetting().Set(7);
    waitForFileChange(changes, 5);
    // Re-enabling does not replay the suppressed change, and the chart-time change that follows
    // emits neither volume nor mute.
    m_service->SetVolumeMuteSignalsEnabled(true);
    ChartTimeUserSetting().Increment();
    waitForFileChange(changes, 6);
    QCOMPARE(volume.count(), 1);
    QCOMPARE(mute.count(), 1);
}

// Each row pairs a store key with the signal expected when only that key changes.
void TestUserSettingsService::settingChangeSignals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("signal");
    // SIGNAL() yields the string form accepted by QSignalSpy's const char* constructor, which is
    // what lets one test body serve all rows.
    QTest::newRow("chart") << "chartTime" << QByteArray(SIGNAL(ChartSettingChanged()));
    QTest::newRow("region") << "region" << QByteArray(SIGNAL(RegionSettingChanged()));
    QTest::newRow("power mode") << "txPowerMode" << QByteArray(SIGNAL(PowerModeSettingChanged()));
    QTest::newRow("headlight") << "headlight" << QByteArray(SIGNAL(HeadlightSettingChanged()));
}

void TestUserSettingsService::settingChangeSignals()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, signal);
    QSignalSpy changes(m_service.get(), &UserSettingsService::UserSettingsChanged);
    QSignalSpy changed(m_service.get(), signal.constData());
    SettingsTestFixture::storeSettings({{name, 7}});
    waitForFileChange(changes, 1);
    QCOMPARE(changed.count(), 1);
    // A volume-only change must not emit the row's signal again.
    SettingsTestFixture::storeSettings({{"volume", 2}});
    waitForFileChange(changes, 2);
    QCOMPARE(changed.count(), 1);
}

// PowerModeSettingChanged fires as soon as the answer is delivered, and not again when the
// resulting file change is noticed. A full answer emits no volume signal.
void TestUserSettingsService::masterPowerModeChangeIsSignalledOnce()
{
    QSignalSpy changes(m_service.get(), &UserSettingsService::UserSettingsChanged);
    QSignalSpy powerMode(m_service.get(), &UserSettingsService::PowerModeSettingChanged);
    QSignalSpy volume(m_service.get(), &UserSettingsService::VolumeSettingChanged);
    deliver(fullSystemData());
    QCOMPARE(powerMode.count(), 1);
    waitForFileChange(changes, 1);
    QCOMPARE(powerMode.count(), 1);
    QCOMPARE(volume.count(), 0);
}

void TestUserSettingsService::profilesOnTheCard()
{
    // Card profiles are named by set number directly under the card root.
    QCOMPARE(UserSettingsService::GetFilenameForExternalSet(ExternalUserSettingsSet3),
        DevicePaths::sdCardRoot() + "qvx_vantor_3.ini");
    // All six possible profile files are removed first, so only the ones written below can be
    // listed.
    for (int n = 1; n <= 6; ++n)
        QFile::remove(UserSettingsService::GetFilenameForExternalSet(eExternalUserSettingsSet(n)));
    // An empty file still counts as an available set, so existence alone is enough.
    writeFile(UserSettingsService::GetFilenameForExternalSet(ExternalUserSettingsSet5), "");

    SettingsTestFixture::storeSettings({{"volume", 12}});
    QVERIFY(m_service->ExportCurrentSettingsToExternalSet(ExternalUserSettingsSet2));
    const QSettings saved(
        UserSettingsService::GetFilenameForExternalSet(ExternalUserSettingsSet2), QSettings::IniFormat);
    QCOMPARE(saved.value("userSettings/volume").toInt(), 12);
    // The export also writes the top-level initFile key next to the userSettings group.
    QCOMPARE(saved.value("initFile").toInt(), 1);

    const std::vector<eExternalUserSettingsSet> expected {ExternalUserSettingsSet2, ExternalUserSettingsSet5};
    // Compared as a vector, so order matters: sets come back ascending.
    QVERIFY(m_service->GetAvailableExternalUserSets() == expected);

    SettingsTestFixture::storeSettings({{"volume", 1}});
    m_service->ImportSettingsFromExternalSet(ExternalUserSettingsSet2);
    QCOMPARE(SettingsTestFixture::storedSetting("volume").toInt(), 12);
}

// On a monitor without a card, an existing profile file is ignored: nothing is listed, the export
// fails without creating a file, and the import stores nothing and sends nothing.
void TestUserSettingsService::noCardNoProfiles()
{
    UserSettingsService service(m_noCard.get());
    writeFile(UserSettingsService::GetFilenameForExternalSet(ExternalUserSettingsSet1), "[userSettings]\nvolume=9\n");
    QFile::remove(UserSettingsService::GetFilenameForExternalSet(ExternalUserSettingsSet4));
    m_fixture->bus.clear();

    QVERIFY(service.GetAvailableExternalUserSets().empty());
    QVERIFY(!service.ExportCurrentSettingsToExternalSet(ExternalUserSettingsSet4));
    QVERIFY(!QFile::exists(UserSettingsService::GetFilenameForExternalSet(ExternalUserSettingsSet4)));
    service.ImportSettingsFromExternalSet(ExternalUserSettingsSet1);
    QCOMPARE(SettingsTestFixture::storedSetting("volume"), QVariant());
    QCOMPARE(m_fixture->sentFrames(), QStringList());
}

void TestUserSettingsService::exportThatCannotWriteReportsFailure()
{
    // A regular file stands where a folder is needed, so the profile path beneath it cannot be
    // created. The export returns false and logs an error line.
    const QString blocker = m_fixture->root() + "/not-a-folder";
    writeFile(blocker, "file");
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Error writing"));
    QVERIFY(!m_service->ExportAllSettingsToExternalFile(blocker + "/profile.ini"));
}

// A profile brings only the user settings this unit knows, each within its
// range: nothing of other groups, nothing the master grants, no value a
// setting could not hold.
void TestUserSettingsService::importTakesKnownSettingsWithinTheirRanges()
{
    // Values the profile below tries to overwrite; each must survive unchanged.
    SettingsTestFixture::storeSettings({{"tripLevel", 4}, {"powerLevel", 6}, {"region", 33}, {"adminOptions", 0x2433}});
    const QString path = m_fixture->root() + "/profile.ini";
    writeFile(path,
        "[General]\ninitFile=5\n[other]\nkey=text\n[userSettings]\nvolume=7\nmute=1\npowerLevel=255\n"
        "region=abc\nadminOptions=9331\nunknownSetting=3\n");
    m_fixture->bus.clear();
    // The import reports success even though several entries in the file are refused.
    QVERIFY(m_service->ImportAllSettingsFromExternalFile(path));

    QCOMPARE(SettingsTestFixture::storedSetting("volume").toInt(), 7);
    QCOMPARE(SettingsTestFixture::storedSetting("mute").toInt(), 1);
    // powerLevel=255 is out of range, region=abc is not a number, and adminOptions is not taken
    // from a profile, so all three keep their earlier values.
    QCOMPARE(SettingsTestFixture::storedSetting("powerLevel").toInt(), 6);
    QCOMPARE(SettingsTestFixture::storedSetting("region").toInt(), 33);
    QCOMPARE(SettingsTestFixture::storedSetting("adminOptions").toInt(), 0x2433);
    QCOMPARE(SettingsTestFixture::storedSetting("tripLevel").toInt(), 4);
    QCOMPARE(SettingsTestFixture::storedSetting("unknownSetting"), QVariant());
    // The General and other groups are not copied into the store.
    QVERIFY(QSettings().value("initFile").toInt() != 5);
    QCOMPARE(QSettings().value("other/key"), QVariant());
    // The imported settings go to the master as a single set message. Payload bytes 15 and 16 are
    // checked against the values shown.
    const QList<VantorBusMsg> sent = m_fixture->bus.sentOfType(MsgSetSystemData);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(quint8(sent.first().GetPayload().at(15)), quint8(0x87));
    QCOMPARE(quint8(sent.first().GetPayload().at(16)), quint8(4));

    m_fixture->bus.clear();
    // A missing file still counts as success and still sends one set message.
    QVERIFY(m_service->ImportAllSettingsFromExternalFile(m_fixture->root() + "/missing.ini"));
    QCOMPARE(m_fixture->bus.sentOfType(MsgSetSystemData).size(), 1);
}

void TestUserSettingsService::profileTooLargeChangesNothing()
{
    SettingsTestFixture::storeSettings({{"volume", 3}});
    const QString path = m_fixture->root() + "/huge.ini";
    // Header plus kMaxProfileSize filler bytes puts the file over the limit, so the whole file is
    // refused: volume stays 3 and nothing is sent.
    writeFile(path, "[userSettings]\nvolume=9\n" + QByteArray(ProfileImport::kMaxProfileSize, '#'));
    m_fixture->bus.clear();
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Profile refused, too large"));
    QVERIFY(!m_service->ImportAllSettingsFromExternalFile(path));
    QCOMPARE(SettingsTestFixture::storedSetting("volume").toInt(), 3);
    QCOMPARE(m_fixture->sentFrames(), QStringList());
}

void TestUserSettingsService::internalProfileWithTheMaster()
{
    // The internal profile lives in a QVX folder under the settings path.
    QCOMPARE(UserSettingsService::GetFilenameForInternalSet(), DevicePaths::settingsPath() + "/QVX/qvx_internal.ini");
    SettingsTestFixture::storeSettings({{"powerLevel", 9}});
    m_fixture->bus.clear();
    QVERIFY(m_service->SaveToInternalUserSettings());
    // Saving sends the master a single request frame.
    QCOMPARE(m_fixture->sentFrames(), QStringList {"118/0:"});

    SettingsTestFixture::storeSettings({{"powerLevel", 3}});
    m_fixture->bus.clear();
    // Loading restores the saved powerLevel of 9. It sends a set and a system-information request,
    // and then a third frame, checked by its text.
    m_service->LoadFromInternalUserSettings();
    QCOMPARE(SettingsTestFixture::storedSetting("powerLevel").toInt(), 9);
    const QList<VantorBusMsg> sent = m_fixture->bus.sent();
    QCOMPARE(sent.size(), 3);
    QCOMPARE(int(sent.at(0).GetMsgType()), int(MsgSetSystemData));
    QCOMPARE(int(sent.at(1).GetMsgType()), int(MsgGetSysInformation));
    QCOMPARE(m_fixture->sentFrames().last(), QStringLiteral("116/1:"));
}

void TestUserSettingsService::factoryDefaults()
{
    SettingsTestFixture::storeSettings(
        {{"haptic", HapticOnBoth}, {"pulseWidth", 2}, {"chartTime", 3}, {"powerOnScreen", 0}, {"volume", 30}});
    m_fixture->bus.clear();
    // Defaults reset haptic, pulseWidth, chartTime and powerOnScreen while volume keeps 30. The
    // three frames are sent in the order shown.
    m_service->SetToDefaultUserSettings();
    QCOMPARE(m_fixture->sentFrames(), (QStringList {"116/2:", "86/0:00", "86/0:00"}));
    const QVariantMap expected {
        {"haptic", 0}, {"pulseWidth", 1}, {"chartTime", 1}, {"powerOnScreen", 1}, {"volume", 30}};
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(SettingsTestFixture::storedSetting(it.key()).toInt(), it.value().toInt());
}

// Runs the tests under a QCoreApplication. The moc include is needed because this Q_OBJECT class
// is declared in the .cpp file.
QTEST_GUILESS_MAIN(TestUserSettingsService)
#include "tst_usersettingsservice.moc"
