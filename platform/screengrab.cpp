#include "screengrab.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

QPixmap ScreenGrab::wholeScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QPixmap();
    const QPixmap grabbed = screen->grabWindow(0);
    if (!grabbed.isNull())
        return grabbed;
    return composedFromWindows();
}

// The picture covers the screen as far as the windows reach: a screen without a
// display has no size of its own worth showing.
QPixmap ScreenGrab::composedFromWindows()
{
    QList<QWidget*> windows;
    QRect covered;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            windows.append(window);
            covered |= window->geometry();
        }
    }
    const QRect screenArea = QGuiApplication::primaryScreen()->geometry();
    const QRect area = QRect(screenArea.topLeft(), covered.bottomRight()) & screenArea;
    if (area.isEmpty())
        return QPixmap();
    QPixmap screen(area.size());
    screen.fill(Qt::black);
    QPainter painter(&screen);
    for (QWidget* window : windows)
        painter.drawPixmap(window->geometry().topLeft() - area.topLeft(), window->grab());
    return screen;
}
