/*
 * Two-group audio sub-screen: how targets sound and where the audio plays. RefreshUi checks the
 * stored choices, then shows or hides the four RX listening modes according to the
 * HarmonicAudioModes admin bit. Without that bit, Tone is checked and also stored, so a listening
 * mode cannot stay in force. RefreshUi runs again on every region change.
 */
#include "setupaudiomodessubscreen.h"

#include "adminoptionssettings.h"
#include "audiomodeusersetting.h"
#include "audiosourceusersetting.h"
#include "usersettingsservice.h"

#include <QRadioButton>

namespace {
// Group indices, in the order the groups are passed to the base constructor.
enum { TypeGroup, SourceGroup };
// These names repeat the object names of the four RX buttons in the Type group; renaming one there
// means renaming it here too.
const char* const kListeningButtons[]
    = {"audioListen2ndHarmonicAM", "audioListen2ndHarmonicFM", "audioListen3rdHarmonicAM", "audioListen3rdHarmonicFM"};
} // namespace

SetupAudioModesSubScreen::SetupAudioModesSubScreen(QWidget* parent)
    : ChoiceSettingSubscreen("Audio Mode",
        {
            settingGroup<AudioModeUserSetting>("Type",
                {
                    {"audioToneButton", "Tone", AudioModeTone},
                    {"audioListen2ndHarmonicAM", "RX2 - AM", AudioModeSecondAm},
                    {"audioListen2ndHarmonicFM", "RX2 - FM", AudioModeSecondFm},
                    {"audioListen3rdHarmonicAM", "RX3 - AM", AudioModeThirdAm},
                    {"audioListen3rdHarmonicFM", "RX3 - FM", AudioModeThirdFm},
                },
                AudioModeTone, AudioModeOff),
            settingGroup<AudioSourceUserSetting>("Source",
                {
                    {"btnHpOnly", "HP Only", AudioSourceHeadphones},
                    {"btnSpeaker", "Speaker/HP", AudioSourceSpeakerAndHeadphones},
                },
                kNoChoice),
        },
        parent)
{
    connect(UserSettingsService::Get(), &UserSettingsService::RegionSettingChanged, this,
        &SetupAudioModesSubScreen::RefreshUi);
}

void SetupAudioModesSubScreen::RefreshUi()
{
    checkStoredChoice(TypeGroup);
    const bool listening = AdminOptionsSettings().Get() & AdminOptionsSettings::HarmonicAudioModes;
    offerListeningModes(listening);
    if (!listening) {
        checkChoice(TypeGroup, AudioModeTone);
        AudioModeUserSetting().Set(AudioModeTone);
    }
    checkStoredChoice(SourceGroup);
}

void SetupAudioModesSubScreen::offerListeningModes(bool offered)
{
    for (const char* name : kListeningButtons) {
        // Each name is looked up among the sub-screen's choice buttons; enabled state and
        // visibility change together.
        QRadioButton* button = choiceButton(name);
        button->setEnabled(offered);
        button->setVisible(offered);
    }
}
