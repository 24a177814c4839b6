/*
 * Only names the store key and the default, speaker and headphones.
 */
#include "audiosourceusersetting.h"

AudioSourceUserSetting::AudioSourceUserSetting()
    : MasterOwnedSetting(QStringLiteral("userSettings/audioSource"), AudioSourceSpeakerAndHeadphones)
{ }
