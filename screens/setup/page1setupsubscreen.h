#pragma once

#include "settingsubscreenwidget.h"
#include "setupsubscreenid.h"

#include <memory>

namespace Ui {
class Page1SetupSubScreen;
}

// First setup page: detection, audio, volume and display settings. The Freq
// Mode button is withdrawn in the region that allows only the automatic mode.
class Page1SetupSubScreen : public SettingSubscreenWidget
{
    Q_OBJECT
public:
    explicit Page1SetupSubScreen(QWidget* parent);
    ~Page1SetupSubScreen() override;

    void RefreshUi() override;

signals:
    void SubSelected(SetupSubScreenT whichSub);

private slots:
    void on_freqModeButton_clicked();
    void on_dspGainLevelButton_clicked();
    void on_audioModeButton_clicked();
    void on_txPowerButton_clicked();
    void on_volumeMuteButton_clicked();
    void on_brightnessButton_clicked();

private:
    std::unique_ptr<Ui::Page1SetupSubScreen> m_ui;
};
