/*
 * Shows the volume level in a progress bar and the mute state on a checkable button. Each button
 * changes the stored user setting and then calls RefreshUi, which reads both settings back. What
 * is shown therefore comes from the settings, not from the click itself.
 */
#include "volumemutesettingsubscreen.h"

#include "muteusersetting.h"
#include "ui_volumemutesettingsubscreen.h"
#include "volumeusersetting.h"

namespace {
// Held buttons repeat quickly; a vibration on every repeat would be a buzz.
const unsigned int kVibrateEveryNthRepeat = 5;
} // namespace

VolumeMuteSettingSubscreen::VolumeMuteSettingSubscreen(QWidget* parent)
    : SettingSubscreenWidget(parent)
    , m_ui(std::make_unique<Ui::VolumeMuteSettingSubscreen>())
{
    m_ui->setupUi(this);
    // Both volume buttons get kVibrateEveryNthRepeat, 5, for their auto-repeat.
    m_ui->volUpButton->setVibrateModuloWhenAutoRepeat(kVibrateEveryNthRepeat);
    m_ui->volDownButton->setVibrateModuloWhenAutoRepeat(kVibrateEveryNthRepeat);
}

VolumeMuteSettingSubscreen::~VolumeMuteSettingSubscreen() = default;

void VolumeMuteSettingSubscreen::RefreshUi()
{
    const bool muted = MuteUserSetting().Get() == MuteOn;
    m_ui->muteButton->setChecked(muted);
    // The bar is disabled while muted, but it still shows the stored level.
    m_ui->progressBar->setEnabled(!muted);
    m_ui->progressBar->setValue(VolumeUserSetting().GetLevel());
}

void VolumeMuteSettingSubscreen::on_volUpButton_clicked()
{
    VolumeUserSetting().Increment();
    RefreshUi();
}

void VolumeMuteSettingSubscreen::on_volDownButton_clicked()
{
    VolumeUserSetting().Decrement();
    RefreshUi();
}

void VolumeMuteSettingSubscreen::on_muteButton_clicked()
{
    MuteUserSetting().Toggle();
    RefreshUi();
}
