#pragma once

#include <QBrush>
#include <QImage>
#include <QPen>
#include <QPointF>

#include <vector>

class QPainter;
class QwtPlotCurve;
class QwtPlotItem;
class QwtScaleMap;

// The chart's background and traces kept as images that scroll with the
// history. Each trace has a layer of its own, drawn oldest segment first, so
// that a new sample only adds its segment on top of what is there; the
// picture is the background with the layers laid over it. The samples that
// fall off the history are kept for a while and drawn beyond the right edge,
// so the oldest end never needs redrawing. The picture stays the one a full
// redraw of the same data gives, because the traces are placed on
// whole-pixel scroll steps in both cases.
class ScrollingTraces
{
public:
    // The items are drawn in the order given (lowest first); they stay owned
    // by the plot.
    ScrollingTraces(const QwtPlotItem* background, std::vector<const QwtPlotCurve*> traces);

    // The next draw starts afresh.
    void invalidate();

    // Whether item is one of those kept in the image.
    bool holds(const QwtPlotItem* item) const;

    // Brings the image up to the traces' data and paints it into canvasRect.
    // xMap must be the scroll-step map of wholePixelScroll().
    void draw(QPainter* painter, const QRectF& canvasRect, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
        const QBrush& canvasBrush);

    // The x map moved left by the fraction of a pixel that the newest sample
    // has scrolled past a whole pixel, so that every sample keeps its place
    // on the pixel grid from one sample to the next.
    static QwtScaleMap wholePixelScroll(const QwtScaleMap& xMap);

    // Draws one plot item with the render hints the plot gives it.
    static void drawItem(QPainter* painter, const QwtPlotItem* item, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
        const QRectF& canvasRect);

private:
    // What the whole picture depends on besides the samples.
    struct Look
    {
        QSize size;
        double samplePitch = 0.0;
        double yTop = 0.0;
        double yBottom = 0.0;
        QBrush canvasBrush;
        std::vector<std::pair<bool, QPen>> traces;

        bool operator==(const Look& other) const;
    };

    struct Layer
    {
        QImage image;
        // Samples older than the trace's data, newest first.
        std::vector<QPointF> fallen;
        // The trace's oldest samples when it was last drawn, newest first.
        std::vector<QPointF> oldest;
        // The lines of the image that may hold ink.
        int inkTop = 0;
        int inkBottom = -1;
    };

    Look lookOf(
        const QRectF& canvasRect, const QwtScaleMap& xMap, const QwtScaleMap& yMap, const QBrush& canvasBrush) const;
    // Moves the samples that fell off each trace since the last draw into
    // its layer's fallen samples. False when the picture needs a full
    // redraw: some fell off unseen, or ink of a forgotten one is in view.
    bool keepFallenSamples(const QRectF& canvasRect, const QwtScaleMap& xMap);
    void rememberOldestSamples();
    void redrawAll(const QRectF& canvasRect, const QwtScaleMap& xMap, const QwtScaleMap& yMap);
    void addNewestSegments(int samples, const QRectF& canvasRect, const QwtScaleMap& xMap, const QwtScaleMap& yMap);
    // Draws the segments [from, to) of trace t, oldest first; segment i joins
    // the i-th newest sample to the next older one.
    void drawSegments(
        size_t t, int from, int to, const QRectF& canvasRect, const QwtScaleMap& xMap, const QwtScaleMap& yMap);
    // Lays the background and the visible layers into the columns
    // [left, right) of the picture.
    void compose(int left, int right, const QRectF& canvasRect, const QwtScaleMap& xMap, const QwtScaleMap& yMap);

    const QwtPlotItem* m_background;
    std::vector<const QwtPlotCurve*> m_traces;
    std::vector<Layer> m_layers;
    QImage m_image;
    Look m_look;
    bool m_valid = false;
    // Time of the newest sample and its whole-pixel scroll position when the
    // image was drawn.
    double m_newest = 0.0;
    double m_scrolled = 0.0;
};
