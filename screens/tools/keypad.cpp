#include "keypad.h"
#include "ui_keypad.h"

#include "imageicon.h"
#include "muteusersetting.h"
#include "setkeypadexitmsg.h"
#include "setoperatingmodemsg.h"
#include "usersettingsservice.h"
#include "vantorbus.h"

namespace {
// Presses of the mute button after which the menu key shows.
constexpr int kPressesToShowMenuKey = 10;
} // namespace

Keypad::Keypad(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::Keypad)
{
    m_ui->setupUi(this);
    connect(UserSettingsService::Get(), &UserSettingsService::UserSettingsChanged, this, &Keypad::UpdateSettingsIcons);
    UpdateSettingsIcons();
    m_ui->btnPower->setKeyCode(FauxKeypadButton::KeyPower);
    m_ui->btnUp->setKeyCode(FauxKeypadButton::KeyUp);
    m_ui->btnAudio->setKeyCode(FauxKeypadButton::KeyAudio);
    m_ui->btnLeft->setKeyCode(FauxKeypadButton::KeyLeft);
    m_ui->btnSet->setKeyCode(FauxKeypadButton::KeySet);
    m_ui->btnRight->setKeyCode(FauxKeypadButton::KeyRight);
    m_ui->btnDown->setKeyCode(FauxKeypadButton::KeyDown);
    m_ui->pushButton->setKeyCode(FauxKeypadButton::KeyMenu);
    m_ui->pushButton->hide();
}

Keypad::~Keypad() = default;

void Keypad::on_btnHome_clicked()
{
    leave();
    emit homeSelected();
    hideMenuKey();
}

void Keypad::on_btnMenu_clicked()
{
    leave();
    emit setupSelected();
    hideMenuKey();
}

// The master goes back to searching and learns that the emulation is over.
void Keypad::leave()
{
    UserSettingsService::Get()->Refresh();
    VantorBus::Get()->sendMsg(SetOperatingModeMsg(MasterSearch));
    VantorBus::Get()->sendMsg(SetKeypadExitMsg());
    // Asked again once the master has its new mode: a lost answer to it must
    // not leave the store on the old one.
    UserSettingsService::Get()->Refresh();
}

void Keypad::hideMenuKey()
{
    m_pressCount = 0;
    m_ui->pushButton->hide();
}

void Keypad::on_btnHeadlight_clicked()
{
    // Counted no further than needed, so that endless presses cannot wrap round.
    if (m_pressCount < kPressesToShowMenuKey)
        ++m_pressCount;
    if (m_pressCount == kPressesToShowMenuKey)
        m_ui->pushButton->show();
    MuteUserSetting().Toggle();
    UpdateSettingsIcons();
}

void Keypad::UpdateSettingsIcons()
{
    const char* image = MuteUserSetting().Get() != MuteOff ? "audio_off.png" : "audio_on.png";
    ImageIcon::show(m_ui->btnHeadlight, QStringLiteral(":/:/images/images/") + QLatin1String(image));
}
