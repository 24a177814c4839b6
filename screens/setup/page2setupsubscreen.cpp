/*
 * Second top setup page: each of its six buttons only emits SubSelected with its own sub-screen
 * id. It has no RefreshUi, so every button is always offered.
 */
#include "page2setupsubscreen.h"

#include "ui_page2setupsubscreen.h"

Page2SetupSubscreen::Page2SetupSubscreen(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::Page2SetupSubscreen>())
{
    m_ui->setupUi(this);
}

Page2SetupSubscreen::~Page2SetupSubscreen() = default;

// The id reaches SetupScreen::onSubScreenSelected, which slides to the matching sub-screen.
void Page2SetupSubscreen::on_chartTimeButton_clicked()
{
    emit SubSelected(SetupSubScreenChartTime);
}

void Page2SetupSubscreen::on_headlightButton_clicked()
{
    emit SubSelected(SetupSubScreenHeadlight);
}

void Page2SetupSubscreen::on_hapticButton_clicked()
{
    emit SubSelected(SetupSubScreenVibrate);
}

void Page2SetupSubscreen::on_toneStyleButton_clicked()
{
    emit SubSelected(SetupSubScreenToneStyle);
}

void Page2SetupSubscreen::on_standbyTimeButton_clicked()
{
    emit SubSelected(SetupSubScreenStandbyTime);
}

void Page2SetupSubscreen::on_autoPowerOffButton_clicked()
{
    emit SubSelected(SetupSubScreenAutoPowerOff);
}
