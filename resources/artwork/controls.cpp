/*
 * Painters for the panel's control buttons. Each public function captures its arguments in a
 * lambda that draws into a QPainter and centres its drawing from the target size it is given.
 * Shared helpers in the anonymous namespace draw the small signs, the pill switch, the spectrum
 * trace, the step triangle and the plot pane. Colours, fonts and the icon glyphs come from Ink.
 */
#include "painters.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace Controls {

namespace {

// Ink of the bare speaker glyph, in 24ths of its size: columns 7 to 16.
int speakerInkLeft(int pixelSize)
{
    // Example: pixelSize 24 gives column 7; 48 gives 14.
    return pixelSize * 7 / 24;
}

int speakerInkWidth(int pixelSize)
{
    // Example: pixelSize 24 gives 9 columns of ink.
    return pixelSize * 9 / 24;
}

constexpr int signWidth = 8;
constexpr int signGap = 3;

void drawSign(QPainter& p, Sign sign, QPoint centre, const QColor& colour)
{
    const int left = centre.x() - signWidth / 2;
    // Plus and Minus use a bar two rows tall covering centre.y() - 1 and centre.y(). UpDown draws
    // two triangles, each four rows with widths 1, 3, 5 and 7. Their apexes sit at y - 6 and y + 6
    // and their bases face each other.
    switch (sign) {
    case Sign::Plus:
        p.fillRect(left, centre.y() - 1, signWidth, 2, colour);
        p.fillRect(centre.x() - 1, centre.y() - signWidth / 2, 2, signWidth, colour);
        break;
    case Sign::Minus:
        p.fillRect(left, centre.y() - 1, signWidth, 2, colour);
        break;
    case Sign::UpDown:
        for (int row = 0; row < 4; ++row) {
            p.fillRect(centre.x() - row, centre.y() - 6 + row, 2 * row + 1, 1, colour);
            p.fillRect(centre.x() - row, centre.y() + 6 - row, 2 * row + 1, 1, colour);
        }
        break;
    }
}

// A coloured pill (switch on) or a dark outlined one (switch off) with a label.
void pill(QPainter& p, const QRectF& body, const QString& label, const QColor& lit, bool on)
{
    // A radius of half the height gives fully round ends.
    const qreal radius = body.height() / 2;
    // Saving and restoring keeps antialiasing, brush and pen from reaching the label drawn next.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (on) {
        QLinearGradient gradient(body.topLeft(), body.bottomLeft());
        gradient.setColorAt(0, lit.lighter(115));
        gradient.setColorAt(1, Ink::shade(lit, 78));
        p.setBrush(gradient);
        p.setPen(QPen(Ink::shade(lit, 45), 1));
    } else {
        p.setBrush(QColor(0x26, 0x27, 0x29));
        p.setPen(QPen(QColor(0x5a, 0x5b, 0x5f), 1));
    }
    p.drawRoundedRect(body, radius, radius);
    p.restore();
    // The label box is one row shorter at the bottom. The text is dark on a lit pill and dim on an
    // unlit one.
    Ink::centredText(p, body.adjusted(0, 0, 0, -1), label, Ink::textFont(11), on ? Ink::darkInk : Ink::dim);
}

