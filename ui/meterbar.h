#pragma once

#include <QPixmap>
#include <QPoint>
#include <QString>

class QPainter;

// One bar of a meter, built from its artwork "<name>_bar_bottom.png",
// "<name>_bar_fill.png" and "<name>_bar_top.png": the bottom at the foot, a
// fill strip every two rows above it up to the height, and the top once the
// bar is full.
class MeterBar
{
public:
    MeterBar(const QString& name, const QPoint& bottom);

    void draw(QPainter& painter, int height) const;

private:
    const QPoint m_bottom;
    const QPixmap m_bottomImage;
    const QPixmap m_fillImage;
    const QPixmap m_topImage;
};
