#include "painters.h"

#include <QLinearGradient>
#include <QPainter>

namespace Measurement {

namespace {

// Rows relative to the track: the bar's baseline (first row below the fill)
// and the well that holds the bar pieces from the top cap to the bottom cap.
constexpr int baselineRow = 178;
constexpr int wellTop = 6;
constexpr int wellBottom = 183;
constexpr int wellLeft = 8;
constexpr int wellRight = 31;
constexpr int barWidth = 20;

// Scale rows of level 0: the power scale hangs 10 rows below the track top,
// the trip scale's top row is 84 rows above the baseline.
constexpr int powerScaleZeroRow = baselineRow - 10;
constexpr int tripScaleZeroRow = 84;

const QColor majorTick(0x9a, 0x9b, 0x9f);
const QColor minorTick(0x6a, 0x6b, 0x6f);
const QColor halo(0, 0, 0, 150);

// The screens' marker offset: power level v, or trip level v, in pixels.
int markerOffset(int v)
{
    return ((5 * v) % 256) * 166 / 100;
}

QColor barColourAt(const QColor& colour, int column, int brightness)
{
    // Rounded like a lit tube: darker at both edges, brightest left of centre.
    static const int profile[barWidth]
        = {58, 72, 84, 93, 99, 100, 100, 98, 96, 93, 90, 87, 84, 81, 77, 73, 68, 62, 55, 46};
    return Ink::shade(colour, profile[column] * brightness / 100);
}

void barRow(QPainter& p, int row, const QColor& colour, int brightness, int inset = 0)
{
    for (int column = inset; column < barWidth - inset; ++column)
        p.fillRect(column, row, 1, 1, barColourAt(colour, column, brightness));
}

void trackCase(QPainter& p, const QSize& size)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(4, 0, size.width(), 0);
    gradient.setColorAt(0, QColor(0x34, 0x35, 0x38));
    gradient.setColorAt(0.5, Ink::caseFill);
    gradient.setColorAt(1, QColor(0x1f, 0x20, 0x22));
    p.setBrush(gradient);
    p.setPen(QPen(Ink::caseEdge, 1));
    p.drawRoundedRect(QRectF(4.5, 0.5, size.width() - 5, size.height() - 1), 5, 5);
    p.restore();
}

void trackWell(QPainter& p)
{
    p.fillRect(wellLeft, wellTop, wellRight - wellLeft + 1, wellBottom - wellTop + 1, Qt::black);
    // Unlit segments with the pitch of the bar pieces, so an empty track reads
    // as the same meter with its lamps off.
    for (int row = wellTop + 1; row < wellBottom; ++row)
        p.fillRect(wellLeft + 1, row, wellRight - wellLeft - 1, 1, row % 2 == 0 ? QColor(0x12, 0x13, 0x15) : Ink::well);
    p.fillRect(wellLeft + 1, wellTop + 1, wellRight - wellLeft - 1, 1, QColor(0x03, 0x03, 0x04));
    for (int step = 2; step < 20; step += 2) {
        const int row = baselineRow - markerOffset(step);
        const QColor notch = step % 10 == 0 ? QColor(0x3c, 0x3d, 0x41) : QColor(0x28, 0x29, 0x2c);
        p.fillRect(wellLeft + 1, row, 2, 1, notch);
        p.fillRect(wellRight - 2, row, 2, 1, notch);
    }
    p.fillRect(wellLeft, wellBottom + 1, wellRight - wellLeft + 1, 1, QColor(0x3a, 0x3b, 0x3e));
}

void scaleLabel(QPainter& p, int column, int row, const QString& text)
{
    Ink::pixelText(p, QPoint(column, row - 2), text, Ink::text);
}

// A one-pixel rule with a dark edge above and below, legible over any bar.
void haloRule(QPainter& p, int left, int right, int row, const QColor& colour)
{
    p.fillRect(left, row - 1, right - left, 3, halo);
    p.fillRect(left, row, right - left, 1, colour);
}

void tripTag(QPainter& p, const QRectF& tag)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(tag.topLeft(), tag.bottomLeft());
    gradient.setColorAt(0, Ink::accent.lighter(115));
    gradient.setColorAt(1, Ink::shade(Ink::accent, 80));
    p.setBrush(gradient);
    p.setPen(QPen(Ink::shade(Ink::accent, 50), 1));
    p.drawRoundedRect(tag, 4, 4);
    p.restore();
    Ink::centredText(p, tag, "TRIP", Ink::textFont(9), Ink::darkInk);
}

} // namespace

