/*
 * Decides which keys and values of an INI profile may enter the settings store. acceptedValues
 * checks the file's size and kind, reads every key and passes each through accepts. accepts looks
 * the key up in a fixed table of inclusive ranges and parses the text as a whole number. Only keys
 * in the table, with numbers inside their range, are returned.
 */
#include "profileimport.h"

#include "audiomodeusersetting.h"
#include "audiosourceusersetting.h"
#include "autopoweroffusersetting.h"
#include "brightnessusersetting.h"
#include "charttimeusersetting.h"
#include "dspgainlevelusersetting.h"
#include "freqmodeusersetting.h"
#include "freqvalueusersetting.h"
#include "hapticpulsesetting.h"
#include "hapticusersetting.h"
#include "headlightusersetting.h"
#include "muteusersetting.h"
#include "operatingmodeusersetting.h"
#include "powerlevelusersetting.h"
#include "poweronscreensetting.h"
#include "regionusersetting.h"
#include "standbytimeusersetting.h"
#include "startupparameterssetting.h"
#include "tonestyleusersetting.h"
#include "triplevelusersetting.h"
#include "txpowermodeusersetting.h"
#include "volumeusersetting.h"

#include <QFileInfo>
#include <QSettings>

#include <limits>

namespace {
// Inclusive bounds, 64-bit so that the frequency's signed minimum and unsigned maximum both fit.
struct Range
{
    qlonglong low;
    qlonglong high;
};

// The importable settings and their ranges. The operating mode and the region
// are the master's codes (one byte each); the frequency is kept signed in the
// store, as it always has been, and read back either way.
const QMap<QString, Range>& ranges()
{
    // Built once, on the first call. Each key comes from a temporary setting object, so the table
    // uses the settings' own keys. The frequency spans both 32-bit forms, from -2147483648 to
    // 4294967295.
    static const QMap<QString, Range> table {
        {AudioModeUserSetting().key(), {AudioModeOff, AudioModeThirdFm}},
        {AudioSourceUserSetting().key(), {AudioSourceHeadphones, AudioSourceSpeakerAndHeadphones}},
        {AutoPowerOffUserSetting().key(), {AutoPowerOffDisabled, AutoPowerOff30Min}},
        {BrightnessUserSetting().key(), {BrightnessDim, BrightnessHigh}},
        {ChartTimeUserSetting().key(), {ChartTime10s, ChartTime1min}},
        {DspGainLevelUserSetting().key(), {DspGainLow, DspGainHigh}},
        {FreqModeUserSetting().key(), {FreqModeManual, FreqModeHop}},
        {FreqValueUserSetting().key(), {std::numeric_limits<qint32>::min(), std::numeric_limits<quint32>::max()}},
        {HapticPulseSetting().key(), {PulseWidthNone, PulseWidthLong}},
        {HapticUserSetting().key(), {HapticOff, HapticOnBoth}},
        {HeadlightUserSetting().key(), {HeadlightOff, HeadlightOn}},
        {MuteUserSetting().key(), {MuteOff, MuteOn}},
        {OperatingModeUserSetting().key(), {0, 255}},
        {PowerLevelUserSetting().key(), {0, PowerLevelUserSetting::kMaxLevel}},
        {PowerOnScreenSetting().key(), {PowerOnScreenBarGraph, PowerOnScreenSpectrum}},
        {RegionUserSetting().key(), {0, 255}},
        {StandbyTimeUserSetting().key(), {StandbyDisabled, Standby5Min}},
        {StartupParametersSetting().key(), {StartWithLastSettings, StartWithInternalProfile}},
        {ToneStyleUserSetting().key(), {ToneSecondOnly, ToneBothDifferentTones}},
        {TripLevelUserSetting().key(), {0, TripLevelUserSetting::kMaxLevel}},
        {TxPowerModeUserSetting().key(), {TxPowerModeManual, TxPowerModeAuto}},
        {VolumeUserSetting().key(), {0, VolumeUserSetting::kMaxVolume}},
    };
    return table;
}
} // namespace

bool ProfileImport::accepts(const QString& key, const QString& value, qlonglong* number)
{
    const auto range = ranges().constFind(key);
    // The number is parsed even for an unknown key. Spaces around the text are ignored, so " 12 "
    // reads as 12, while "12a" fails the parse.
    bool isNumber = false;
    *number = value.trimmed().toLongLong(&isNumber);
    // A profile saved while the master scanned holds the scan: recalled, it
    // would start a scan outside the scan screen and the results would stop.
    // The master keeps the mode it has.
    if (key == OperatingModeUserSetting().key() && *number == OperatingModeAmbient)
        return false;
    // Example: the volume key with "7" passes when 7 lies within 0 to kMaxVolume. A key missing
    // from the table, such as the model's, is refused whatever its text.
    return range != ranges().constEnd() && isNumber && *number >= range->low && *number <= range->high;
}

QMap<QString, qlonglong> ProfileImport::acceptedValues(const QString& path, bool* tooLarge)
{
    // The size is read before the kind is checked; a missing file has size 0, so it is never
    // reported as too large.
    const QFileInfo file(path);
    *tooLarge = file.size() > kMaxProfileSize;
    QMap<QString, qlonglong> values;
    // Only a regular file that is not a symbolic link is read; otherwise the result is empty and
    // tooLarge stays false.
    if (*tooLarge || !file.isFile() || file.isSymLink())
        return values;
    const QSettings profile(path, QSettings::IniFormat);
    // Keys come with their group prefix, as in userSettings/volume, which is the form the table's
    // keys use.
    for (const QString& key : profile.allKeys()) {
        qlonglong number = 0;
        if (accepts(key, profile.value(key).toString(), &number))
            values.insert(key, number);
    }
    return values;
}
