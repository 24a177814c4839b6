/*
 * Declares the main measurement screen widget. The four do_ members are the actions that
 * mousePressEvent dispatches to through the touch-area table. The slots are fed by the bus,
 * HarmonicsAnalyzer and MiddleMan. The pixmaps are loaded once in the constructor and drawn by
 * paintEvent.
 */
#pragma once

#include "muteusersetting.h"
#include "powerlevelusersetting.h"
#include "triplevelusersetting.h"
#include "txpowermodeusersetting.h"
#include "vantorbusmsg.h"
#include "volumeusersetting.h"

#include <QIcon>
#include <QPixmap>
#include <QWidget>

#include <memory>

namespace Ui {
// Only declared here: unique_ptr needs the full type where it is destroyed, which is why the
// destructor is defaulted in the .cpp after ui_bargraph.h is included.
class Bargraph;
}

// The main measurement screen: transmit power, 2nd and 3rd harmonic as bars,
// the power-level and trip-level markers the user moves by touch, and the
// volume, mute and home buttons.
class Bargraph : public QWidget
{
    Q_OBJECT
public:
    explicit Bargraph(QWidget* parent = nullptr);
    ~Bargraph() override;

    // Public because the touch-area table outside the class takes their addresses.
    void do_btnPowerUp_clicked();
    void do_btnPowerDown_clicked();
    void do_TripUp();
    void do_TripDown();

signals:
    void homeSelected();
    void startVolumeBar();

public slots:
    void on_btnHome_clicked();
    void on_btnVolDown_clicked();
    void on_btnVolUp_clicked();
    void NewHarmonicData(int txPower, int harm2nd, int harm3rd);
    void onNewRawMsg(const VantorBusMsg& msg);
    // Also called from paintEvent whenever volume mode is off.
    void UpdateSettingsIcons();
    void buttonChange();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // A bar is a bottom cap, a fill strip repeated every 2 pixels, and a top cap for a full bar.
    struct BarImages {
        QPixmap bottom;
        QPixmap fill;
        QPixmap top;
    };

    static BarImages loadBar(const QString& name);
    static void drawBar(QPainter& painter, int x, const BarImages& images, int height);
    void drawMarkers(QPainter& painter);

    std::unique_ptr<Ui::Bargraph> m_ui;
    // Pixel heights; a power height of 0 means no transmission and also hides the harmonic bars.
    int m_powerBarHeight = 0;
    int m_rx2BarHeight = 0;
    int m_rx3BarHeight = 0;
    // True from the first VolUp press until MiddleMan reports volumeBarDone.
    bool m_volumeMode = false;

    PowerLevelUserSetting m_powerLevel;
    TripLevelUserSetting m_tripLevel;
    VolumeUserSetting m_volume;
    TxPowerModeUserSetting m_txPowerMode;
    MuteUserSetting m_mute;

    // Declared after the settings; the constructor initialises them in this order.
    const QPixmap m_sliderBar;
    const QPixmap m_powerScale;
    const BarImages m_powerBar;
    const BarImages m_rx2Bar;
    const BarImages m_rx3Bar;
    const QPixmap m_thresholdScale;
    const QPixmap m_powerLevelMarker;
    const QPixmap m_autoPowerTag;
    const QPixmap m_tripLevelMarker;
    const QIcon m_audioOnIcon;
    const QIcon m_audioOffIcon;
};
