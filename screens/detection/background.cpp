/*
 * A plot item drawn beneath the others at z 0 that turns each 10-unit step of the y scale into a
 * pixel band spanning the canvas.
 */
#include "background.h"

#include <qwt_scale_map.h>

#include <QPainter>

Background::Background()
{
    setZ(0.0);
}

int Background::rtti() const
{
    return QwtPlotItem::Rtti_PlotUserItem;
}

void Background::draw(QPainter* painter, const QwtScaleMap&, const QwtScaleMap& yMap, const QRectF& canvasRect) const
{
    QColor colour(Qt::white);
    for (int upper = 100; upper > 0; upper -= 10) {
        QRectF band = canvasRect;
        band.setTop(yMap.transform(upper));
        band.setBottom(yMap.transform(upper - 10));
        painter->fillRect(band, colour);
        colour = colour.darker(105);
    }
}
