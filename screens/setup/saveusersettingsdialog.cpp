/*
 * Records one save destination: the internal profile or SD-card profile 1 to 6. Each button click
 * updates the two fields the getters read. UpdateButtonStatus runs at construction and on every
 * card event; it enables the card buttons only while a card is ready and falls back to internal
 * when none is.
 */
#include "saveusersettingsdialog.h"

#include "sdcardmonitor.h"
#include "ui_saveusersettingsdialog.h"

#include <QPixmap>

SaveUserSettingsDialog::SaveUserSettingsDialog(QWidget* parent)
    : QDialog(parent, Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_ui(std::make_unique<Ui::SaveUserSettingsDialog>())
{
    m_ui->setupUi(this);
    setBackground();
    UpdateButtonStatus();
    connect(SdCardMonitor::Get(), &SdCardMonitor::CardEvent, this, &SaveUserSettingsDialog::onSdCardStatusChange);
}

SaveUserSettingsDialog::~SaveUserSettingsDialog() = default;

void SaveUserSettingsDialog::setBackground()
{
    const QBrush background(QPixmap(QStringLiteral(":/:/images/images/main_backgrd_lower.png")));
    QPalette colours = palette();
    // Using the same image in all three colour groups keeps the background unchanged when the
    // dialog is inactive or disabled.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colours.setBrush(group, QPalette::Window, background);
    setPalette(colours);
}

void SaveUserSettingsDialog::UpdateButtonStatus()
{
    const bool cardReady = SdCardMonitor::Get()->IsCardReady();
    // OK saves what is shown checked, also when the card went with a card profile chosen.
    if (!cardReady) {
        m_ui->internalButton->setChecked(true);
        // setChecked does not emit clicked, so the fields are set by calling the slot directly.
        on_internalButton_clicked();
    }
    for (QWidget* button : {m_ui->sdCard1Button, m_ui->sdCard2Button, m_ui->sdCard3Button, m_ui->sdCard4Button,
             m_ui->sdCard5Button, m_ui->sdCard6Button})
        button->setEnabled(cardReady);
}

void SaveUserSettingsDialog::onSdCardStatusChange()
{
    UpdateButtonStatus();
}

void SaveUserSettingsDialog::on_internalButton_clicked()
{
    m_internalSelected = true;
    m_sdCardProfile = -1;
}

void SaveUserSettingsDialog::selectSdCardProfile(int number)
{
    m_internalSelected = false;
    // The number is stored as given; the six slots pass 1 to 6.
    m_sdCardProfile = number;
}

void SaveUserSettingsDialog::on_sdCard1Button_clicked()
{
    selectSdCardProfile(1);
}

void SaveUserSettingsDialog::on_sdCard2Button_clicked()
{
    selectSdCardProfile(2);
}

void SaveUserSettingsDialog::on_sdCard3Button_clicked()
{
    selectSdCardProfile(3);
}

void SaveUserSettingsDialog::on_sdCard4Button_clicked()
{
    selectSdCardProfile(4);
}

void SaveUserSettingsDialog::on_sdCard5Button_clicked()
{
    selectSdCardProfile(5);
}

void SaveUserSettingsDialog::on_sdCard6Button_clicked()
{
    selectSdCardProfile(6);
}
