#include "cpucurve.h"

#include <qwt_scale_map.h>

#include <QLineF>
#include <QPainter>
#include <QVector>

CpuCurve::CpuCurve(const QString& title)
    : QwtPlotCurve(title)
{ }

// Drawn as separate segments: the raster engine draws wide antialiased
// segments directly, where a wide polyline goes through the general stroker
// at several times the cost of the whole tick.
void CpuCurve::drawLines(
    QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap, const QRectF&, int from, int to) const
{
    if (to <= from)
        return;
    const auto mapped = [&](int i) {
        const QPointF sample = data()->sample(size_t(i));
        return QPointF(xMap.transform(sample.x()), yMap.transform(sample.y()));
    };
    QVector<QLineF> segments;
    segments.reserve(to - from);
    QPointF previous = mapped(from);
    for (int i = from + 1; i <= to; ++i) {
        const QPointF next = mapped(i);
        segments.append(QLineF(previous, next));
        previous = next;
    }
    painter->setPen(pen());
    painter->drawLines(segments);
}
