#pragma once

#include <qwt_plot_curve.h>

// One trace of the chart recorder.
class CpuCurve : public QwtPlotCurve
{
public:
    explicit CpuCurve(const QString& title);

protected:
    void drawLines(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap, const QRectF& canvasRect,
        int from, int to) const override;
};
