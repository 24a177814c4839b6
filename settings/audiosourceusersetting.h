#pragma once

#include "masterownedsetting.h"
#include "setaudiooutputmsg.h"

enum eAudioSource : int {
    AudioSourceHeadphones = 0,
    AudioSourceSpeakerAndHeadphones = 1,
};

// Where the detector's audio is played. Owned by the master: every Set is sent to it.
class AudioSourceUserSetting : public MasterOwnedSetting<eAudioSource, SetAudioOutputMsg>
{
public:
    AudioSourceUserSetting();
};
