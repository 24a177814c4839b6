/*
 * Radio button that asks HapticService for one vibration of m_vibrateMsec on each pressed signal,
 * connected one event-loop turn after construction, and paints through TouchButtonStyle without
 * hover.
 */
#include "hapticradiobutton.h"

#include "hapticservice.h"
#include "touchbuttonstyle.h"

#include <QStyleOptionButton>
#include <QTimer>

HapticRadioButton::HapticRadioButton(QWidget* parent)
    : QRadioButton(parent)
{
    initialise();
}

HapticRadioButton::HapticRadioButton(const QString& text, QWidget* parent)
    : QRadioButton(text, parent)
{
    initialise();
}

// Connected from the event loop, once a derived class is fully built too.
void HapticRadioButton::initialise()
{
    QTimer::singleShot(0, this, &HapticRadioButton::ConnectWithBaseSignal);
}

void HapticRadioButton::ConnectWithBaseSignal()
{
    // Unique, so a second call adds no second vibration.
    connect(this, &QRadioButton::pressed, this, &HapticRadioButton::VibrateOnClick, Qt::UniqueConnection);
}

void HapticRadioButton::VibrateOnClick()
{
    // Unlike the push button, there is no repeat counter here: every pressed signal vibrates.
    HapticService::Get()->OneShotVibrateIfEnabled(m_vibrateMsec);
}

void HapticRadioButton::paintEvent(QPaintEvent*)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    TouchButtonStyle::drawWithoutHover(this, option, QStyle::CE_RadioButton);
}
