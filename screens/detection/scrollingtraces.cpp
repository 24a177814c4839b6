#include "scrollingtraces.h"

#include <qwt_plot_curve.h>
#include <qwt_scale_map.h>

#include <QPainter>

#include <algorithm>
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

// Where time 0 lies, in pixels from the left end of the map: it grows by a
// fraction of a pixel per sample.
double scrollOrigin(const QwtScaleMap& xMap)
{
    return (0.0 - xMap.s1()) * (xMap.p2() - xMap.p1()) / (xMap.s2() - xMap.s1());
}
} // namespace

ScrollingTraces::ScrollingTraces(const QwtPlotItem* background, std::vector<const QwtPlotCurve*> traces)
    : m_background(background)
    , m_traces(std::move(traces))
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
    look.size = canvasRect.toRect().size() + QSize(2 * kHidden, 2 * kHidden);
    look.samplePitch = (xMap.p2() - xMap.p1()) / (xMap.s2() - xMap.s1());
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
    size_t samples = 0;
    for (const QwtPlotCurve* trace : m_traces)
        samples = std::max(samples, trace->dataSize());

    const bool scrollable
        = m_valid && look == m_look && newSamples >= 0 && pixels >= 0 && pixels < look.size.width() / 2 && samples >= 2;
    m_look = std::move(look);
    m_newest = newest;
    m_scrolled = scrolled;
    if (!scrollable) {
        redrawAll(canvasRect, xMap, yMap);
    } else if (newSamples > 0) {
        scrollRight(int(pixels));
        const double left = canvasRect.left() - kHidden;
        // The newest end: from the left edge past the segment that joins the
        // new samples to the ones already drawn.
        const double joint = xMap.transform(newest - newSamples);
        redrawColumns(0, int(std::floor(joint + kPenReach - left)) + 1, canvasRect, xMap, yMap);
        // The oldest end: what scrolled past the oldest sample is gone.
        const double oldest = xMap.transform(newest - double(samples - 1));
        redrawColumns(int(std::floor(oldest - kPenReach - left)), m_image.width(), canvasRect, xMap, yMap);
    }
    painter->drawImage(canvasRect.topLeft(), m_image, QRectF(QPointF(kHidden, kHidden), canvasRect.size()));
}

void ScrollingTraces::redrawAll(const QRectF& canvasRect, const QwtScaleMap& xMap, const QwtScaleMap& yMap)
{
    if (m_image.size() != m_look.size) {
        m_image = QImage(m_look.size, QImage::Format_ARGB32_Premultiplied);
        m_scratch = QImage(m_look.size, QImage::Format_ARGB32_Premultiplied);
    }
    m_valid = true;
    paintColumns(m_image, 0, m_image.width(), canvasRect, xMap, yMap);
}

void ScrollingTraces::scrollRight(int pixels)
{
    if (pixels <= 0)
        return;
    const int width = m_image.width();
    for (int y = 0; y < m_image.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(m_image.scanLine(y));
        std::memmove(line + pixels, line, size_t(width - pixels) * sizeof(quint32));
    }
}

void ScrollingTraces::redrawColumns(
    int left, int right, const QRectF& canvasRect, const QwtScaleMap& xMap, const QwtScaleMap& yMap)
{
    left = std::max(left, 0);
    right = std::min(right, m_image.width());
    if (left >= right)
        return;
    paintColumns(m_scratch, left, right, canvasRect, xMap, yMap);
    for (int y = 0; y < m_image.height(); ++y) {
        const auto* from = reinterpret_cast<const quint32*>(m_scratch.constScanLine(y));
        auto* to = reinterpret_cast<quint32*>(m_image.scanLine(y));
        std::memcpy(to + left, from + left, size_t(right - left) * sizeof(quint32));
    }
}

void ScrollingTraces::paintColumns(QImage& image, int left, int right, const QRectF& canvasRect,
    const QwtScaleMap& xMap, const QwtScaleMap& yMap) const
{
    QPainter painter(&image);
    const QPointF origin = canvasRect.topLeft() - QPointF(kHidden, kHidden);
    painter.translate(-origin);
    const QRectF columns(origin.x() + left, origin.y(), right - left, image.height());
    painter.setClipRect(columns);
    painter.fillRect(columns, m_look.canvasBrush);
    drawItem(&painter, m_background, xMap, yMap, canvasRect);
    // The traces are not clipped: the raster engine moves the end points of
    // a clipped segment, and its ink would no longer be the ink a full
    // redraw gives. What lands outside the columns is not used.
    painter.setClipping(false);

    // Sample i is the i-th newest; only the segments that can reach the
    // columns are drawn, in the order a full redraw draws them.
    const double newest = xMap.s1();
    const auto age = [&](double x) { return newest - xMap.invTransform(x); };
    for (const QwtPlotCurve* trace : m_traces) {
        if (!trace->isVisible() || trace->dataSize() < 2)
            continue;
        const int last = int(trace->dataSize()) - 1;
        const int from = std::clamp(int(std::floor(age(columns.left() - kPenReach))), 0, last);
        const int to = std::clamp(int(std::ceil(age(columns.right() + kPenReach))), 0, last);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, trace->testRenderHint(QwtPlotItem::RenderAntialiased));
        trace->drawSeries(&painter, xMap, yMap, canvasRect, from, to);
        painter.restore();
    }
}
