/*
 * Draws the power slider from fixed offsets on its track and answers presses on it. setTxPower
 * turns the radio's power step into a bar height and reports a change. draw layers the track,
 * scale, dimmable bar, the marker of the stored level and, in automatic mode, its tag. area bounds
 * everything draw can cover for any stored level, and press hands the touch to the screen's raise
 * or lower action.
 */
#include "powerslider.h"

#include "hapticservice.h"
#include "meterscale.h"
#include "stalereadingsnotice.h"

#include <QPainter>

namespace {
const QPoint kScaleOnTrack(33, 10);
const QPoint kBarOnTrack(10, 178);
// The marker's baseline is the bar's lowest fill row; the tag stands 7 rows higher.
constexpr int kMarkerBaseline = 176;
constexpr int kAutoTagAboveMarker = 7;
// The top 93 rows of the touch area raise the level; every row below lowers it.
constexpr int kRaiseRows = 93;
// markerOffset() of the highest level a store can hold.
constexpr int kHighestMarkerOffset = 255 * MeterScale::kFullBar / 100;
} // namespace

PowerSlider::PowerSlider(const Layout& layout)
    : m_layout(layout)
    , m_trackImage(QStringLiteral(":/:/images/images/sliderbar.png"))
    , m_scaleImage(QStringLiteral(":/:/images/images/power_scale.png"))
    , m_bar(QStringLiteral("power"), layout.track + kBarOnTrack)
    , m_markerImage(QStringLiteral(":/:/images/images/threshold_rule.png"))
    , m_autoTagImage(QStringLiteral(":/:/images/images/auto_pwr.png"))
{ }

bool PowerSlider::setTxPower(int txPower)
{
    const int before = m_barHeight;
    m_barHeight = MeterScale::powerBarHeight(txPower);
    return m_barHeight != before;
}

void PowerSlider::draw(QPainter& painter) const
{
    painter.drawPixmap(m_layout.track, m_trackImage);
    painter.drawPixmap(m_layout.track + kScaleOnTrack, m_scaleImage);
    // A zero height means no transmission, so the bar is skipped entirely rather than drawn as its
    // bottom piece alone.
    if (transmitting()) {
        painter.save();
        // save/restore keeps the dimmed opacity from reaching the marker and tag drawn after the
        // bar.
        painter.setOpacity(StaleReadingsNotice::readingOpacity());
        m_bar.draw(painter, m_barHeight);
        painter.restore();
    }
    // The marker climbs from baseline 176: level 20 gives offset 166, so it sits at track.y() +
    // 10.
    const int markerY = m_layout.track.y() + kMarkerBaseline - MeterScale::markerOffset(m_powerLevel.Get());
    painter.drawPixmap(m_layout.track.x(), markerY, m_markerImage);
    if (m_txPowerMode.Get() == TxPowerModeAuto)
        painter.drawPixmap(m_layout.autoTagX, markerY - kAutoTagAboveMarker, m_autoTagImage);
}

QRect PowerSlider::area() const
{
    const QPoint track = m_layout.track;
    const int left = qMin(track.x(), m_layout.autoTagX);
    const int right = qMax(qMax(track.x() + m_trackImage.width(), track.x() + m_markerImage.width()),
        qMax(track.x() + kScaleOnTrack.x() + m_scaleImage.width(), m_layout.autoTagX + m_autoTagImage.width()));
    // Uses the largest offset a stored level can give, 255*166/100 = 423, less the tag's 7 rows,
    // so the area holds the marker whatever the current level is.
    const int top = track.y() + kMarkerBaseline - kHighestMarkerOffset - kAutoTagAboveMarker;
    const int bottom
        = qMax(qMax(track.y() + m_trackImage.height(), track.y() + kScaleOnTrack.y() + m_scaleImage.height()),
            track.y() + kMarkerBaseline + m_markerImage.height());
    // A QRect built from two points includes both corners, hence right - 1 and bottom - 1 for the
    // exclusive edges.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

bool PowerSlider::press(const QPoint& pos, const std::function<void()>& raise, const std::function<void()>& lower) const
{
    if (!m_layout.touchArea.contains(pos))
        return false;
    // The pulse comes before the action, so every accepted press vibrates, whichever half it hit.
    HapticService::Get()->OneShotVibrateIfEnabled(kTouchPulseMs);
    if (pos.y() < m_layout.touchArea.top() + kRaiseRows)
        raise();
    else
        lower();
    return true;
}
