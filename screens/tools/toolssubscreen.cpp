/*
 * Runs each service function from a button as a modal dialog built on the stack, returning when it
 * closes. Calibration goes through instructions, a short pause and the crosshair dialog, then
 * shows one message for each of its three outcomes. Factory reset acts at once.
 */
#include "toolssubscreen.h"
#include "ui_toolssubscreen.h"

#include "colorbardisplaydialog.h"
#include "diagnosticsdialog.h"
#include "keypaddialog.h"
#include "maximisedmessagebox.h"
#include "touchscreencalibrate.h"
#include "usersettingsservice.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

namespace {
// Lets the tap on OK end before the first crosshair can take it.
constexpr int kCalibrationStartDelayMs = 500;
} // namespace

ToolsSubscreen::ToolsSubscreen(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::ToolsSubscreen)
{
    m_ui->setupUi(this);
}

ToolsSubscreen::~ToolsSubscreen()
{
    delete m_ui;
}

void ToolsSubscreen::on_tsCalibrationButton_clicked()
{
    MaximisedMessageBox instructions(QMessageBox::Information, QStringLiteral("Instructions"),
        QStringLiteral("<font color='#000000'>Carefully and briefly tap each crosshair "
                       "indicator that appears on the next screen.</font>"),
        QMessageBox::Ok | QMessageBox::Cancel, this);
    instructions.setWindowIcon(m_ui->tsCalibrationButton->icon());
    // Cancel, or closing the box, leaves the calibration untouched.
    if (instructions.exec() != QMessageBox::Ok)
        return;

    // A local event loop keeps events flowing during the pause, so the release of the OK tap is
    // delivered before the calibration window exists. A blocking sleep would hold that release
    // back.
    QEventLoop pause;
    QTimer::singleShot(kCalibrationStartDelayMs, &pause, &QEventLoop::quit);
    pause.exec();

    TouchScreenCalibrate calibration(this);
    const int result = calibration.exec();
    // Checked first because TimedOut is neither Accepted nor Rejected, and it would otherwise be
    // reported as a failed fit.
    if (result == TouchScreenCalibrate::TimedOut) {
        QMessageBox::warning(this, QStringLiteral("Calibration cancelled"),
            QStringLiteral("<font color='#000000'>No tap for 30 seconds. "
                           "The previous calibration is kept.</font>"));
        return;
    }
    if (result != QDialog::Accepted) {
        QMessageBox::warning(this, QStringLiteral("Calibration failed"),
            QStringLiteral("<font color='#000000'>The taps gave no usable calibration. "
                           "The previous calibration is kept; please calibrate again.</font>"));
        return;
    }
    QMessageBox::information(this, QStringLiteral("Done!"),
        QStringLiteral("<font color='#000000'>Touch screen calibration is complete!</font>"));
}

void ToolsSubscreen::on_factoryResetButton_clicked()
{
    // No confirmation is asked: the defaults replace the user settings on this one tap.
    UserSettingsService::Get()->SetToDefaultUserSettings();
}

void ToolsSubscreen::on_diagButton_clicked()
{
    DiagnosticsDialog diagnostics(this);
    // Maximised by state, not by showing: a dialog already visible would run non-modal.
    diagnostics.setWindowState(Qt::WindowMaximized);
    diagnostics.exec();
}

void ToolsSubscreen::on_colorBarsButton_clicked()
{
    ColorBarDisplayDialog colourBars(this);
    colourBars.exec();
}

void ToolsSubscreen::on_pushButton_clicked()
{
    KeypadDialog keypad(this);
    // Maximised by state before exec, as for diagnostics.
    keypad.setWindowState(Qt::WindowMaximized);
    keypad.exec();
}
