/*
 * Third top setup page: its six buttons emit SubSelected with fixed sub-screen ids. RefreshUi
 * shows the Region button only while the admin option flags carry the RegionSelection bit.
 */
#include "page3setupsubscreen.h"

#include "adminoptionssettings.h"
#include "ui_page3setupsubscreen.h"

Page3SetupSubscreen::Page3SetupSubscreen(QWidget* parent)
    : SettingSubscreenWidget(parent)
    , m_ui(std::make_unique<Ui::Page3SetupSubscreen>())
{
    m_ui->setupUi(this);
}

Page3SetupSubscreen::~Page3SetupSubscreen() = default;

void Page3SetupSubscreen::on_manageUserSettingsButton_clicked()
{
    emit SubSelected(SetupSubScreenUserSettings);
}

void Page3SetupSubscreen::on_powerOnScreenButton_clicked()
{
    emit SubSelected(SetupSubScreenPowerOnScreen);
}

void Page3SetupSubscreen::on_infoButton_clicked()
{
    emit SubSelected(SetupSubScreenInformation);
}

void Page3SetupSubscreen::on_dateTimeButton_clicked()
{
    emit SubSelected(SetupSubScreenDateAndTime);
}

void Page3SetupSubscreen::on_toolsButton_clicked()
{
    emit SubSelected(SetupSubScreenTools);
}

void Page3SetupSubscreen::on_countryButton_clicked()
{
    // The region id is mapped by SetupScreen to whichever region sub-screen matches the head type.
    emit SubSelected(SetupSubScreenRegion);
}

void Page3SetupSubscreen::RefreshUi()
{
    // Only this bit is tested; any other admin option bits set do not matter.
    const bool regionOffered = AdminOptionsSettings().Get() & AdminOptionsSettings::RegionSelection;
    m_ui->countryButton->setEnabled(regionOffered);
    m_ui->countryButton->setVisible(regionOffered);
}
