/*
 * Builds the home-screen tiles, each a framed miniature of a screen above its caption. tile() puts
 * them together: the frame, then a scene function drawn into screenArea under a clip, then the
 * caption at row 57. Scenes draw only from constants and formulas, so a tile looks the same every
 * time at a given size.
 */
#include "painters.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace Tiles {

namespace {

// Each tile is a miniature of the screen it opens, over its name.
const QRect screenArea(7, 7, 66, 49);

using Scene = void (*)(QPainter&, const QRect&);

void frame(QPainter& p, const QSize& size)
{
    Ink::roundedCase(p, size, QColor(0x3a, 0x3c, 0x40), QColor(0x1d, 0x1e, 0x21), QColor(0x6e, 0x6f, 0x73));
    p.fillRect(screenArea.adjusted(-1, -1, 1, 1), QColor(0x0d, 0x0e, 0x0f));
    p.fillRect(screenArea, Qt::black);
}

void caption(QPainter& p, const QSize& size, const QString& text)
{
    Ink::centredText(p, QRectF(0, 57, size.width(), 18), text, Ink::textFont(10), Ink::text);
}

Painter tile(const QString& text, Scene scene)
{
    return [=](QPainter& p, const QSize& size) {
        frame(p, size);
        p.save();
        // The clip keeps antialiased curves inside the screen. restore() then drops both the clip
        // and any render hints the scene set before the caption is drawn.
        p.setClipRect(screenArea);
        scene(p, screenArea);
        p.restore();
        caption(p, size, text);
    };
}

void segmentedBar(QPainter& p, const QRect& well, int litRows, const QColor& colour)
{
    p.fillRect(well, QColor(0x10, 0x11, 0x13));
    // Lit rows come in pairs from the bottom, a bright row over a half-shade one; an even count
    // keeps the top pair whole.
    for (int row = 0; row < litRows; row += 2) {
        const int y = well.bottom() - row - 1;
        p.fillRect(well.left() + 1, y, well.width() - 2, 1, colour);
        p.fillRect(well.left() + 1, y + 1, well.width() - 2, 1, Ink::shade(colour, 50));
    }
}

void barScene(QPainter& p, const QRect& area)
{
    const int top = area.top() + 4;
    const int height = area.height() - 8;
    const struct
    {
        int x;
        int percent;
        QColor colour;
    } bars[] = {{8, 80, Ink::txGreen}, {30, 56, Ink::rx2Red}, {50, 30, Ink::rx3Yellow}};
    for (const auto& bar : bars)
        segmentedBar(p, QRect(area.left() + bar.x, top, 10, height), (height * bar.percent / 100) & ~1, bar.colour);
    // The power marker sits 86 percent up the well, at row 17. The trip line sits at 44 percent,
    // row 34, across the harmonic bars, and the grey divider at column 28 separates those bars
    // from the power bar.
    const int powerRow = top + height - height * 86 / 100;
    p.fillRect(area.left() + 6, powerRow, 14, 1, Qt::white);
    const int tripRow = top + height - height * 44 / 100;
    p.fillRect(area.left() + 28, tripRow, 34, 1, Ink::accent);
    p.fillRect(area.left() + 21, top, 1, height, QColor(0x3c, 0x3d, 0x41));
}

// The chart's blue diamond with a magenta edge on the highest harmonic sample.
void peakMarker(QPainter& p, const QPointF& peak)
{
    QPainterPath diamond;
    diamond.moveTo(peak + QPointF(0, -3.5));
    diamond.lineTo(peak + QPointF(3.5, 0));
    diamond.lineTo(peak + QPointF(0, 3.5));
    diamond.lineTo(peak + QPointF(-3.5, 0));
    diamond.closeSubpath();
    p.setPen(QPen(Qt::magenta, 1));
    p.setBrush(Qt::blue);
    p.drawPath(diamond);
}

void chartScene(QPainter& p, const QRect& area)
{
    for (int band = 0; band < 5; ++band) {
        const int y = area.top() + band * area.height() / 5;
        // Five bands darken downward, in value from 44 to 16. The extra row covers the gaps left
        // by integer division; band starts are 0, 9, 19, 29 and 39 in a 49-row area.
        p.fillRect(area.left(), y, area.width(), area.height() / 5 + 1, QColor::fromHsv(0, 0, 44 - band * 7));
    }
    p.setRenderHint(QPainter::Antialiasing);
    const auto curve = [&](const QColor& colour, qreal base, qreal wobble, qreal bump) {
        QPainterPath path;
        for (int x = 0; x <= area.width(); x += 2) {
            const qreal distance = (x - 22) / 5.0;
            // Height above the bottom is the base plus a sine ripple plus a bell-shaped bump
            // centred on column 22. For the red curve the bump adds its full 20 there, close to
            // the diamond drawn 33 rows up.
            const qreal y = base + wobble * std::sin(x * 0.45) + bump / (1 + distance * distance);
            const QPointF point(area.left() + x, area.bottom() - y);
            if (x == 0)
                path.moveTo(point);
            else
                path.lineTo(point);
        }
        p.setPen(QPen(colour, 1.6));
        p.drawPath(path);
    };
    curve(Ink::txGreen.lighter(120), 40, 0.6, 0);
    curve(Ink::rx3Yellow, 9, 1.5, 8);
    curve(Ink::rx2Red, 13, 2, 20);
    peakMarker(p, QPointF(area.left() + 22, area.bottom() - 33));
}

void histogram(QPainter& p, const QRect& strip, const QColor& colour, int seed)
{
    p.fillRect(strip, QColor(31, 31, 31));
    for (int x = 0; x < strip.width(); x += 2) {
        const int wave = int(4 * std::sin((x + seed * 11) * 0.23) + 3 * std::sin((x + seed) * 0.61));
        // Each two-pixel column is half the strip height plus a wave of about ±7 and a 0 to 3
        // jitter, clamped to between 1 row and the full strip.
        const int height = qBound(1, strip.height() / 2 + wave + (x * 7 + seed * 13) % 4, strip.height());
        p.fillRect(strip.left() + x, strip.bottom() + 1 - height, 2, height, colour);
    }
}

void frequencyScene(QPainter& p, const QRect& area)
{
    // In a 49-row area each strip is 15 rows, placed at offsets 1, 17 and 33 with one-row gaps.
    const int strip = (area.height() - 4) / 3;
    histogram(p, QRect(area.left(), area.top() + 1, area.width(), strip), Ink::rx3Yellow, 1);
    histogram(p, QRect(area.left(), area.top() + 2 + strip, area.width(), strip), Ink::rx2Red, 2);
    histogram(p, QRect(area.left(), area.top() + 3 + 2 * strip, area.width(), strip), Ink::txGreen, 3);
    for (int y = area.top(); y < area.bottom(); y += 4)
        p.fillRect(area.left() + 41, y, 2, 2, QColor(0x30, 0x50, 0xff));
}

void spectrumScene(QPainter& p, const QRect& area)
{
    for (int x = area.left() + 11; x < area.right(); x += 11)
        p.fillRect(x, area.top(), 1, area.height(), QColor(0x1a, 0x1b, 0x1d));
    for (int y = area.top() + 12; y < area.bottom(); y += 12)
        p.fillRect(area.left(), y, area.width(), 1, QColor(0x1a, 0x1b, 0x1d));
    p.setRenderHint(QPainter::Antialiasing);
    const auto spectrum = [&](const QColor& colour, qreal floor, qreal height, qreal width, int seed) {
        QPainterPath path;
        for (int x = 0; x <= area.width(); ++x) {
            const qreal distance = (x - area.width() / 2.0) / width;
            // Noise comes in seven steps of 0.6, up to 3.6 pixels. The peak is centred at
            // mid-width and narrows as width shrinks, so the red trace is taller and sharper than
            // the translucent yellow one drawn beneath it.
            const qreal noise = ((x * 37 + seed * 17) % 7) * 0.6;
            const QPointF point(area.left() + x, area.bottom() - floor - noise - height / (1 + distance * distance));
            if (x == 0)
                path.moveTo(point);
            else
                path.lineTo(point);
        }
        p.setPen(QPen(colour, 1.3));
        p.drawPath(path);
    };
    QColor third(255, 255, 47, 159);
    spectrum(third, 6, 22, 3.5, 2);
    spectrum(Ink::rx2Red, 10, 32, 2.5, 1);
}

void miniKey(QPainter& p, const QRectF& body)
{
    p.setPen(QPen(Ink::buttonBorder, 1));
    p.setBrush(Ink::buttonFace);
    p.drawRoundedRect(body, 2.5, 2.5);
}

// Three-row arrow legend of a miniature key, pointing up (1) or down (-1).
void miniArrow(QPainter& p, QPoint apex, int direction, const QColor& colour)
{
    // Row widths 1, 3 and 5 grow away from the apex, so direction 1 stacks them downward and the
    // arrow points up.
    for (int row = 0; row < 3; ++row)
        p.fillRect(apex.x() - row, apex.y() + direction * row, 2 * row + 1, 1, colour);
}

void keypadScene(QPainter& p, const QRect& area)
{
    p.fillRect(area, QColor(0x0b, 0x0c, 0x0d));
    // The centre of the 66 by 49 area, shifted one pixel, is (40, 32). The four keys and the round
    // centre key, which reuses miniKey's pen and brush, sit around it.
    const QPoint centre = area.center() + QPoint(1, 1);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    miniKey(p, QRectF(centre.x() - 8.5, area.top() + 3.5, 17, 11));
    miniKey(p, QRectF(centre.x() - 8.5, area.bottom() - 14.5, 17, 11));
    miniKey(p, QRectF(centre.x() - 23.5, centre.y() - 8.5, 11, 17));
    miniKey(p, QRectF(centre.x() + 12.5, centre.y() - 8.5, 11, 17));
    p.drawEllipse(QPointF(centre.x() + 0.5, centre.y() + 0.5), 6.5, 6.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink::txGreen.lighter(130));
    p.drawEllipse(QPointF(area.left() + 6.5, area.top() + 6.5), 3.5, 3.5);
    p.setBrush(Ink::accent);
    p.drawEllipse(QPointF(area.right() - 5.5, area.top() + 6.5), 3.5, 3.5);
    p.restore();
    const QColor arrow = Ink::txGreen.lighter(130);
    // The up arrow's rows 8 to 10 and the down arrow's rows bottom - 8 to bottom - 6 fall inside
    // the top and bottom keys.
    miniArrow(p, QPoint(centre.x(), area.top() + 8), 1, arrow);
    miniArrow(p, QPoint(centre.x(), area.bottom() - 6), -1, arrow);
}

} // namespace

Painter barGraph()
{
    return tile("BAR GRAPH", barScene);
}

Painter chartRecorder()
{
    return tile("CHART", chartScene);
}

Painter frequencyScan()
{
    return tile("FREQ SCAN", frequencyScene);
}

Painter spectrum()
{
    return tile("SPECTRUM", spectrumScene);
}

Painter keypad()
{
    return tile("KEYPAD", keypadScene);
}

} // namespace Tiles
