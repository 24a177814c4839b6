/*
 * A push button that stands in for a keypad key. Pressing it sends a key-press message on the bus,
 * and a 10 ms timer resends that message while the button is held. Releasing it stops the repeats
 * and sends a key-released message.
 */
#include "fauxkeypadbutton.h"

#include "vantorbus.h"

namespace {
constexpr int kRepeatMs = 10;
} // namespace

FauxKeypadButton::FauxKeypadButton(QWidget* parent)
    : FauxKeypadButton(SetKeyPressEventMsg::kKeyReleased, parent)
{ }

FauxKeypadButton::FauxKeypadButton(unsigned char keyCode, QWidget* parent)
    : HapticPushButton(parent)
    , m_pressMsg(keyCode)
    , m_releaseMsg(SetKeyPressEventMsg::kKeyReleased)
{
    connect(&m_repeatTimer, &QTimer::timeout, this, &FauxKeypadButton::KeyRepeatEvent);
    // The key starts sending once the event loop has run, when its owner has
    // finished building it.
    QTimer::singleShot(0, this, &FauxKeypadButton::ConnectPressedAndReleased);
}

void FauxKeypadButton::setKeyCode(unsigned char keyCode)
{
    // Only the press message changes; the release message stays fixed.
    m_pressMsg = SetKeyPressEventMsg(keyCode);
}

void FauxKeypadButton::ConnectPressedAndReleased()
{
    // UniqueConnection keeps a second call from wiring each slot twice.
    connect(this, &QPushButton::pressed, this, &FauxKeypadButton::KeyPressed, Qt::UniqueConnection);
    connect(this, &QPushButton::released, this, &FauxKeypadButton::KeyReleased, Qt::UniqueConnection);
}

void FauxKeypadButton::KeyPressed()
{
    // The repeat timer starts just before the first message, so the first repeat comes about 10 ms
    // later.
    m_repeatTimer.start(kRepeatMs);
    VantorBus::Get()->sendMsg(m_pressMsg);
}

void FauxKeypadButton::KeyRepeatEvent()
{
    VantorBus::Get()->sendMsg(m_pressMsg);
}

void FauxKeypadButton::KeyReleased()
{
    m_repeatTimer.stop();
    VantorBus::Get()->sendMsg(m_releaseMsg);
}
