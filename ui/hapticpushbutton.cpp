/*
 * Push button that asks HapticService for one vibration of m_vibrateMsec on each pressed signal,
 * and paints through TouchButtonStyle without hover. Every constructor defers the connection by
 * one event-loop turn, and Qt::UniqueConnection keeps repeated calls from doubling it. Presses are
 * counted so that auto-repeat can be thinned, and a mouse release resets the count.
 */
#include "hapticpushbutton.h"

#include "hapticservice.h"
#include "touchbuttonstyle.h"

#include <QStyleOptionButton>
#include <QTimer>

HapticPushButton::HapticPushButton(QWidget* parent)
    : QPushButton(parent)
{
    initialise();
}

HapticPushButton::HapticPushButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    initialise();
}

HapticPushButton::HapticPushButton(const QIcon& icon, const QString& text, QWidget* parent)
    : QPushButton(icon, text, parent)
{
    initialise();
}

// Connected from the event loop, once a derived class is fully built too.
void HapticPushButton::initialise()
{
    QTimer::singleShot(0, this, &HapticPushButton::ConnectWithBaseSignal);
}

void HapticPushButton::ConnectWithBaseSignal()
{
    // The motor runs as the finger touches, not when it lets go.
    connect(this, &QPushButton::pressed, this, &HapticPushButton::VibrateOnClick, Qt::UniqueConnection);
}

void HapticPushButton::setVibrateModuloWhenAutoRepeat(unsigned int modulo)
{
    m_moduloWhenAutoRepeat = modulo;
}

void HapticPushButton::VibrateOnClick()
{
    // The count starts at 0, so the first press after a mouse release vibrates. With modulo 3 and
    // auto-repeat on, counts 0, 3 and 6 vibrate, while 1, 2, 4 and 5 do not.
    const bool skip = autoRepeat() && m_moduloWhenAutoRepeat != 0 && m_pressCount % m_moduloWhenAutoRepeat != 0;
    if (!skip)
        HapticService::Get()->OneShotVibrateIfEnabled(m_vibrateMsec);
    ++m_pressCount;
}

void HapticPushButton::ResetModuloCount()
{
    m_pressCount = 0;
}

void HapticPushButton::mouseReleaseEvent(QMouseEvent* event)
{
    QPushButton::mouseReleaseEvent(event);
    ResetModuloCount();
}

void HapticPushButton::paintEvent(QPaintEvent*)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    TouchButtonStyle::drawWithoutHover(this, option, QStyle::CE_PushButton);
}
