/*
 * Paints the icons for the 34-pixel status square: battery level, a charging battery, the mains
 * plug, the two detection badges and a frequency-scan icon. Both batteries share the shell and
 * charge helpers; the charging one always shows a 60 percent fill under its bolt. Each detection
 * badge is a rounded background that depends on the on and filled flags, topped by a diode or
 * corroded-bar legend in a colour chosen to contrast with it.
 */
#include "painters.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace Status {

namespace {

// A horizontal cell in the middle of the 34-pixel status square: body
// columns 3 to 28, rows 10 to 23, contact nub on the right.
const QRect batteryBody(3, 10, 26, 14);
// Inset three pixels from the body, which leaves a one-pixel dark gap inside the two-pixel
// outline.
const QRect batteryInside(6, 13, 20, 8);
const QColor batteryOutline(0xc8, 0xc9, 0xcc);

QColor chargeColour(int percent)
{
    if (percent <= 13)
        return QColor(0xe8, 0x3a, 0x1e);
    if (percent <= 25)
        return QColor(0xe6, 0xa2, 0x00);
    return Ink::txGreen;
}

// The outline edges skip the corner pixels to round them. The nub covers columns 29 and 30, rows
// 14 to 19.
void batteryShell(QPainter& p)
{
    const QRect& b = batteryBody;
    p.fillRect(b.left() + 1, b.top(), b.width() - 2, 2, batteryOutline);
    p.fillRect(b.left() + 1, b.bottom() - 1, b.width() - 2, 2, batteryOutline);
    p.fillRect(b.left(), b.top() + 1, 2, b.height() - 2, batteryOutline);
    p.fillRect(b.right() - 1, b.top() + 1, 2, b.height() - 2, batteryOutline);
    p.fillRect(b.right() + 1, b.top() + 4, 2, b.height() - 8, batteryOutline);
    p.fillRect(b.left() + 2, b.top() + 2, b.width() - 4, b.height() - 4, QColor(0, 0, 0, 110));
}

void batteryCharge(QPainter& p, int percent)
{
    // Rounds to the nearest of the 20 inside columns: 50 percent gives 10, 100 gives 20, and 2
    // percent gives 0, which draws no fill at all.
    const int width = (batteryInside.width() * percent + 50) / 100;
    if (width == 0)
        return;
    const QColor colour = chargeColour(percent);
    p.fillRect(batteryInside.left(), batteryInside.top(), width, batteryInside.height(), colour);
    p.fillRect(batteryInside.left(), batteryInside.top(), width, 2, colour.lighter(130));
    p.fillRect(batteryInside.left(), batteryInside.bottom(), width, 1, Ink::shade(colour, 70));
}

void badge(QPainter& p, const QColor& colour, bool on, bool filled)
{
    const QRectF body(2.5, 2.5, 29, 29);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // A lit, filled badge gets a top-to-bottom gradient of its colour. Otherwise the face stays
    // dark and only the border shows the state: two pixels of colour when on, one grey pixel when
    // off.
    if (on && filled) {
        QLinearGradient gradient(body.topLeft(), body.bottomLeft());
        gradient.setColorAt(0, colour.lighter(120));
        gradient.setColorAt(1, Ink::shade(colour, 75));
        p.setBrush(gradient);
        p.setPen(QPen(Ink::shade(colour, 45), 1));
    } else {
        p.setBrush(QColor(0x1c, 0x1d, 0x1f));
        p.setPen(QPen(on ? colour : QColor(0x5a, 0x5b, 0x5f), on ? 2 : 1));
    }
    p.drawRoundedRect(body, 7, 7);
    p.restore();
}

QColor legendColour(const QColor& colour, bool on, bool filled)
{
    if (!on)
        return Ink::dim;
    if (!filled)
        return colour;
    // On a filled badge the legend is dark on light colours (grey level above 160) and white on
    // darker ones.
    return qGray(colour.rgb()) > 160 ? Ink::darkInk : QColor(Qt::white);
}

void diode(QPainter& p, const QColor& colour)
{
    p.fillRect(6, 16, 23, 2, colour);
    QPainterPath triangle;
    triangle.moveTo(11, 9.5);
    triangle.lineTo(21, 17);
    triangle.lineTo(11, 24.5);
    triangle.closeSubpath();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(triangle, colour);
    p.restore();
    p.fillRect(21, 10, 2, 15, colour);
}

void corrodedBar(QPainter& p, const QColor& colour)
{
    // A drop of electrolyte over a metal bar whose top edge it has eaten.
    QPainterPath drop;
    drop.moveTo(17, 5);
    // The drop rises to a point at (17, 5). Its lower half is an elliptical arc that sweeps from
    // the left side, under the bottom, to the right side.
    drop.cubicTo(17, 5, 12, 11.5, 12, 14);
    drop.arcTo(QRectF(12, 9.5, 10, 9), 180, 180);
    drop.cubicTo(22, 11.5, 17, 5, 17, 5);
    QPainterPath bar;
    bar.moveTo(7, 28);
    bar.lineTo(7, 21);
    const qreal bites[] = {21, 23, 21.5, 24, 21, 22.5, 21};
    // Seven points 20/7 pixels apart trace the bar's bitten top edge; larger values sit lower,
    // deeper into the bar.
    for (int i = 0; i < 7; ++i)
        bar.lineTo(7 + (i + 1) * 20.0 / 7, bites[i]);
    bar.lineTo(27, 28);
    bar.closeSubpath();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(drop, colour);
    p.fillPath(bar, colour);
    p.restore();
}

void histogramStrip(QPainter& p, int top, const QColor& colour, int seed)
{
    for (int column = 0; column < 11; ++column) {
        // Heights run from 1 to 5 rows and are bottom-aligned on row top + 4. For example, column
        // 0 with seed 1 gives 1 + 3 = 4.
        const int height = 1 + (column * 5 + seed * 3 + column * column) % 5;
        p.fillRect(8 + 2 * column, top + 5 - height, 1, height, colour);
    }
}

} // namespace

