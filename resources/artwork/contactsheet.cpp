/*
 * Builds one review image showing every artwork at its own size and magnified, under a heading for
 * each group. contactSheet first takes the sheet width from the widest cell. layOut then walks the
 * table in order, placing cells left to right and recording each group title with its top.
 * Painting fills the screen background and draws the title, the headers with their rules, and then
 * each cell through paintCell. The table and the images are matched by index, so both must list
 * the artworks in the same order.
 */
#include "contactsheet.h"

#include "ink.h"

#include <QFileInfo>
#include <QPainter>

namespace {

constexpr int minimumWidth = 1600;
constexpr int margin = 24;
constexpr int padding = 10;
constexpr int gap = 14;
constexpr int labelHeight = 34;
constexpr int headerHeight = 40;
constexpr int magnification = 3;

struct Placement
{
    int index;
    QRect cell;
};

struct Layout
{
    QVector<Placement> cells;
    QVector<QPair<QString, int>> headers; // group title, its top
    int height = 0;
};

QSize cellSize(const QSize& image, const QString& name)
{
    const int labelWidth = QFontMetrics(Ink::textFont(12)).horizontalAdvance(name);
    // The 1:1 copy and the magnified copy sit side by side with a gap between them, unless the
    // name is wider. Example: a 20 x 10 image gives 20 * 4 + 14 = 94 wide, so the cell is 114 x
    // (34 + 30 + 20) = 84. The 1:1 copy is shorter, so only the magnified height counts.
    const int width = qMax(image.width() * (1 + magnification) + gap, labelWidth);
    return QSize(width + 2 * padding, labelHeight + image.height() * magnification + 2 * padding);
}

QString nameOf(const Artwork& artwork)
{
    return QFileInfo(artwork.path).fileName();
}

// Wide enough for the widest cell, and never narrower than a screen page.
int sheetWidthFor(const QVector<Artwork>& table)
{
    int widest = 0;
    for (const Artwork& artwork : table)
        widest = qMax(widest, cellSize(artwork.size, nameOf(artwork)).width());
    // Example: if the widest cell is 114, then 114 + 48 = 162, so the sheet stays at 1600.
    return qMax(minimumWidth, widest + 2 * margin);
}

Layout layOut(const QVector<Artwork>& table, int sheetWidth)
{
    Layout layout;
    int x = margin;
    int y = margin + headerHeight;
    int rowHeight = 0;
    QString group;
    for (int i = 0; i < table.size(); ++i) {
        const QSize size = cellSize(table[i].size, nameOf(table[i]));
        // group starts empty, so the first artwork with a non-empty group always opens a header.
        // Artworks with an empty group at the start get none.
        const bool newGroup = table[i].group != group;
        // A cell moves to a new row when it would cross the right margin, or when its group
        // changes. sheetWidthFor makes every cell fit on a row by itself.
        if (newGroup || x + size.width() > sheetWidth - margin) {
            // The gap is added only when the row holds cells. On the first artwork x is still
            // margin and rowHeight is 0, so y stays just below the title band.
            y += rowHeight + (x > margin ? gap : 0);
            x = margin;
            rowHeight = 0;
        }
        if (newGroup) {
            group = table[i].group;
            layout.headers.append({group, y});
            y += headerHeight;
        }
        layout.cells.append({i, QRect(QPoint(x, y), size)});
        x += size.width() + gap;
        rowHeight = qMax(rowHeight, size.height());
    }
    // Covers the last row and the bottom margin.
    layout.height = y + rowHeight + margin;
    return layout;
}

void paintCell(QPainter& p, const QRect& cell, const Artwork& artwork, const QImage& image)
{
    p.setPen(QColor(255, 255, 255, 26));
    p.setBrush(Qt::NoBrush);
    // The rectangle is shrunk by one pixel so the one-pixel pen stays inside the cell. Alpha 26
    // keeps the outline faint.
    p.drawRect(cell.adjusted(0, 0, -1, -1));
    const QPoint origin = cell.topLeft() + QPoint(padding, padding);
    p.setFont(Ink::textFont(12));
    p.setPen(Ink::text);
    // Both baselines, 12 for the name and 27 for the dimensions, fall within labelHeight (34),
    // above the images.
    p.drawText(origin + QPoint(0, 12), nameOf(artwork));
    p.setFont(Ink::textFont(11, false));
    p.setPen(Ink::dim);
    p.drawText(origin + QPoint(0, 27), QString("%1 x %2").arg(image.width()).arg(image.height()));
    const QPoint imageTop = origin + QPoint(0, labelHeight);
    p.drawImage(imageTop, image);
    const QSize large = image.size() * magnification;
    // The magnified copy starts image.width() + gap to the right of the 1:1 copy, which matches
    // the width cellSize reserves.
    p.drawImage(QRect(imageTop + QPoint(image.width() + gap, 0), large), image.scaled(large));
}

} // namespace

QImage contactSheet(const QVector<Artwork>& table, const QVector<QImage>& images, const QImage& screenBackground)
{
    const int sheetWidth = sheetWidthFor(table);
    const Layout layout = layOut(table, sheetWidth);
    QImage sheet(sheetWidth, layout.height, QImage::Format_RGB32);
    QPainter p(&sheet);
    // The background image is used as a brush, so it is tiled over the whole sheet.
    p.fillRect(sheet.rect(), QBrush(screenBackground));
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(Ink::textFont(18));
    p.setPen(Ink::glyph);
    p.drawText(QPoint(margin, margin + 18),
        QString("SetupPanel resource images: %1 images, each at 1:1 and at %2x").arg(table.size()).arg(magnification));
    for (const auto& header : layout.headers) {
        p.setFont(Ink::textFont(15));
        p.setPen(Ink::accent);
        // The title's baseline is 22 below the header top and its rule is 30 below, both inside
        // headerHeight (40).
        p.drawText(QPoint(margin, header.second + 22), header.first);
        p.fillRect(margin, header.second + 30, sheetWidth - 2 * margin, 1, QColor(0x97, 0xb1, 0xbf, 90));
    }
    for (const Placement& placement : layout.cells)
        paintCell(p, placement.cell, table[placement.index], images[placement.index]);
    return sheet;
}
