/*
 * Keeps the settings store in step with the master and turns store changes into signals. At start
 * it asks the master for its system data and repeats the request until the first answer. After
 * that it asks every few seconds while the bus is idle, and again after load or power-mode
 * replies. Answers are stored through the settings' sync methods, which send nothing back. A
 * watcher on the store file compares settings with the last values read and signals each one that
 * changed.
 */
#include "usersettingsservice.h"

#include "devicepaths.h"
#include "getsysinformationmsg.h"
#include "getsystemdatamsg.h"
#include "getsystemdatamsgresp.h"
#include "hapticusersetting.h"
#include "loadusersettingsmsg.h"
#include "poweronscreensetting.h"
#include "profileimport.h"
#include "saveusersettingsmsg.h"
#include "sdcardmonitor.h"
#include "setsystemdatamsg.h"
#include "vantorbus.h"

#include <QDebug>
#include <QFile>
#include <QSettings>
#include <QTimer>

#include <unistd.h>

namespace {
// Created on the first Get and never deleted.
UserSettingsService* m_pService = nullptr;
// Interval at which the start-up request is repeated until the first system-data answer arrives.
constexpr int kInitialSyncRetryMs = 1500;
// A second look after a reported change, and one every few seconds while the
// master says nothing: a lost cue or a late, older answer must not leave the
// store off the master for good.
constexpr int kFollowUpRefreshMs = 1000;
constexpr int kPeriodicRefreshMs = 3000;
} // namespace

UserSettingsService* UserSettingsService::Get()
{
    if (!m_pService)
        m_pService = new UserSettingsService(SdCardMonitor::Get());
    return m_pService;
}

UserSettingsService::UserSettingsService(SdCardMonitor* card, QObject* parent)
    : QObject(parent)
    , m_card(card)
{
    connect(VantorBus::Get(), &VantorBus::newMsg, this, &UserSettingsService::RxVantorBusMsg);
    // What the master holds may have changed while we were told to be quiet.
    connect(VantorBus::Get(), &VantorBus::sendingResumed, this, &UserSettingsService::Refresh);
    // Single shot: each reported change restarts it, so several changes within a second lead to
    // one follow-up request.
    m_followUpRefresh.setSingleShot(true);
    m_followUpRefresh.setInterval(kFollowUpRefreshMs);
    connect(&m_followUpRefresh, &QTimer::timeout, this, &UserSettingsService::Refresh);
    m_periodicRefresh.setInterval(kPeriodicRefreshMs);
    connect(&m_periodicRefresh, &QTimer::timeout, this, &UserSettingsService::refreshWhileIdle);
    m_periodicRefresh.start();
    // Order: ask the master first, then create and watch the store file, then read the last values
    // that later change signals compare against.
    requestSystemDataWithRetry();
    watchStoreFile();
    readLastValues();
}

void UserSettingsService::requestSystemDataWithRetry()
{
    Refresh();
    QTimer::singleShot(kInitialSyncRetryMs, this, &UserSettingsService::InitialSyncRetry);
}

void UserSettingsService::watchStoreFile()
{
    // The file must exist before it can be watched.
    QSettings().setValue(QStringLiteral("initFile"), 1);
    syncStoreToFile();
    m_watcher.addPath(QSettings().fileName());
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &UserSettingsService::SettingFileWatchChange);
}

void UserSettingsService::Refresh()
{
    VantorBus::Get()->sendMsg(GetSystemDataMsg());
}

// Not before the first answer (the start-up retry asks until then), nor while
// the line is stopped or busy.
void UserSettingsService::refreshWhileIdle()
{
    const VantorBus* bus = VantorBus::Get();
    // unsentBytes() == 0 keeps periodic requests from piling up behind messages the bus has not
    // yet sent.
    if (m_initialSyncDone && !bus->isTransmitBlocked() && bus->unsentBytes() == 0)
        Refresh();
}

void UserSettingsService::InitialSyncRetry()
{
    if (m_initialSyncDone)
        return;
    qDebug() << "Hit UserSettingsService::InitialSyncRetry()!";
    requestSystemDataWithRetry();
}

void UserSettingsService::RxVantorBusMsg(const VantorBusMsg& msg)
{
    switch (msg.GetMsgType()) {
    case MsgGetSystemDataResp:
        // The answer is stored before the first-sync flag is set. Restarting the periodic timer
        // puts the next idle request a full interval after this answer.
        ProcessSystemDataResp(GetSystemDataMsgResp(msg));
        m_initialSyncDone = true;
        m_periodicRefresh.start();
        break;
    case MsgLoadUserSettingsResp:
    case MsgGetTxPowerModeResp:
        // Asks at once and arms the follow-up; a second reply within the interval restarts the
        // timer instead of adding a request.
        Refresh();
        m_followUpRefresh.start();
        break;
    default:
        break;
    }
}

