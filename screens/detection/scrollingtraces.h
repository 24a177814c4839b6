#pragma once

#include <QBrush>
#include <QImage>
#include <QPen>

#include <vector>

class QPainter;
class QwtPlotCurve;
class QwtPlotItem;
class QwtScaleMap;

// The chart's background and traces kept as an image that scrolls with the
// history. A new sample moves what is drawn by whole pixels and redraws only
// the two ends: the newest segments and the oldest, which falls off. The
// picture stays the one a full redraw of the same data gives, because the
// traces are placed on whole-pixel scroll steps in both cases.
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

    Look lookOf(
        const QRectF& canvasRect, const QwtScaleMap& xMap, const QwtScaleMap& yMap, const QBrush& canvasBrush) const;
    void redrawAll(const QRectF& canvasRect, const QwtScaleMap& xMap, const QwtScaleMap& yMap);
    void scrollRight(int pixels);
    // Redraws the columns [left, right) of the image from scratch.
    void redrawColumns(int left, int right, const QRectF& canvasRect, const QwtScaleMap& xMap, const QwtScaleMap& yMap);
    // Background and traces in the columns [left, right) of image; beyond
    // them the traces' ink may spill.
    void paintColumns(QImage& image, int left, int right, const QRectF& canvasRect, const QwtScaleMap& xMap,
        const QwtScaleMap& yMap) const;

    const QwtPlotItem* m_background;
    std::vector<const QwtPlotCurve*> m_traces;
    QImage m_image;
    // Where the ends are drawn before their columns are copied into the image.
    QImage m_scratch;
    Look m_look;
    bool m_valid = false;
    // Time of the newest sample and its whole-pixel scroll position when the
    // image was drawn.
    double m_newest = 0.0;
    double m_scrolled = 0.0;
};
