#pragma once

#include <QMainWindow>

// An empty main window that closes itself half a second after it is made:
// shown over the whole screen, it makes the display redraw everything.
class RefreshWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit RefreshWindow(QWidget* parent = nullptr);
};
