/*
 * Paints the panel backgrounds and the nomenclature plate as Painter callables that draw into
 * whatever size they are given. The lower background is a column shade that is lightest at
 * mid-width, plus a sparse dot grid. The upper background is a darkening vertical gradient with a
 * highlight row, a shadow row and a bottom line that is brightest in the middle. The full
 * background stacks a 40-pixel strip over the lower one. The plate draws a rounded case and the
 * ring emblem, then the wordmark, the optional model, a rule and the band line, all from a shared
 * left column.
 */
#include "painters.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace Plates {

namespace {

// The lower background also fills a 240 x 300 dialog by tiling, so it must
// repeat without a seam: it varies across the width only, plus a texture
// whose period divides its height.
constexpr int texturePeriod = 4;

// Brightness falls with the square of the distance from the middle column. For width 240, column
// 119 gives level 30, colour (25, 26, 28), and column 0 gives 30 - 9 × 0.992 ≈ 21, colour (16, 17,
// 19). Only x enters the formula, so every row is identical.
QColor lowerColumn(int x, int width)
{
    const qreal fromCentre = qAbs(x - (width - 1) / 2.0) / (width / 2.0);
    const int level = qRound(30 - 9 * fromCentre * fromCentre);
    return QColor(level - 5, level - 4, level - 2);
}

void lowerTexture(QPainter& p, const QRect& area)
{
    for (int x = area.left(); x <= area.right(); ++x)
        p.fillRect(x, area.top(), 1, area.height(), lowerColumn(x - area.left(), area.width()));
    const QColor dot(255, 255, 255, 7);
    // A faint dot sits one pixel in from the corner of each 4 by 4 cell. Rows step by the period
    // from the top, so a height divisible by 4, such as 300, continues the pattern across the tile
    // edge.
    for (int y = area.top(); y <= area.bottom(); y += texturePeriod) {
        for (int x = area.left() + 1; x <= area.right(); x += texturePeriod)
            p.fillRect(x, y + 1, 1, 1, dot);
    }
}

void statusStrip(QPainter& p, const QRect& area)
{
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0, QColor(0x33, 0x35, 0x38));
    gradient.setColorAt(1, QColor(0x1f, 0x20, 0x23));
    p.fillRect(area, gradient);
    // A highlight row on top and a near-black row just above the bottom one; the bottom row holds
    // a line whose alpha rises from 30 at the ends to 150 at mid-width.
    p.fillRect(area.left(), area.top(), area.width(), 1, QColor(0x4a, 0x4c, 0x50));
    p.fillRect(area.left(), area.bottom() - 1, area.width(), 1, QColor(0x0a, 0x0a, 0x0b));
    QLinearGradient line(area.topLeft(), area.topRight());
    line.setColorAt(0, QColor(0x97, 0xb1, 0xbf, 30));
    line.setColorAt(0.5, QColor(0x97, 0xb1, 0xbf, 150));
    line.setColorAt(1, QColor(0x97, 0xb1, 0xbf, 30));
    p.fillRect(area.left(), area.bottom(), area.width(), 1, line);
}

void emblem(QPainter& p, const QPointF& centre)
{
    // Rings radiating from a junction: the instrument listens for the
    // harmonics that a junction sends back.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    const QColor rings[] = {Ink::txGreen.lighter(130), Ink::rx2Red, Ink::rx3Yellow};
    for (int i = 0; i < 3; ++i) {
        // Radii are 13, 22 and 31. Each ring is two 120-degree arcs centred on its top and bottom,
        // with Qt angles in sixteenths of a degree, which leaves gaps at the sides.
        const qreal radius = 13 + 9 * i;
        p.setPen(QPen(rings[i], 3, Qt::SolidLine, Qt::RoundCap));
        const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
        p.drawArc(box, 30 * 16, 120 * 16);
        p.drawArc(box, 210 * 16, 120 * 16);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Ink::accent);
    p.drawEllipse(centre, 6, 6);
    p.restore();
}

void plate(QPainter& p, const QSize& size)
{
    const QRectF body
        = Ink::roundedCase(p, size, QColor(0x34, 0x36, 0x3a), QColor(0x15, 0x16, 0x18), Ink::buttonBorder);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 28), 1));
    p.drawRoundedRect(body.adjusted(2, 2, -2, -2), 8, 8);
    p.restore();
}

void spacedText(
    QPainter& p, QPointF baseline, const QString& text, const QFont& font, qreal spacing, const QColor& colour)
{
    QFont spaced(font);
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(spaced);
    p.setPen(colour);
    p.drawText(baseline, text);
    p.restore();
}

} // namespace

Painter lowerBackground()
{
    return [](QPainter& p, const QSize& size) { lowerTexture(p, QRect(QPoint(0, 0), size)); };
}

Painter upperBackground()
{
    return [](QPainter& p, const QSize& size) { statusStrip(p, QRect(QPoint(0, 0), size)); };
}

Painter fullBackground()
{
    // The whole panel as the program lays it out: status strip over the screens.
    return [](QPainter& p, const QSize& size) {
        const int strip = 40;
        statusStrip(p, QRect(0, 0, size.width(), strip));
        lowerTexture(p, QRect(0, strip, size.width(), size.height() - strip));
    };
}

Painter nomenclature(const QString& model, const QString& band)
{
    return [=](QPainter& p, const QSize& size) {
        plate(p, size);
        emblem(p, QPointF(52, size.height() / 2.0));
        const qreal left = 104;
        const QString name = "VANTOR";
        const qreal spacing = 4;
        const QFont wordmark = Ink::textFont(40);
        spacedText(p, QPointF(left, 52), name, wordmark, spacing, QColor(0xe8, 0xe9, 0xeb));
        if (!model.isEmpty()) {
            // The plain font metrics leave out letter spacing, so the six 4-pixel gaps are added
            // back, plus 8 pixels before the model.
            const qreal after = left + QFontMetricsF(wordmark).horizontalAdvance(name) + name.size() * spacing + 8;
            spacedText(p, QPointF(after, 52), model, Ink::textFont(40, false), 0, Ink::accent);
        }
        p.fillRect(QRectF(left, 62, size.width() - left - 22, 1), QColor(0x97, 0xb1, 0xbf, 120));
        const QString line = band.isEmpty() ? QString("NON-LINEAR JUNCTION DETECTOR")
                                            : band + QString("  \u00b7  NON-LINEAR JUNCTION DETECTOR");
        spacedText(p, QPointF(left, 80), line, Ink::textFont(11), 1.2, Ink::text);
    };
}

} // namespace Plates
