#pragma once

#include <qwt_plot_item.h>

// The chart's banded background: ten bands of 10 percent, white at the top,
// each lower one a shade darker.
class Background : public QwtPlotItem
{
public:
    Background();

    int rtti() const override;
    void draw(
        QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap, const QRectF& canvasRect) const override;
};
