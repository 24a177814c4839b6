#pragma once

#include <QByteArray>

// The system-data block decoded: the master's whole set of user settings,
// sent with SetSystemDataMsg and received in GetSystemDataMsgResp. Where each
// value sits is in systemdatalayout.h.
struct SystemDataBlock
{
    static const int kSize;

    quint8 operatingMode = 0; // master operating-mode code
    quint8 freqMode = 0;
    quint8 powerLevel = 0;
    quint8 txPowerMode = 0;
    quint32 freqValue = 0; // hertz
    quint8 audioSource = 0;
    quint8 dspGainLevel = 0;
    quint8 volume = 0; // 0 to 127
    bool mute = false;
    quint8 tripLevel = 0;
    quint8 brightness = 0;
    quint8 headlight = 0;
    quint8 haptic = 0; // haptic code of the master
    quint8 standbyTime = 0;
    quint8 autoPowerOff = 0;
    quint8 toneStyle = 0;
    // Received only: the master owns its start-up flags and takes 0 from us.
    bool startupParameter = false;
    quint8 region = 0;

    // Starts with the "QVX0" signature; reserved bytes are 0.
    QByteArray toBytes() const;
    // The signature is not checked; missing bytes read 0.
    static SystemDataBlock fromBytes(const QByteArray& bytes);

    // Volume in bits 0 to 6, mute in bit 7; the volume is kept to 0..127 so
    // that it can never flip the mute bit.
    static quint8 packVolume(int volume, bool mute);
};
