#pragma once

#include <QObject>

// Runs the grip's vibration motor (driven by the keypad controller) once per
// touch, when the user has enabled vibration on touches.
class HapticService : public QObject
{
    Q_OBJECT
public:
    static HapticService* Get();

    void OneShotVibrate(unsigned char n);
    void OneShotVibrateIfEnabled(unsigned char n);

private:
    HapticService() = default;
};
