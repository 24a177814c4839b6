/*
 * Painters for the keypad's keys. key() picks the cap rectangle and corner radius, draws the
 * raised cap, then draws the legend inside the face rectangle. That face uses the same inset as
 * the face raisedCap draws. legendOn chooses the legend: text for Set, an icon for Audio and
 * Power, an icon or caption for Menu, and an arrow for every other legend.
 */
#include "painters.h"

#include <QLinearGradient>
#include <QPainter>

namespace Keypad {

namespace {

// A raised key: drop shadow, bevelled body in the button colours.
void raisedCap(QPainter& p, const QRectF& body, qreal radius)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 150));
    // The shadow is the body's shape moved 2 rows down.
    p.drawRoundedRect(body.translated(0, 2), radius, radius);

    QLinearGradient bodyGradient(body.topLeft(), body.bottomLeft());
    bodyGradient.setColorAt(0, QColor(0x62, 0x63, 0x67));
    bodyGradient.setColorAt(1, QColor(0x36, 0x37, 0x3a));
    p.setBrush(bodyGradient);
    p.setPen(QPen(Ink::buttonBorder, 1));
    p.drawRoundedRect(body, radius, radius);

    // The larger bottom inset leaves a thicker lower bevel.
    const QRectF face = body.adjusted(3, 3, -3, -4);
    QLinearGradient faceGradient(face.topLeft(), face.bottomLeft());
    faceGradient.setColorAt(0, QColor(0x45, 0x46, 0x49));
    faceGradient.setColorAt(1, QColor(0x52, 0x53, 0x56));
    p.setBrush(faceGradient);
    p.setPen(QPen(QColor(0x2e, 0x2f, 0x31), 1));
    // The face's radius follows the body's, 3 smaller, and never goes below 2.
    p.drawRoundedRect(face, qMax<qreal>(radius - 3, 2), qMax<qreal>(radius - 3, 2));
    p.restore();
}

bool isRound(Legend legend)
{
    return legend == Legend::Set || legend == Legend::Audio || legend == Legend::Power;
}

// The menu key's image is wider than its button: keep its cap clear of the
// columns the button clips.
QRectF capRect(Legend legend, const QSize& size)
{
    const qreal side = legend == Legend::Menu ? 3.5 : 1.5;
    // Five rows are taken off the height so the shadow, drawn 2 rows lower, stays inside the
    // image.
    return QRectF(side, 1.5, size.width() - 2 * side, size.height() - 5);
}

// A crisp triangle: dx/dy give the direction it points in.
void stepArrow(QPainter& p, QPoint centre, int half, int dx, int dy, const QColor& colour)
{
    for (int i = 0; i <= half; ++i) {
        // For down or right, the single-pixel apex row is at +half/2 and the rows widen back
        // toward -half/2, so the arrow points the positive way. The other two directions are
        // mirrored. Example: half 4, down puts the apex at y + 2 and the 9-wide row at y - 2.
        const int along = (dx + dy) > 0 ? half / 2 - i : i - half / 2;
        if (dy != 0)
            p.fillRect(centre.x() - i, centre.y() + along, 2 * i + 1, 1, colour);
        else
            p.fillRect(centre.x() + along, centre.y() - i, 1, 2 * i + 1, colour);
    }
}

QPoint arrowDirection(Legend legend)
{
    switch (legend) {
    case Legend::Up:
        return {0, -1};
    case Legend::Down:
        return {0, 1};
    case Legend::Left:
        return {-1, 0};
    // Right is the fallback for every legend that is not Up, Down or Left.
    default:
        return {1, 0};
    }
}

void arrowLegend(QPainter& p, Legend legend, const QRectF& face, const QString& caption)
{
    const QPoint direction = arrowDirection(legend);
    const bool vertical = direction.y() != 0;
    // A vertical arrow with a caption is drawn green; any other arrow uses the glyph colour.
    const QColor colour = vertical && !caption.isEmpty() ? Ink::txGreen.lighter(125) : Ink::glyph;
    // Example: a 50 x 40 face gives 40 / 4.5, rounded to 9. A horizontal arrow then spans 2 * 9 +
    // 1 = 19 rows.
    const int half = qRound(qMin(face.width(), face.height()) / 4.5);
    const int arrowHeight = vertical ? half / 2 * 2 + 1 : 2 * half + 1;
    const int captionHeight = caption.isEmpty() ? 0 : 18;
    // Centres the arrow and caption as one block. The caption band is 18 rows, starting 4 rows
    // below the arrow.
    const int top = qRound(face.center().y()) - (arrowHeight + captionHeight) / 2;
    const QPoint centre(qRound(face.center().x()), top + arrowHeight / 2);
    stepArrow(p, centre, half, direction.x(), direction.y(), colour);
    if (!caption.isEmpty()) {
        const QRectF text(face.left(), top + arrowHeight + 4, face.width(), captionHeight - 4);
        Ink::centredText(p, text, caption, Ink::textFont(11), Ink::glyph);
    }
}

void glyphLegend(QPainter& p, Ink::Icon code, const QRectF& face, const QColor& colour)
{
    const int pixels = 24;
    const QPoint centre = face.center().toPoint();
    // The 24-pixel icon square is centred on the face.
    Ink::icon(p, code, QPoint(centre.x() - pixels / 2, centre.y() - pixels / 2), pixels, colour);
}

void menuLegend(QPainter& p, const QRectF& face, const QString& caption)
{
    if (caption.isEmpty()) {
        glyphLegend(p, Ink::Icon::Menu, face, Ink::glyph);
        return;
    }
    Ink::centredText(p, face, caption, Ink::textFont(12), Ink::glyph);
}

void legendOn(QPainter& p, Legend legend, const QRectF& face, const QString& caption)
{
    switch (legend) {
    case Legend::Set:
        // With an empty caption the key reads "SET".
        Ink::centredText(p, face, caption.isEmpty() ? "SET" : caption, Ink::textFont(13), Ink::glyph);
        break;
    case Legend::Audio:
        glyphLegend(p, Ink::Icon::Equalizer, face, Ink::accent);
        break;
    case Legend::Power:
        glyphLegend(p, Ink::Icon::PowerButton, face, Ink::txGreen.lighter(135));
        break;
    case Legend::Menu:
        menuLegend(p, face, caption);
        break;
    default:
        arrowLegend(p, legend, face, caption);
        break;
    }
}

} // namespace

Painter key(Legend legend, const QString& caption)
{
    return [=](QPainter& p, const QSize& size) {
        const QRectF cap = capRect(legend, size);
        // Round legends use half the shorter side as radius, which makes a circle or pill; every
        // other legend uses 10.
        const qreal radius = isRound(legend) ? qMin(cap.width(), cap.height()) / 2 : 10;
        raisedCap(p, cap, radius);
        legendOn(p, legend, cap.adjusted(3, 3, -3, -4), caption);
    };
}

} // namespace Keypad