Painter battery(int percent)
{
    return [percent](QPainter& p, const QSize&) {
        batteryShell(p);
        batteryCharge(p, percent);
    };
}

Painter chargingBattery()
{
    return [](QPainter& p, const QSize&) {
        batteryShell(p);
        // Sixty percent fills 12 of the 20 inside columns, in green.
        batteryCharge(p, 60);
        QPainterPath bolt;
        bolt.moveTo(18, 7.5);
        bolt.lineTo(11.5, 18);
        bolt.lineTo(16, 18);
        bolt.lineTo(14, 26.5);
        bolt.lineTo(21.5, 15);
        bolt.lineTo(17, 15);
        bolt.lineTo(19.5, 7.5);
        bolt.closeSubpath();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Ink::darkInk, 1));
        p.setBrush(QColor(0xff, 0xf3, 0xb0));
        p.drawPath(bolt);
    };
}

Painter mains()
{
    return [](QPainter& p, const QSize& size) {
        // (size - 24) / 2 centres the 24-pixel plug; in a 34-pixel square that offset is 5.
        Ink::icon(p, Ink::Icon::Plug, QPoint((size.width() - 24) / 2, (size.height() - 24) / 2), 24,
            Ink::txGreen.lighter(140));
    };
}

Painter detection(Detection kind, bool on, bool filled)
{
    return [=](QPainter& p, const QSize&) {
        const QColor colour = kind == Detection::Semiconductor ? Ink::rx2Red : Ink::rx3Yellow;
        badge(p, colour, on, filled);
        const QColor legend = legendColour(colour, on, filled);
        if (kind == Detection::Semiconductor)
            diode(p, legend);
        else
            corrodedBar(p, legend);
    };
}

Painter frequencyScan()
{
    return [](QPainter& p, const QSize&) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0x0b, 0x0c, 0x0d));
        p.setPen(QPen(Ink::accent, 1));
        p.drawRoundedRect(QRectF(2.5, 2.5, 29, 29), 7, 7);
        p.restore();
        histogramStrip(p, 7, Ink::rx3Yellow, 1);
        histogramStrip(p, 14, Ink::rx2Red, 2);
        histogramStrip(p, 21, Ink::txGreen.lighter(130), 3);
        // A blue cursor of two-pixel dashes with one-pixel gaps crosses all three strips at column
        // 19.
        for (int row = 6; row < 28; row += 3)
            p.fillRect(19, row, 1, 2, QColor(0x50, 0x70, 0xff));
    };
}

} // namespace Status
