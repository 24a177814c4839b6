#include "scrollingtraces.h"

#include <qwt_plot_curve.h>
#include <qwt_scale_map.h>

#include <QLineF>
#include <QPainter>
#include <QVector>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {
// How far a 2-pixel pen with square caps reaches beyond a segment's end
// points: the corner of the cap, at the square root of 2, in pixels.
constexpr double kPenReach = 1.5;
// Pixels kept around the canvas, so that no segment is ever cut at the
// image's edge: the raster engine moves the end points of a segment it cuts,
// and the ink of the moved segment would scroll into view.
constexpr int kHidden = 4;
// Samples kept after they fall off a trace. They lie beyond the right edge;
// a sample forgotten later must be so far out that its ink is not in view.
constexpr size_t kKept = 12;

// Where time 0 lies, in pixels from the left end of the map: it grows by a
// fraction of a pixel per sample.
double scrollOrigin(const QwtScaleMap& xMap)
{
    return (0.0 - xMap.s1()) * (xMap.p2() - xMap.p1()) / (xMap.s2() - xMap.s1());
}

QPointF imageOrigin(const QRectF& canvasRect)
{
    return canvasRect.topLeft() - QPointF(kHidden, kHidden);
}

// Moves the lines [top, bottom] of image right by pixels; the columns left
// behind are cleared to transparent.
void scrollRight(QImage& image, int pixels, int top, int bottom)
{
    if (pixels <= 0)
        return;
    const int width = image.width();
    pixels = std::min(pixels, width);
    top = std::max(top, 0);
    bottom = std::min(bottom, image.height() - 1);
    uchar* bits = image.bits();
    for (int y = top; y <= bottom; ++y) {
        auto* line = reinterpret_cast<quint32*>(bits + qsizetype(y) * image.bytesPerLine());
        std::memmove(line + pixels, line, size_t(width - pixels) * sizeof(quint32));
        std::fill(line, line + pixels, 0u);
    }
}
} // namespace

ScrollingTraces::ScrollingTraces(const QwtPlotItem* background, std::vector<const QwtPlotCurve*> traces)
    : m_background(background)
    , m_traces(std::move(traces))
    , m_layers(m_traces.size())
{ }

void ScrollingTraces::invalidate()
{
    m_valid = false;
}

bool ScrollingTraces::holds(const QwtPlotItem* item) const
{
    return item == m_background || std::find(m_traces.begin(), m_traces.end(), item) != m_traces.end();
}

bool ScrollingTraces::Look::operator==(const Look& other) const
{
    return size == other.size && samplePitch == other.samplePitch && yTop == other.yTop && yBottom == other.yBottom
        && canvasBrush == other.canvasBrush && traces == other.traces;
}

QwtScaleMap ScrollingTraces::wholePixelScroll(const QwtScaleMap& xMap)
{
    const double origin = scrollOrigin(xMap);
    const double fraction = origin - std::floor(origin);
    QwtScaleMap map = xMap;
    map.setPaintInterval(xMap.p1() - fraction, xMap.p2() - fraction);
    return map;
}

void ScrollingTraces::drawItem(QPainter* painter, const QwtPlotItem* item, const QwtScaleMap& xMap,
    const QwtScaleMap& yMap, const QRectF& canvasRect)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, item->testRenderHint(QwtPlotItem::RenderAntialiased));
    item->draw(painter, xMap, yMap, canvasRect);
    painter->restore();
}

ScrollingTraces::Look ScrollingTraces::lookOf(
    const QRectF& canvasRect, const QwtScaleMap& xMap, const QwtScaleMap& yMap, const QBrush& canvasBrush) const
{
    Look look;
    look.samplePitch = (xMap.p2() - xMap.p1()) / (xMap.s2() - xMap.s1());
    // On the right, room for the kept samples and their ink.
    const int right = int(std::ceil(double(kKept) * std::abs(look.samplePitch) + kPenReach)) + 1;
    look.size = canvasRect.toRect().size() + QSize(kHidden + std::max(right, kHidden), 2 * kHidden);
    look.yTop = yMap.transform(yMap.s2());
    look.yBottom = yMap.transform(yMap.s1());
    look.canvasBrush = canvasBrush;
    for (const QwtPlotCurve* trace : m_traces)
        look.traces.emplace_back(trace->isVisible(), trace->pen());
    return look;
}

