#pragma once

#include <qwt_plot_canvas.h>

// The chart recorder's canvas. A new sample repaints only what lies inside
// the frame, so the frame is drawn only when a paint reaches it: drawing it
// clipped away cost as much as the rest of the tick.
class ChartCanvas : public QwtPlotCanvas
{
public:
    explicit ChartCanvas(QwtPlot* plot);

protected:
    void paintEvent(QPaintEvent* event) override;
    void drawBorder(QPainter* painter) override;

private:
    bool m_paintReachesFrame = true;
};
