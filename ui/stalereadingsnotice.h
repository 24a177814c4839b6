#pragma once

#include <QColor>
#include <QLabel>

// The notice a measurement screen shows over its readings while they are out
// of date (in search mode, no result from the radio for a while, Harmonics-
// Analyzer::readingsStale()). It also has the screen repaint, so that the bars
// and traces, drawn with readingOpacity() or readingColour(), dim with it.
class StaleReadingsNotice : public QLabel
{
    Q_OBJECT
public:
    static constexpr qreal kStaleOpacity = 0.3;
    // Across the middle of a measurement screen, where the eye is.
    static const QRect kArea;

    explicit StaleReadingsNotice(QWidget* screen);

    // What readings are drawn with now: full, or dimmed while stale.
    static qreal readingOpacity();
    static QColor readingColour(const QColor& live);

signals:
    // After the notice has appeared or gone, for screens that dim more than
    // they paint themselves (plots).
    void staleChanged(bool stale);

private:
    void follow(bool stale);
};