void ScrollingTraces::draw(QPainter* painter, const QRectF& canvasRect, const QwtScaleMap& xMap,
    const QwtScaleMap& yMap, const QBrush& canvasBrush)
{
    Look look = lookOf(canvasRect, xMap, yMap, canvasBrush);
    const double newest = xMap.s1();
    const double scrolled = std::floor(scrollOrigin(xMap));
    const double newSamples = newest - m_newest;
    const double pixels = scrolled - m_scrolled;
    const bool kept = keepFallenSamples(canvasRect, xMap);

    const bool scrollable
        = m_valid && kept && look == m_look && newSamples >= 0 && pixels >= 0 && pixels < look.size.width() / 2;
    m_look = std::move(look);
    m_newest = newest;
    m_scrolled = scrolled;
    if (!scrollable) {
        redrawAll(canvasRect, xMap, yMap);
    } else if (newSamples > 0) {
        scrollRight(m_image, int(pixels), 0, m_image.height() - 1);
        for (Layer& layer : m_layers)
            scrollRight(layer.image, int(pixels), layer.inkTop, layer.inkBottom);
        addNewestSegments(int(newSamples), canvasRect, xMap, yMap);
    }
    rememberOldestSamples();
    painter->drawImage(canvasRect.topLeft(), m_image, QRectF(QPointF(kHidden, kHidden), canvasRect.size()));
}

bool ScrollingTraces::keepFallenSamples(const QRectF& canvasRect, const QwtScaleMap& xMap)
{
    bool kept = true;
    for (size_t t = 0; t < m_traces.size(); ++t) {
        Layer& layer = m_layers[t];
        const QwtPlotCurve* trace = m_traces[t];
        std::vector<QPointF> fallen;
        if (trace->dataSize() > 0) {
            const double oldest = trace->sample(int(trace->dataSize()) - 1).x();
            for (const QPointF& sample : layer.oldest) {
                if (sample.x() < oldest)
                    fallen.push_back(sample);
            }
            fallen.insert(fallen.end(), layer.fallen.begin(), layer.fallen.end());
            // One sample a step, right after the trace's oldest: otherwise
            // some fell off while nothing was drawn.
            for (size_t i = 0; i < fallen.size(); ++i) {
                if (fallen[i].x() != oldest - 1.0 - double(i)) {
                    fallen.clear();
                    kept = false;
                }
            }
        }
        if (fallen.size() > kKept) {
            const double inkFrom = xMap.transform(fallen[kKept - 1].x()) - kPenReach;
            kept = kept && inkFrom >= canvasRect.right();
            fallen.resize(kKept);
        }
        layer.fallen = std::move(fallen);
    }
    return kept;
}

void ScrollingTraces::rememberOldestSamples()
{
    for (size_t t = 0; t < m_traces.size(); ++t) {
        const int size = int(m_traces[t]->dataSize());
        std::vector<QPointF>& oldest = m_layers[t].oldest;
        oldest.clear();
        for (int i = std::max(0, size - int(kKept)); i < size; ++i)
            oldest.push_back(m_traces[t]->sample(i));
    }
}

