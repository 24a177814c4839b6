#pragma once

#include "meterbar.h"
#include "powerlevelusersetting.h"
#include "txpowermodeusersetting.h"

#include <QPixmap>
#include <QPoint>
#include <QRect>

#include <functional>

class QPainter;

// The transmit-power slider of the measurement screens: the track with its
// scale, the power bar, the marker of the user's power level and, with
// automatic power, its tag. The upper part of the touch area raises the
// level, the lower part lowers it.
class PowerSlider
{
public:
    static constexpr unsigned char kTouchPulseMs = 50;

    struct Layout
    {
        QPoint track; // top-left of the track; the scale, bar and marker sit at fixed places on it
        int autoTagX; // the tag sits beside the marker, left or right of the track
        QRect touchArea; // bounds inclusive
    };

    explicit PowerSlider(const Layout& layout);

    // Transmit power in steps 0..20; 0 is no transmission and no bar. True
    // when the bar's height changed, so the slider needs a repaint.
    bool setTxPower(int txPower);
    bool transmitting() const { return m_barHeight > 0; }

    void draw(QPainter& painter) const;
    // Everything draw() may cover (the bar stays inside its track).
    QRect area() const;
    // A press on the slider gets the haptic pulse, then raises or lowers the
    // level through the screen's own action. False when the press missed it.
    bool press(const QPoint& pos, const std::function<void()>& raise, const std::function<void()>& lower) const;

private:
    const Layout m_layout;
    int m_barHeight = 0;

    PowerLevelUserSetting m_powerLevel;
    TxPowerModeUserSetting m_txPowerMode;

    const QPixmap m_trackImage;
    const QPixmap m_scaleImage;
    const MeterBar m_bar;
    const QPixmap m_markerImage;
    const QPixmap m_autoTagImage;
};
