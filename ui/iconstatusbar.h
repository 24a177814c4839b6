#pragma once

#include "headlightusersetting.h"

#include <QPixmap>
#include <QRect>
#include <QStateMachine>
#include <QWidget>

#include <memory>

class QLabel;
class QTimer;

namespace Ui {
class IconStatusBar;
}

// The strip along the top of the main window: time, battery, what the
// detector sees, headlight and camera. The volume bar and the notice of a
// saved screenshot take its place for two seconds each.
class IconStatusBar : public QWidget
{
    Q_OBJECT
public:
    explicit IconStatusBar(QWidget* parent = nullptr);
    ~IconStatusBar() override;

    // The battery icon for a charge in percent; mains power shows the plug.
    static QPixmap batteryPixmap(bool acPower, int percent);

public slots:
    void IndicateCorrosiveDetected();
    void IndicateSemiconductorDetected();
    void IndicateIndeterminateStateDetected();
    void IndicateEnteredFreqScanMode();
    void IndicateReadingsStale(bool stale);
    void UpdateTime();
    void NewBatteryStatus();
    void UpdateSettingsIcons();
    void on_flashLightButton_clicked();
    void VolumeValueChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void connectServices();
    void createSaveCompleteLabel();
    void setUpStateMachine();
    void cover(QState* state, QWidget* overlay, QWidget* kept = nullptr) const;
    QList<QWidget*> indicators() const;

    std::unique_ptr<Ui::IconStatusBar> m_ui;
    HeadlightUserSetting m_headlight;
    QStateMachine m_stateMachine;
    QRect m_volumeBarHome;
    QTimer* m_displayTimer;
    QLabel* m_saveCompleteLabel = nullptr;
};