void ScrollingTraces::redrawAll(const QRectF& canvasRect, const QwtScaleMap& xMap, const QwtScaleMap& yMap)
{
    if (m_image.size() != m_look.size) {
        m_image = QImage(m_look.size, QImage::Format_ARGB32_Premultiplied);
        for (Layer& layer : m_layers)
            layer.image = QImage(m_look.size, QImage::Format_ARGB32_Premultiplied);
    }
    m_valid = true;
    for (size_t t = 0; t < m_layers.size(); ++t) {
        m_layers[t].image.fill(Qt::transparent);
        m_layers[t].inkTop = m_look.size.height();
        m_layers[t].inkBottom = -1;
        if (m_traces[t]->isVisible())
            drawSegments(t, 0, INT_MAX, canvasRect, xMap, yMap);
    }
    compose(0, m_image.width(), canvasRect, xMap, yMap);
}

void ScrollingTraces::addNewestSegments(
    int samples, const QRectF& canvasRect, const QwtScaleMap& xMap, const QwtScaleMap& yMap)
{
    for (size_t t = 0; t < m_layers.size(); ++t) {
        if (m_traces[t]->isVisible())
            drawSegments(t, 0, samples, canvasRect, xMap, yMap);
    }
    // From the left edge past the segment that joins the new samples to the
    // ones already drawn.
    const double joint = xMap.transform(xMap.s1() - samples) - imageOrigin(canvasRect).x();
    compose(0, int(std::floor(joint + kPenReach)) + 1, canvasRect, xMap, yMap);
}

void ScrollingTraces::drawSegments(
    size_t t, int from, int to, const QRectF& canvasRect, const QwtScaleMap& xMap, const QwtScaleMap& yMap)
{
    const QwtPlotCurve* trace = m_traces[t];
    const std::vector<QPointF>& fallen = m_layers[t].fallen;
    const int size = int(trace->dataSize());
    to = std::min(to, size + int(fallen.size()) - 1);
    if (from >= to)
        return;
    const auto point = [&](int i) {
        const QPointF sample = i < size ? trace->sample(i) : fallen[size_t(i - size)];
        return QPointF(xMap.transform(sample.x()), yMap.transform(sample.y()));
    };
    QVector<QLineF> segments;
    segments.reserve(to - from);
    QPointF older = point(to);
    double highest = older.y();
    double lowest = older.y();
    for (int i = to - 1; i >= from; --i) {
        const QPointF newer = point(i);
        segments.append(QLineF(newer, older));
        highest = std::min(highest, newer.y());
        lowest = std::max(lowest, newer.y());
        older = newer;
    }
    // The lines that hold ink are the only ones that need scrolling.
    Layer& layer = m_layers[t];
    const double top = imageOrigin(canvasRect).y();
    layer.inkTop = std::min(layer.inkTop, int(std::floor(highest - kPenReach - top)));
    layer.inkBottom = std::max(layer.inkBottom, int(std::ceil(lowest + kPenReach - top)));
    // Separate segments: the raster engine draws wide antialiased segments
    // directly, where a wide polyline goes through the general stroker.
    QPainter painter(&layer.image);
    painter.translate(-imageOrigin(canvasRect));
    painter.setRenderHint(QPainter::Antialiasing, trace->testRenderHint(QwtPlotItem::RenderAntialiased));
    painter.setPen(trace->pen());
    painter.drawLines(segments);
}

void ScrollingTraces::compose(
    int left, int right, const QRectF& canvasRect, const QwtScaleMap& xMap, const QwtScaleMap& yMap)
{
    left = std::max(left, 0);
    right = std::min(right, m_image.width());
    if (left >= right)
        return;
    const QRect columns(left, 0, right - left, m_image.height());
    QPainter painter(&m_image);
    painter.setClipRect(columns);
    painter.fillRect(columns, m_look.canvasBrush);
    // The background spans the whole image, so that it is the same in every
    // column that scrolls into view.
    const QPointF origin = imageOrigin(canvasRect);
    painter.translate(-origin);
    drawItem(&painter, m_background, xMap, yMap, QRectF(origin, QSizeF(m_image.size())));
    painter.resetTransform();
    for (size_t t = 0; t < m_layers.size(); ++t) {
        if (m_traces[t]->isVisible())
            painter.drawImage(columns.topLeft(), m_layers[t].image, columns);
    }
}
