/*
 * Top setup page whose six buttons each emit SubSelected with a fixed sub-screen id, which the
 * setup screen turns into a slide. RefreshUi withdraws the Freq Mode button while the stored
 * region equals kAutomaticFrequencyOnlyRegion.
 */
#include "page1setupsubscreen.h"

#include "regionusersetting.h"
#include "ui_page1setupsubscreen.h"

namespace {
// EUROPE-CE: no choice of frequency mode is offered there.
const int kAutomaticFrequencyOnlyRegion = 32;
} // namespace

Page1SetupSubScreen::Page1SetupSubScreen(QWidget* parent)
    : SettingSubscreenWidget(parent)
    , m_ui(std::make_unique<Ui::Page1SetupSubScreen>())
{
    m_ui->setupUi(this);
}

Page1SetupSubScreen::~Page1SetupSubScreen() = default;

void Page1SetupSubScreen::on_freqModeButton_clicked()
{
    emit SubSelected(SetupSubScreenFreqMode);
}

void Page1SetupSubScreen::on_dspGainLevelButton_clicked()
{
    emit SubSelected(SetupSubScreenDspGain);
}

void Page1SetupSubScreen::on_audioModeButton_clicked()
{
    emit SubSelected(SetupSubScreenAudioModes);
}

void Page1SetupSubScreen::on_txPowerButton_clicked()
{
    emit SubSelected(SetupSubScreenTxPowerMode);
}

void Page1SetupSubScreen::on_volumeMuteButton_clicked()
{
    emit SubSelected(SetupSubScreenVolumeMute);
}

void Page1SetupSubScreen::on_brightnessButton_clicked()
{
    emit SubSelected(SetupSubScreenBrightness);
}

void Page1SetupSubScreen::RefreshUi()
{
    // The stored region is read on every refresh, so after a region change the button shows or
    // hides at the next refresh.
    const bool freqModeOffered = RegionUserSetting().Get() != kAutomaticFrequencyOnlyRegion;
    m_ui->freqModeButton->setEnabled(freqModeOffered);
    // Hidden and disabled together, so the button can neither be seen nor triggered.
    m_ui->freqModeButton->setVisible(freqModeOffered);
}