QPen strokePen(qreal width)
{
    return QPen(Ink::glyph, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A spectrum peaked in the middle, as the spectral screen draws it.
void trace(QPainter& p, const QRectF& box, const QColor& colour)
{
    QPainterPath path;
    const int points = 24;
    for (int i = 0; i <= points; ++i) {
        const qreal x = qreal(i) / points;
        const qreal distance = (x - 0.5) * 7;
        // The peak is at x = 0.5, where distance is 0 and the level is 0.95. At the ends distance
        // is ±3.5, which gives about 0.21. The (i * 7) % 3 term adds a fixed 0, 0.03, 0.06 ripple
        // so that the trace is not smooth.
        const qreal level = 0.15 + 0.8 / (1 + distance * distance) + ((i * 7) % 3) * 0.03;
        // Level is measured up from the bottom of the box.
        const QPointF point(box.left() + x * box.width(), box.bottom() - level * box.height());
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    p.setPen(QPen(colour, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// A green triangle six rows tall, apex up for direction 1 and down for -1.
void stepTriangle(QPainter& p, QPoint apex, int direction)
{
    // Each row is 2 * row + 1 wide and centred on apex.x. Direction 1 widens the rows downward,
    // putting the apex on top.
    for (int row = 0; row < 6; ++row)
        p.fillRect(apex.x() - row, apex.y() + direction * row, 2 * row + 1, 1, Ink::txGreen.lighter(120));
}

void plotPane(QPainter& p, const QRectF& box)
{
    p.setPen(QPen(QColor(0x9a, 0x9b, 0x9f), 1));
    p.setBrush(Ink::well);
    p.drawRect(box);
}

} // namespace

Painter glyph(Ink::Icon code, int pixelSize, const QColor& colour)
{
    return [=](QPainter& p, const QSize& size) {
        Ink::icon(p, code, QPoint((size.width() - pixelSize) / 2, (size.height() - pixelSize) / 2), pixelSize, colour);
    };
}

Painter speakerWithSign(Sign sign, int pixelSize)
{
    return [=](QPainter& p, const QSize& size) {
        // Centres the visible ink, the gap and the sign as one group rather than the whole glyph
        // box. Example: size 40 and pixelSize 24 give a group 9 + 3 + 8 = 20 wide, so groupLeft is
        // 10. The glyph is then drawn at x = 3 so that its ink starts at 10, and the sign is
        // centred at 26.
        const int groupLeft = (size.width() - speakerInkWidth(pixelSize) - signGap - signWidth) / 2;
        const int top = (size.height() - pixelSize) / 2;
        Ink::icon(p, Ink::Icon::Speaker, QPoint(groupLeft - speakerInkLeft(pixelSize), top), pixelSize, Ink::glyph);
        const int signCentre = groupLeft + speakerInkWidth(pixelSize) + signGap + signWidth / 2;
        drawSign(p, sign, QPoint(signCentre, top + pixelSize / 2), Ink::glyph);
    };
}

Painter sign(Sign which)
{
    // A stand-alone legend: heavier than the sign beside a speaker.
    return [which](QPainter& p, const QSize& size) {
        const QPoint centre(size.width() / 2, size.height() / 2);
        const int arm = 7;
        // A bar 15 wide and 3 tall. Every sign other than Plus draws only this bar.
        p.fillRect(centre.x() - arm, centre.y() - 1, 2 * arm + 1, 3, Ink::glyph);
        if (which == Sign::Plus)
            p.fillRect(centre.x() - 1, centre.y() - arm, 3, 2 * arm + 1, Ink::glyph);
    };
}

Painter straightArrow(int points)
{
    return [points](QPainter& p, const QSize& size) {
        // Half a pixel added to the integer centre puts the 3-pixel stroke on a pixel centre.
        const qreal centreY = size.height() / 2 + 0.5;
        // The shaft's half-length is capped at 16 and keeps 3 pixels clear of the edges. points (1
        // or -1) picks which end the tip is on. Example: width 40 gives a shaft from 4 to 36
        // pointing right.
        const qreal half = qMin(16, size.width() / 2 - 3);
        const qreal mid = size.width() / 2.0;
        const qreal tip = mid + points * half;
        const qreal head = qMin<qreal>(7, size.height() / 2 - 3);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(strokePen(3));
        p.drawLine(QPointF(mid - points * half, centreY), QPointF(tip, centreY));
        p.drawLine(QPointF(tip, centreY), QPointF(tip - points * head, centreY - head));
        p.drawLine(QPointF(tip, centreY), QPointF(tip - points * head, centreY + head));
    };
}

Painter curvedArrow()
{
    // Back: out to the right, round the bend and home again.
    return [](QPainter& p, const QSize& size) {
        const qreal mid = size.width() / 2.0;
        const qreal top = size.height() / 2 - 4.5;
        const qreal bottom = size.height() / 2 + 5.5;
        const qreal radius = (bottom - top) / 2;
        const qreal head = 5;
        QPainterPath path;
        path.moveTo(mid - 13, top);
        path.lineTo(mid + 8, top);
        // Starts at the top of a circle of radius 5 centred at mid + 8 and sweeps 180 degrees
        // clockwise down its right side to (mid + 8, bottom).
        path.arcTo(QRectF(mid + 8 - radius, top, 2 * radius, 2 * radius), 90, -180);
        path.lineTo(mid - 2, bottom);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(strokePen(3));
        p.drawPath(path);
        // The head sits on the start of the top line and points left.
        p.drawLine(QPointF(mid - 13, top), QPointF(mid - 13 + head, top - head));
        p.drawLine(QPointF(mid - 13, top), QPointF(mid - 13 + head, top + head));
    };
}

Painter transmitStep(int direction)
{
    // The TX legend with a green step arrow: beside it on a wide image,
    // above (up) or below (down) it on a tall one.
    return [direction](QPainter& p, const QSize& size) {
        const int w = size.width();
        const int h = size.height();
        const bool up = direction > 0;
        // A tall image stacks the triangle over the text; a wide one puts them side by side.
        if (h > w) {
            // Up: apex at h/2 - 5 widening down to h/2, with TX in the lower half. Down: apex at
            // h/2 + 4 widening up to h/2 - 1, with TX in the upper half.
            stepTriangle(p, QPoint(w / 2, up ? h / 2 - 5 : h / 2 + 4), direction);
            Ink::centredText(p, QRect(0, up ? h / 2 : 0, w, h / 2), "TX", Ink::textFont(11), Ink::glyph);
        } else {
            // The triangle sits 8 columns left of centre and TX fills the right half from w/2 - 1.
            stepTriangle(p, QPoint(w / 2 - 8, up ? h / 2 - 3 : h / 2 + 2), direction);
            Ink::centredText(p, QRect(w / 2 - 1, 0, w / 2 - 2, h), "TX", Ink::textFont(11), Ink::glyph);
        }
    };
}

Painter toggle(const QString& label, const QColor& lit, bool on)
{
    return [=](QPainter& p, const QSize& size) {
        // Half-pixel offsets keep the one-pixel outline crisp. The 1.5 top and the height - 3
        // leave clear rows above and below.
        pill(p, QRectF(0.5, 1.5, size.width() - 1, size.height() - 3), label, lit, on);
    };
}

Painter viewSwitch(bool sideBySide)
{
    // What the button does next: split the two spectra side by side, or lay
    // them over each other in one plot.
    return [sideBySide](QPainter& p, const QSize& size) {
        p.setRenderHint(QPainter::Antialiasing);
        const qreal top = size.height() / 2 - 6.5;
        const qreal left = size.width() / 2 - 13.5;
        if (sideBySide) {
            const QRectF first(left, top, 12, 13);
            // The two 12-wide panes with a 3-pixel gap take 27 columns, the same width as the
            // single pane. left = width/2 - 13.5 centres either layout.
            const QRectF second(left + 15, top, 12, 13);
            plotPane(p, first);
            plotPane(p, second);
            trace(p, first.adjusted(1, 2, -1, -1), Ink::rx2Red);
            trace(p, second.adjusted(1, 2, -1, -1), Ink::rx3Yellow);
        } else {
            const QRectF both(left, top, 27, 13);
            plotPane(p, both);
            // Yellow is drawn first with a lower top inset, so its peak stays below red's, and red
            // is drawn over it.
            trace(p, both.adjusted(1, 4, -1, -1), Ink::rx3Yellow);
            trace(p, both.adjusted(1, 2, -1, -1), Ink::rx2Red);
        }
    };
}

} // namespace Controls
