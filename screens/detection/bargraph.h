#pragma once

#include "meterbar.h"
#include "powerlevelusersetting.h"
#include "powerslider.h"
#include "triplevelusersetting.h"
#include "vantorbusmsg.h"
#include "volumebuttonpair.h"

#include <QPixmap>
#include <QWidget>

#include <memory>

namespace Ui {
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
    void UpdateSettingsIcons();
    void buttonChange();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Repaints the bar's track when its height or its showing changes.
    void setBarHeight(int& height, int newHeight, int track, bool shownChanged);

    std::unique_ptr<Ui::Bargraph> m_ui;
    std::unique_ptr<VolumeButtonPair> m_volumeButtons;
    PowerSlider m_powerSlider;
    int m_rx2BarHeight = 0;
    int m_rx3BarHeight = 0;

    PowerLevelUserSetting m_powerLevel;
    TripLevelUserSetting m_tripLevel;

    const QPixmap m_sliderBar;
    const MeterBar m_rx2Bar;
    const MeterBar m_rx3Bar;
    const QPixmap m_thresholdScale;
    const QPixmap m_tripLevelMarker;
};
