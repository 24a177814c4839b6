/*
 * Binds each faux key on the form to its key bit. The buttons themselves send key presses to the
 * master, and the dialog only wires its OK and Cancel box to close it.
 */
#include "keypaddialog.h"
#include "ui_keypaddialog.h"

KeypadDialog::KeypadDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
    , m_ui(new Ui::KeypadDialog)
{
    m_ui->setupUi(this);
    // Codes are set after setupUi because the form builds the buttons without one.
    m_ui->btnUp->setKeyCode(FauxKeypadButton::KeyUp);
    m_ui->btnDown->setKeyCode(FauxKeypadButton::KeyDown);
    m_ui->btnLeft->setKeyCode(FauxKeypadButton::KeyLeft);
    m_ui->btnRight->setKeyCode(FauxKeypadButton::KeyRight);
    m_ui->btnAudio->setKeyCode(FauxKeypadButton::KeyAudio);
    m_ui->btnSet->setKeyCode(FauxKeypadButton::KeySet);
    m_ui->btnMenu->setKeyCode(FauxKeypadButton::KeyMenu);
    m_ui->btnPower->setKeyCode(FauxKeypadButton::KeyPower);
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

KeypadDialog::~KeypadDialog() = default;
