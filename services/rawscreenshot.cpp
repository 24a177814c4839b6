/*
 * Captures the whole screen and keeps the latest grab in m_screen.
 */
#include "rawscreenshot.h"

#include "screengrab.h"

RawScreenShot::RawScreenShot(QWidget* parent)
    : QWidget(parent)
{ }

QPixmap RawScreenShot::GetScreenShot()
{
    m_screen = ScreenGrab::wholeScreen();
    return m_screen;
}
