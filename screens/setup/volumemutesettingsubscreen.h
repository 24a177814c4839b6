#pragma once

#include "settingsubscreenwidget.h"

#include <memory>

namespace Ui {
class VolumeMuteSettingSubscreen;
}

// Volume and mute. While it is open the settings service keeps the status
// bar's volume popup quiet, so nothing covers the bar shown here.
class VolumeMuteSettingSubscreen : public SettingSubscreenWidget
{
    Q_OBJECT
public:
    explicit VolumeMuteSettingSubscreen(QWidget* parent);
    ~VolumeMuteSettingSubscreen() override;

    void RefreshUi() override;

private slots:
    void on_volUpButton_clicked();
    void on_volDownButton_clicked();
    void on_muteButton_clicked();

private:
    std::unique_ptr<Ui::VolumeMuteSettingSubscreen> m_ui;
};
