#pragma once

#include "audiosourceusersetting.h"
#include "autopoweroffusersetting.h"
#include "brightnessusersetting.h"
#include "charttimeusersetting.h"
#include "dspgainlevelusersetting.h"
#include "freqmodeusersetting.h"
#include "freqvalueusersetting.h"
#include "hapticpulsesetting.h"
#include "headlightusersetting.h"
#include "muteusersetting.h"
#include "operatingmodeusersetting.h"
#include "powerlevelusersetting.h"
#include "regionusersetting.h"
#include "standbytimeusersetting.h"
#include "startupparameterssetting.h"
#include "tonestyleusersetting.h"
#include "triplevelusersetting.h"
#include "txpowermodeusersetting.h"
#include "volumeusersetting.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <vector>

class GetSystemDataMsgResp;
class SdCardMonitor;
class VantorBusMsg;

// The SD-card profiles.
enum eExternalUserSettingsSet : int {
    ExternalUserSettingsSet1 = 1,
    ExternalUserSettingsSet2,
    ExternalUserSettingsSet3,
    ExternalUserSettingsSet4,
    ExternalUserSettingsSet5,
    ExternalUserSettingsSet6,
};

// Keeps the settings store in step with the master, which owns nearly every
// setting: fetches its system data at start-up (until it answers), after
// every change it reports (and once more a second later) and every few
// seconds while the master says nothing, turns each change of the store's file into
// signals, and saves and loads the settings profiles.
class UserSettingsService : public QObject
{
    Q_OBJECT
public:
    static UserSettingsService* Get();

    explicit UserSettingsService(SdCardMonitor* card, QObject* parent = nullptr);

    void Refresh();

    static QString GetFilenameForInternalSet();
    static QString GetFilenameForExternalSet(eExternalUserSettingsSet set);

    // Every key but those the master grants this unit; then the master gets
    // the loaded values and is asked again for its system information.
    // Only the user settings this unit knows come in, each within its range;
    // false for a file too large to be a profile, which changes nothing.
    bool ImportAllSettingsFromExternalFile(const QString& path);
    bool ImportSettingsFromExternalSet(eExternalUserSettingsSet set);
    bool LoadFromInternalUserSettings();
    // Each returns false when the profile file could not be written (or
    // there is no card); the file systems are flushed once it is written. The
    // master saves its own copy only once the internal profile is written.
    bool ExportAllSettingsToExternalFile(const QString& path);
    bool ExportCurrentSettingsToExternalSet(eExternalUserSettingsSet set);
    bool SaveToInternalUserSettings();
    std::vector<eExternalUserSettingsSet> GetAvailableExternalUserSets() const;

    // Factory defaults: the master restores its own; ours are restored here.
    void SetToDefaultUserSettings();

    void ProcessSystemDataResp(const GetSystemDataMsgResp& resp);

    // Cleared while the volume and mute are being edited on their own screen.
    void SetVolumeMuteSignalsEnabled(bool enabled) { m_volumeMuteSignalsEnabled = enabled; }

signals:
    void UserSettingsChanged();
    void VolumeSettingChanged();
    void MuteSettingChanged();
    void ChartSettingChanged();
    void RegionSettingChanged();
    void PowerModeSettingChanged();
    void HeadlightSettingChanged();

public slots:
    void RxVantorBusMsg(const VantorBusMsg& msg);
    void SettingFileWatchChange();
    void InitialSyncRetry();

private:
    void requestSystemDataWithRetry();
    void refreshWhileIdle();
    void watchStoreFile();
    void storeVibrationFromMaster(quint8 masterPulse);
    void readLastValues();
    void emitVolumeMuteChanges();
    void emitOtherChanges();
    static void syncStoreToFile();

    SdCardMonitor* m_card;
    QFileSystemWatcher m_watcher;
    QTimer m_followUpRefresh;
    QTimer m_periodicRefresh;
    HeadlightUserSetting m_headlight;
    StandbyTimeUserSetting m_standbyTime;
    AutoPowerOffUserSetting m_autoPowerOff;
    RegionUserSetting m_region;
    VolumeUserSetting m_volume;
    MuteUserSetting m_mute;
    AudioSourceUserSetting m_audioSource;
    BrightnessUserSetting m_brightness;
    DspGainLevelUserSetting m_dspGainLevel;
    FreqModeUserSetting m_freqMode;
    FreqValueUserSetting m_freqValue;
    PowerLevelUserSetting m_powerLevel;
    TripLevelUserSetting m_tripLevel;
    TxPowerModeUserSetting m_txPowerMode;
    ChartTimeUserSetting m_chartTime;
    ToneStyleUserSetting m_toneStyle;
    OperatingModeUserSetting m_operatingMode;
    HapticPulseSetting m_pulseWidth;
    StartupParametersSetting m_startup;
    bool m_initialSyncDone = false;
    int m_lastMute = 0;
    quint8 m_lastVolume = 255;
    bool m_volumeMuteSignalsEnabled = true;
    int m_lastChartTime = 0;
    int m_lastRegion = 0;
    int m_lastTxPowerMode = 0;
    int m_lastHeadlight = 0;
};
