/*
 * Builds the red notice label over a measurement screen and shows it exactly while the harmonics
 * analyzer reports stale readings. The static helpers give the opacity and colour that readings
 * are drawn with, so the notice and the dimming follow the same flag.
 */
#include "stalereadingsnotice.h"

#include "harmonicsanalyzer.h"

const QRect StaleReadingsNotice::kArea(8, 100, 224, 30);

StaleReadingsNotice::StaleReadingsNotice(QWidget* screen)
    : QLabel(tr("No data from the radio"), screen)
{
    setObjectName(QStringLiteral("staleReadingsNotice"));
    setGeometry(kArea);
    setAlignment(Qt::AlignCenter);
    QFont bold(QStringLiteral("DejaVu Sans"), 12);
    bold.setBold(true);
    setFont(bold);
    setStyleSheet(QStringLiteral(
        "QLabel { color: #ffffff; background-color: #8a1c1c; border: 1px solid #ffffff; border-radius: 6px; }"));
    // Touches go to the screen's own touch areas underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Starts in the analyzer's current state, because the change signal alone would leave the
    // notice hidden when readings are already stale.
    setVisible(HarmonicsAnalyzer::Get()->readingsStale());
    connect(HarmonicsAnalyzer::Get(), &HarmonicsAnalyzer::ReadingsStaleChanged, this, &StaleReadingsNotice::follow);
}

qreal StaleReadingsNotice::readingOpacity()
{
    return HarmonicsAnalyzer::Get()->readingsStale() ? kStaleOpacity : 1.0;
}

QColor StaleReadingsNotice::readingColour(const QColor& live)
{
    QColor colour = live;
    // Alpha is scaled, not replaced: a colour at alpha 0.5 is drawn at 0.15 while stale.
    colour.setAlphaF(live.alphaF() * readingOpacity());
    return colour;
}

void StaleReadingsNotice::follow(bool stale)
{
    setVisible(stale);
    // The repaint lets bars drawn with readingOpacity pick up the new state.
    parentWidget()->update();
    emit staleChanged(stale);
}
