#pragma once

#include "chartrecorder.h"
#include "charttimeusersetting.h"
#include "powerlevelusersetting.h"
#include "powerslider.h"
#include "vantorbusmsg.h"
#include "volumebuttonpair.h"

#include <QWidget>

#include <memory>

namespace Ui {
class ChartDisplay;
}

// The chart screen: the chart recorder with its trace switches, the transmit
// power bar and power-level slider, and the volume, mute and home buttons.
// Touching the plot cycles the chart's time span.
class ChartDisplay : public QWidget
{
    Q_OBJECT
public:
    explicit ChartDisplay(QWidget* parent = nullptr);
    ~ChartDisplay() override;

signals:
    void homeSelected();
    void toggleCurve(ChartRecorder::RadioData curveid);
    void newTime(int periodMs);
    void startVolumeBar();

public slots:
    void on_btnHome_clicked();
    void on_btnVolumeDown_clicked();
    void on_btnVolumeUp_clicked();
    void do_btnPowerUp_clicked();
    void do_btnPowerDown_clicked();
    void on_btnRX2_clicked();
    void on_btnRX3_clicked();
    void on_btnPower_clicked();
    void changeTimeDuration();
    void doPlotTouchAction();
    void NewHarmonicData(int txPower, int harm2nd, int harm3rd);
    void onNewRawMsg(const VantorBusMsg& msg);
    void UpdateSettingsIcons();
    void buttonChange();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<Ui::ChartDisplay> m_ui;
    std::unique_ptr<VolumeButtonPair> m_volumeButtons;
    ChartRecorder* m_recorder;
    PowerSlider m_powerSlider;

    PowerLevelUserSetting m_powerLevel;
    ChartTimeUserSetting m_chartTime;
};
