/*
 * Clears the hover flag in the caller's option, which stays cleared for the caller afterwards,
 * then draws the element with the button's style.
 */
#include "touchbuttonstyle.h"

#include <QStyleOptionButton>
#include <QStylePainter>

void TouchButtonStyle::drawWithoutHover(QWidget* button, QStyleOptionButton& option, QStyle::ControlElement element)
{
    option.state &= ~QStyle::State_MouseOver;
    QStylePainter painter(button);
    painter.drawControl(element, option);
}
