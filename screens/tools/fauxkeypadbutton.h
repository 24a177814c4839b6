#pragma once

#include "hapticpushbutton.h"
#include "setkeypresseventmsg.h"

#include <QTimer>

// An on-screen key of the instrument's keypad: sends the master its key code
// when pressed and every 10 ms while held, and code 0 when released.
class FauxKeypadButton : public HapticPushButton
{
    Q_OBJECT
public:
    // One bit per key of the instrument's keypad.
    enum KeyCode : unsigned char {
        KeyUp = 0x01,
        KeyDown = 0x02,
        KeyLeft = 0x04,
        KeyRight = 0x08,
        KeyAudio = 0x10,
        KeySet = 0x20,
        KeyMenu = 0x40,
        KeyPower = 0x80,
    };

    explicit FauxKeypadButton(QWidget* parent = nullptr);
    FauxKeypadButton(unsigned char keyCode, QWidget* parent = nullptr);

    // For keys built by a form, which cannot pass the code to the constructor.
    void setKeyCode(unsigned char keyCode);

public slots:
    void ConnectPressedAndReleased();
    void KeyPressed();
    void KeyReleased();
    void KeyRepeatEvent();

private:
    SetKeyPressEventMsg m_pressMsg;
    const SetKeyPressEventMsg m_releaseMsg;
    QTimer m_repeatTimer;
};