Painter track()
{
    return [](QPainter& p, const QSize& size) {
        trackCase(p, size);
        trackWell(p);
    };
}

Painter barFill(const QColor& colour)
{
    return [colour](QPainter& p, const QSize&) {
        barRow(p, 0, colour, 100);
        barRow(p, 1, colour, 52);
    };
}

Painter barTop(const QColor& colour)
{
    // Drawn only at full scale: a brighter cap that says "at the top".
    return [colour](QPainter& p, const QSize&) {
        const QColor bright = colour.lighter(135);
        barRow(p, 0, bright, 90, 2);
        barRow(p, 1, bright, 100, 1);
        barRow(p, 2, bright, 100);
        barRow(p, 3, colour, 52);
    };
}

Painter barBottom(const QColor& colour)
{
    return [colour](QPainter& p, const QSize&) {
        barRow(p, 0, colour, 85);
        barRow(p, 1, colour, 75);
        barRow(p, 2, colour, 62, 1);
        barRow(p, 3, colour, 45, 2);
    };
}

Painter powerScale()
{
    // Level 20 lands on row 2; labels in percent of full transmit power, as
    // the screenshot's "Output Power" reads.
    return [](QPainter& p, const QSize&) {
        const int spine = 5;
        const int top = powerScaleZeroRow - markerOffset(20);
        p.fillRect(spine, top, 1, powerScaleZeroRow - top + 1, QColor(0x50, 0x51, 0x55));
        for (int level = 0; level <= 20; ++level) {
            const int row = powerScaleZeroRow - markerOffset(level);
            const bool major = level % 5 == 0;
            p.fillRect(spine + 1, row, major ? 4 : 2, 1, major ? majorTick : minorTick);
            if (major)
                scaleLabel(p, 12, row, QString::number(5 * level));
        }
    };
}

Painter tripScale()
{
    // Trip levels 0 to 10, with ticks facing both harmonic bars.
    return [](QPainter& p, const QSize& size) {
        for (int level = 0; level <= 10; ++level) {
            const int row = tripScaleZeroRow - markerOffset(level);
            const bool major = level % 2 == 0;
            const int length = major ? 3 : 2;
            p.fillRect(3, row, length, 1, major ? majorTick : minorTick);
            p.fillRect(size.width() - 4 - length, row, length, 1, major ? majorTick : minorTick);
            if (major) {
                const QString text = QString::number(level);
                // Level 10 sits on row 1: its label starts at the top row instead.
                scaleLabel(p, (size.width() - Ink::pixelTextWidth(text)) / 2 - 1, qMax(row, 2), text);
            }
        }
    };
}

Painter powerMarker()
{
    // The line on row 2 meets the bar top; pointers face in from both sides.
    return [](QPainter& p, const QSize& size) {
        const QColor line(0xf4, 0xf4, 0xf4);
        haloRule(p, 4, size.width() - 4, 2, line);
        Ink::pixelArrowHead(p, 3, 2, 2, 1, line, 1);
        Ink::pixelArrowHead(p, size.width() - 4, 2, 2, -1, line, 1);
    };
}

Painter autoPowerTag()
{
    // Centred on the marker's line, whichever side of it a screen puts the tag.
    return [](QPainter& p, const QSize& size) {
        const int top = size.height() / 2 - 4;
        p.fillRect(0, top + 1, size.width(), 7, Ink::txGreen);
        p.fillRect(1, top, size.width() - 2, 9, Ink::txGreen);
        p.fillRect(1, top, size.width() - 2, 1, Ink::txGreen.lighter(125));
        p.fillRect(1, top + 8, size.width() - 2, 1, Ink::shade(Ink::txGreen, 70));
        Ink::pixelText(p, QPoint((size.width() - Ink::pixelTextWidth("AUTO")) / 2, top + 2), "AUTO", Ink::darkInk);
    };
}

Painter tripMarker()
{
    // Crosses both harmonic tracks and the trip scale, tagged beyond the last track.
    return [](QPainter& p, const QSize& size) {
        const int centre = size.height() / 2;
        const int tagWidth = 32;
        const int ruleEnd = size.width() - tagWidth;
        haloRule(p, 4, ruleEnd, centre, Ink::accent);
        Ink::pixelArrowHead(p, 3, centre, 2, 1, Ink::accent, 1);
        tripTag(p, QRectF(ruleEnd + 0.5, 0.5, tagWidth - 1, size.height() - 1));
    };
}

} // namespace Measurement
