#pragma once

#include <QPixmap>

// A picture of the whole screen as the user sees it.
class ScreenGrab
{
public:
    // The display's own grab where the platform has one; otherwise (the
    // offscreen platform of a host build) the visible top-level windows drawn
    // at their places on black. Null when nothing is on the screen.
    static QPixmap wholeScreen();

private:
    static QPixmap composedFromWindows();
};
