#pragma once

#include "settingsubscreenwidget.h"
#include "setupsubscreenid.h"

#include <memory>

namespace Ui {
class Page3SetupSubscreen;
}

// Third setup page: profiles, start-up, information, clock, tools and region.
// The Region button is offered only when the master allows region selection.
class Page3SetupSubscreen : public SettingSubscreenWidget
{
    Q_OBJECT
public:
    explicit Page3SetupSubscreen(QWidget* parent);
    ~Page3SetupSubscreen() override;

    void RefreshUi() override;

signals:
    void SubSelected(SetupSubScreenT whichSub);

private slots:
    void on_manageUserSettingsButton_clicked();
    void on_powerOnScreenButton_clicked();
    void on_infoButton_clicked();
    void on_dateTimeButton_clicked();
    void on_toolsButton_clicked();
    void on_countryButton_clicked();

private:
    std::unique_ptr<Ui::Page3SetupSubscreen> m_ui;
};