void UserSettingsService::ProcessSystemDataResp(const GetSystemDataMsgResp& resp)
{
    const SystemDataBlock data = resp.systemData();
    m_pulseWidth.SyncWithMasterValue(data.haptic);
    storeVibrationFromMaster(data.haptic);
    m_headlight.SyncWithMasterValue(data.headlight);
    m_standbyTime.SyncWithMasterValue(data.standbyTime);
    m_autoPowerOff.SyncWithMasterValue(data.autoPowerOff);
    m_region.SyncWithMasterValue(data.region);
    m_volume.SyncWithMasterValue(data.volume);
    // The mute setting reads bit 7, so volume and flag are packed into one byte again before it
    // gets them.
    m_mute.SyncWithMasterValue(SystemDataBlock::packVolume(data.volume, data.mute));
    m_audioSource.SyncWithMasterValue(data.audioSource);
    m_brightness.SyncWithMasterValue(data.brightness);
    m_dspGainLevel.SyncWithMasterValue(data.dspGainLevel);
    m_freqMode.SyncWithMasterValue(data.freqMode);
    m_freqValue.SyncWithMasterValue(static_cast<unsigned int>(data.freqValue));
    m_powerLevel.SyncWithMasterValue(data.powerLevel);
    m_tripLevel.SyncWithMasterValue(data.tripLevel);
    m_txPowerMode.SyncWithMasterValue(data.txPowerMode);
    m_toneStyle.SyncWithMasterValue(data.toneStyle);
    m_operatingMode.SyncWithMasterValue(data.operatingMode);
    // Sent back only when it changed: the master is asked every few seconds.
    const eStartParameterUserSetting startup = data.startupParameter ? StartWithInternalProfile : StartWithLastSettings;
    if (!m_startup.Holds(startup))
        m_startup.Set(startup);

    // Values from the master raise only this signal: the "last" values are
    // refreshed here, so the file change that follows finds nothing new.
    if (m_txPowerMode.Get() != m_lastTxPowerMode)
        emit PowerModeSettingChanged();
    readLastValues();
}

// Sent back to the master only when it changed, like the start-up flag.
void UserSettingsService::storeVibrationFromMaster(quint8 masterPulse)
{
    HapticUserSetting haptic;
    const eHapticUserSetting mode = HapticUserSetting::ModeForMasterPulse(masterPulse, haptic.Get());
    // Holds is false when the key was never stored, so the first answer always writes the mode and
    // sends it.
    if (!haptic.Holds(mode))
        haptic.Set(mode);
}

void UserSettingsService::SettingFileWatchChange()
{
    // The store replaces its file on every write, which ends the watch.
    const QString storeFile = QSettings().fileName();
    // Re-added only when the path is off the watch list and the new file already exists.
    if (!m_watcher.files().contains(storeFile) && QFile::exists(storeFile))
        m_watcher.addPath(storeFile);

    emit UserSettingsChanged();
    // Volume and mute signals wait for the first answer and can be switched off. The last values
    // are still refreshed below, so changes made in the meantime are never signalled later.
    if (m_initialSyncDone && m_volumeMuteSignalsEnabled)
        emitVolumeMuteChanges();
    emitOtherChanges();
    readLastValues();
    syncStoreToFile();
}

void UserSettingsService::emitVolumeMuteChanges()
{
    if (m_mute.Get() != m_lastMute)
        emit MuteSettingChanged();
    if (m_volume.Get() != m_lastVolume)
        emit VolumeSettingChanged();
}

void UserSettingsService::emitOtherChanges()
{
    if (m_chartTime.Get() != m_lastChartTime)
        emit ChartSettingChanged();
    if (m_region.Get() != m_lastRegion)
        emit RegionSettingChanged();
    if (m_txPowerMode.Get() != m_lastTxPowerMode)
        emit PowerModeSettingChanged();
    if (m_headlight.Get() != m_lastHeadlight)
        emit HeadlightSettingChanged();
}

void UserSettingsService::readLastValues()
{
    m_lastMute = m_mute.Get();
    m_lastVolume = m_volume.Get();
    m_lastChartTime = m_chartTime.Get();
    m_lastRegion = m_region.Get();
    m_lastTxPowerMode = m_txPowerMode.Get();
    m_lastHeadlight = m_headlight.Get();
}

void UserSettingsService::syncStoreToFile()
{
    // Writes the store's pending changes to its file, then ::sync flushes the operating system's
    // buffers to storage.
    QSettings().sync();
    ::sync();
}

