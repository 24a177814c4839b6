/*
 * Keeps the audio mode in the store, names it for display and turns it into the master's
 * operating-mode byte.
 */
#include "audiomodeusersetting.h"

#include "setoperatingmodemsg.h"
#include "vantorbus.h"

#include <QDebug>

AudioModeUserSetting::AudioModeUserSetting()
    : UserSettingInt(QStringLiteral("userSettings/audioMode"), AudioModeTone)
{ }

void AudioModeUserSetting::Set(eAudioModeUserSetting value)
{
    if (setReportingChange(value))
        VantorBus::Get()->sendMsg(SetOperatingModeMsg(GetValueMappedToMasterOpMode()));
}

QString AudioModeUserSetting::toString() const
{
    static const char* const kNames[] = {"Off", "Tone", "2nd AM", "2nd FM", "3rd AM", "3rd FM"};
    const int mode = Get();
    // The names are indexed by the enum value, so 2 gives "2nd AM"; a value outside 0 to 5 gets
    // the error text instead of reading past the array.
    if (mode < AudioModeOff || mode > AudioModeThirdFm)
        return QStringLiteral("unknown-error");
    return QString::fromLatin1(kNames[mode]);
}

quint8 AudioModeUserSetting::GetValueMappedToMasterOpMode() const
{
    const eAudioModeUserSetting mode = Get();
    if (mode == AudioModeOff)
        qDebug() << "TODO ERROR: TODO. What to do about Audio Mode Off!!";
    // Off and unknown values go out as tone, so the master always gets a code from 1 to 5.
    if (mode < AudioModeTone || mode > AudioModeThirdFm)
        return AudioModeTone;
    return static_cast<quint8>(mode);
}
