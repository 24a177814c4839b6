#pragma once

#include <QPixmap>
#include <QWidget>

// Grabs the whole screen; never shown itself.
class RawScreenShot : public QWidget
{
    Q_OBJECT
public:
    explicit RawScreenShot(QWidget* parent = nullptr);

    QPixmap GetScreenShot();

private:
    QPixmap m_screen;
};
