#pragma once

#include <QStyle>

class QStyleOptionButton;
class QWidget;

// How the touch buttons draw themselves: as the style would, but a touched
// button never stays in its hover look.
class TouchButtonStyle
{
public:
    static void drawWithoutHover(QWidget* button, QStyleOptionButton& option, QStyle::ControlElement element);
};
