// Redraws the whole screen: a blank, frameless, full-screen window that is
// gone again after half a second.
#include "refreshwindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    RefreshWindow window;
    window.setContextMenuPolicy(Qt::NoContextMenu);
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.showFullScreen();
    window.setVisible(true);
    return application.exec();
}
