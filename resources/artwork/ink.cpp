/*
 * Shared drawing helpers for every image family. The icon font family lives in a function-local
 * static that setIconFamily writes and icon reads, so it must be set before any icon is drawn. The
 * text helpers save and restore the painter around their state changes. pixelText and
 * pixelTextWidth use a hand-built 3 x 5 font from a fixed glyph table.
 */
#include "ink.h"

#include <QHash>

namespace Ink {

namespace {

QString& iconFamily()
{
    // Holds whatever setIconFamily last stored.
    static QString family;
    return family;
}

// Rows of a 3 x 5 glyph, '#' for ink.
const QHash<QChar, const char*>& pixelGlyphs()
{
    static const QHash<QChar, const char*> glyphs {
        {'0', "####.##.##.####"},
        {'1', ".#.##..#..#.###"},
        {'2', "###..#####..###"},
        {'3', "###..####..####"},
        {'4', "#.##.####..#..#"},
        {'5', "####..###..####"},
        {'6', "####..####.####"},
        {'7', "###..#..#..#..#"},
        {'8', "####.#####.####"},
        {'9', "####.####..####"},
        {'A', ".#.#.#####.##.#"},
        {'O', ".#.#.##.##.#.#."},
        {'T', "###.#..#..#..#."},
        {'U', "#.##.##.##.####"},
    };
    return glyphs;
}

} // namespace

void setIconFamily(const QString& family)
{
    iconFamily() = family;
}

QFont textFont(int pixelSize, bool bold)
{
    // The family is fixed; main refuses to run without it.
    QFont font("DejaVu Sans");
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void icon(QPainter& p, Icon code, QPoint at, int pixelSize, const QColor& colour)
{
    QFont font(iconFamily());
    font.setPixelSize(pixelSize);
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    p.setPen(colour);
    // The icon font's em square runs from the baseline up by its pixel size.
    p.drawText(QPoint(at.x(), at.y() + pixelSize), QString(QChar(static_cast<ushort>(code))));
    p.restore();
}

void centredText(QPainter& p, const QRectF& box, const QString& text, const QFont& font, const QColor& colour)
{
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
    p.restore();
}

int pixelTextWidth(const QString& text)
{
    // Each glyph is 3 columns plus a 1-column space, and the last space is dropped. Example:
    // "AUTO" is 4 * 4 - 1 = 15.
    return text.isEmpty() ? 0 : 4 * text.size() - 1;
}

void pixelText(QPainter& p, QPoint topLeft, const QString& text, const QColor& colour)
{
    for (int i = 0; i < text.size(); ++i) {
        // A character missing from the table takes the all-blank pattern, so it draws nothing but
        // still uses its four columns.
        const char* rows = pixelGlyphs().value(text.at(i), "...............");
        for (int cell = 0; cell < 15; ++cell) {
            if (rows[cell] == '#')
                p.fillRect(topLeft.x() + 4 * i + cell % 3, topLeft.y() + cell / 3, 1, 1, colour);
        }
    }
}

void pixelArrowHead(QPainter& p, int apexX, int centreY, int halfHeight, int dx, const QColor& colour, int flat)
{
    for (int row = -halfHeight; row <= halfHeight; ++row) {
        // Example: halfHeight 2 and flat 1 give rows -2 to 2 with lengths 2, 3, 4, 3, 2.
        const int length = halfHeight - qAbs(row) + 1 + flat;
        // Pointing right, every row starts at the same column and ends at apexX - |row|, so the
        // middle row reaches the apex. Pointing left, rows start at apexX + |row| and all end at
        // apexX + halfHeight + flat.
        const int start = dx > 0 ? apexX - halfHeight - flat : apexX + qAbs(row);
        p.fillRect(start, centreY + row, length, 1, colour);
    }
}

QColor shade(const QColor& colour, int percent)
{
    // Integer scaling of each channel; alpha is kept as is.
    return QColor(
        colour.red() * percent / 100, colour.green() * percent / 100, colour.blue() * percent / 100, colour.alpha());
}

QRectF roundedCase(QPainter& p, const QSize& size, const QColor& top, const QColor& bottom, const QColor& border)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the one-pixel border crisp and inside size.
    const QRectF body(0.5, 0.5, size.width() - 1, size.height() - 1);
    QLinearGradient gradient(body.topLeft(), body.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    p.setBrush(gradient);
    p.setPen(QPen(border, 1));
    p.drawRoundedRect(body, 10, 10);
    p.restore();
    return body;
}

} // namespace Ink
