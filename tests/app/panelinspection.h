#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QStringList>

class QWidget;

// What a person holding the instrument would stumble over on one window shown
// on the panel: a window larger than the panel, widgets cut off by their
// parent, texts wider than their widget, group-box frames through their
// contents, and texts too faint against what is drawn behind them.
namespace PanelInspection {

const QSize kPanel(240, 320);

// A text of a window: its colour and where it is drawn, in window coordinates.
struct DrawnText
{
    QString owner;
    QString text;
    QColor colour;
    QRect area;
};

QStringList fitFaults(QWidget* window);

// WCAG contrast ratio of two colours: 1 (same) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);
// The colours covering a noticeable share of `area` of the picture, the
// text's own colour left out.
QList<QColor> backgroundsBehind(const QImage& picture, const QRect& area, const QColor& text);
// Every visible, enabled text of the window.
QList<DrawnText> drawnTexts(QWidget* window);
QStringList contrastFaults(QWidget* window, double minimum);

} // namespace PanelInspection