QString UserSettingsService::GetFilenameForInternalSet()
{
    return DevicePaths::settingsPath() + QStringLiteral("/QVX/qvx_internal.ini");
}

QString UserSettingsService::GetFilenameForExternalSet(eExternalUserSettingsSet set)
{
    // Example: set 3 gives qvx_vantor_3.ini directly after the card's root path, with no separator
    // added here.
    return SdCardMonitor::GetSdCardRootFolder() + QStringLiteral("qvx_vantor_%1.ini").arg(static_cast<int>(set));
}

bool UserSettingsService::ImportAllSettingsFromExternalFile(const QString& path)
{
    bool tooLarge = false;
    // Values arrive already checked. A refused or unreadable file imports nothing, yet it still
    // counts as success unless it was too large.
    const QMap<QString, qlonglong> values = ProfileImport::acceptedValues(path, &tooLarge);
    if (tooLarge) {
        qDebug() << "Profile refused, too large:" << path;
        return false;
    }
    // Written straight into the store, bypassing the settings' Set methods, so nothing is sent per
    // key; the master gets every value at once below.
    QSettings store;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        store.setValue(it.key(), it.value());
    // Built after the loop, so the block holds the imported values; keys the profile lacked keep
    // their stored values.
    VantorBus::Get()->sendMsg(SetSystemDataMsg());
    // The options and head follow the master's word again, whatever the profile said.
    VantorBus::Get()->sendMsg(GetSysInformationMsg());
    return true;
}

bool UserSettingsService::ImportSettingsFromExternalSet(eExternalUserSettingsSet set)
{
    // With no card ready, nothing is imported and true is still returned.
    return !m_card->IsCardReady() || ImportAllSettingsFromExternalFile(GetFilenameForExternalSet(set));
}

bool UserSettingsService::LoadFromInternalUserSettings()
{
    // The internal profile passes the same checks as a card profile. The master is told to load
    // its saved settings only when the import succeeded.
    if (!ImportAllSettingsFromExternalFile(GetFilenameForInternalSet()))
        return false;
    VantorBus::Get()->sendMsg(LoadUserSettingsMsg(LoadUserSettingsMsg::SavedInternalSettings));
    return true;
}

bool UserSettingsService::ExportAllSettingsToExternalFile(const QString& path)
{
    const QSettings store;
    // Every key of the store is copied, including keys an import would refuse; matching keys in
    // the file are overwritten.
    QSettings profile(path, QSettings::IniFormat);
    for (const QString& key : store.allKeys())
        profile.setValue(key, store.value(key));
    profile.sync();
    // Flushed at once: the card may be pulled as soon as the user is told the profile is saved.
    ::sync();
    if (profile.status() != QSettings::NoError) {
        qDebug() << "Error writing" << path;
        return false;
    }
    return true;
}

bool UserSettingsService::ExportCurrentSettingsToExternalSet(eExternalUserSettingsSet set)
{
    // Unlike the import, the export fails when no card is ready.
    return m_card->IsCardReady() && ExportAllSettingsToExternalFile(GetFilenameForExternalSet(set));
}

bool UserSettingsService::SaveToInternalUserSettings()
{
    if (!ExportAllSettingsToExternalFile(GetFilenameForInternalSet()))
        return false;
    VantorBus::Get()->sendMsg(SaveUserSettingsMsg());
    return true;
}

std::vector<eExternalUserSettingsSet> UserSettingsService::GetAvailableExternalUserSets() const
{
    std::vector<eExternalUserSettingsSet> sets;
    if (!m_card->IsCardReady())
        return sets;
    // Sets 1 to 6 are probed; a set counts as available when its file opens for reading, whatever
    // it holds.
    for (int n = ExternalUserSettingsSet1; n <= ExternalUserSettingsSet6; ++n) {
        const auto set = static_cast<eExternalUserSettingsSet>(n);
        QFile file(GetFilenameForExternalSet(set));
        if (file.open(QIODevice::ReadOnly))
            sets.push_back(set);
    }
    return sets;
}

void UserSettingsService::SetToDefaultUserSettings()
{
    // The master restores its factory values, and the settings this unit keeps itself are reset
    // here. The master's values reach the store through the refresh that its load reply triggers.
    VantorBus::Get()->sendMsg(LoadUserSettingsMsg(LoadUserSettingsMsg::FactoryDefaults));
    HapticUserSetting().SetDefault();
    HapticPulseSetting().SetDefault();
    ChartTimeUserSetting().SetDefault();
    PowerOnScreenSetting().SetDefault();
}
