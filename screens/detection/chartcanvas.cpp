/*
 * Skips drawing the canvas frame on paints that stay inside the contents rectangle, as the chart's
 * per-sample repaints do.
 */
#include "chartcanvas.h"

#include <QPaintEvent>

ChartCanvas::ChartCanvas(QwtPlot* plot)
    : QwtPlotCanvas(plot)
{ }

void ChartCanvas::paintEvent(QPaintEvent* event)
{
    m_paintReachesFrame = !contentsRect().contains(event->rect());
    QwtPlotCanvas::paintEvent(event);
}

void ChartCanvas::drawBorder(QPainter* painter)
{
    if (m_paintReachesFrame)
        QwtPlotCanvas::drawBorder(painter);
}
