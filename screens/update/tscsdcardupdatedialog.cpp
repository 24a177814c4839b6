/*
 * Drives an SD-card software update as a page-by-page dialog around an SDCardUpdate engine it
 * owns. The engine's signals choose each page and set the progress bar. The OK button acts by
 * m_stage: start the engine, let it check the card, close after an error, or restart the nodes
 * once the update is complete. Every bus frame is handed to the engine, and the engine's
 * confirmations are relayed outward as this dialog's own signals.
 */
#include "tscsdcardupdatedialog.h"
#include "ui_tscsdcardupdatedialog.h"

#include "sdcardmonitor.h"
#include "sdcardupdate.h"
#include "vantorbus.h"

#include <QDebug>

namespace {
// Codes 1 to 5 have their own texts, the engine's refusal reasons have theirs, and any other code
// gets the generic retry text.
QString errorText(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("File Open Error. Try remaking SD card.");
    case 2:
        return QStringLiteral("Invalid File Detected. Try creating SD card again.");
    case 3:
        return QStringLiteral("Error: No space for file system image. Try a larger SD card.");
    case 4:
        return QStringLiteral("Error: No response from micro controller. Transmission fail. Try again.");
    case 5:
        return QStringLiteral("Error: Bad checksum. Transmission fail. Try again.");
    case SDCardUpdate::NotSigned:
        return QStringLiteral("Update refused: the package is not signed by the maker. Nothing was changed.");
    case SDCardUpdate::OtherBand:
        return QStringLiteral("Update refused: the package is for the other frequency band. Nothing was changed.");
    case SDCardUpdate::OlderVersion:
        return QStringLiteral("Update refused: the package is older than the installed software. Nothing was changed.");
    case SDCardUpdate::NotAPlainFile:
        return QStringLiteral("Update refused: the update file on the card is not a plain file. Nothing was changed.");
    case SDCardUpdate::NotIdentified:
        return QStringLiteral("Update refused: the instrument did not tell its band and the types of its head and "
                              "keypad. Nothing was changed. Try again.");
    case SDCardUpdate::UnknownType:
        return QStringLiteral("Update refused: the head or the keypad controller did not report its type, and the "
                              "package's images depend on it. Nothing was changed.");
    default:
        return QStringLiteral("Unexpected Error. Please try again.");
    }
}
} // namespace

TscSDCardUpdateDialog::TscSDCardUpdateDialog(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TscSDCardUpdateDialog>())
{
    ui->setupUi(this);
    // Parented to the dialog, so Qt deletes it among the dialog's children after the destructor
    // body has stopped it.
    m_worker = new SDCardUpdate(this);
    connectWorker();
    // The first page asks for consent, with both buttons shown; m_stage starts at ConsentAsked.
    showPage(QStringLiteral("A software update has been detected. Would you like to update the software?"), true, true);
    ui->progressBar->setValue(0);
}

TscSDCardUpdateDialog::~TscSDCardUpdateDialog()
{
    // Stopped here, before QObject's destructor deletes the engine as a child.
    m_worker->stop();
}

void TscSDCardUpdateDialog::connectWorker()
{
    SdCardMonitor* monitor = SdCardMonitor::Get();
    connect(m_worker, &SDCardUpdate::versionID, this, &TscSDCardUpdateDialog::DisplayVersion);
    connect(m_worker, &SDCardUpdate::errorCode, this, &TscSDCardUpdateDialog::ErrorHandler);
    // checkSD reaches the engine's testCard only when OK is pressed on the versions page.
    connect(this, &TscSDCardUpdateDialog::checkSD, m_worker, &SDCardUpdate::testCard);
    connect(m_worker, &SDCardUpdate::SDspaceOK, this, &TscSDCardUpdateDialog::CreateFS);
    connect(m_worker, &SDCardUpdate::installFS, this, &TscSDCardUpdateDialog::SquashUpdate);
    connect(m_worker, &SDCardUpdate::eraseSection, this, &TscSDCardUpdateDialog::DisplayErase);
    connect(m_worker, &SDCardUpdate::writeSection, this, &TscSDCardUpdateDialog::DisplayWrite);
    connect(monitor, &SdCardMonitor::UpdateError, this, &TscSDCardUpdateDialog::UpdateErrorNotice);
    // Every bus frame goes to the engine, which picks out the answers it is waiting for.
    connect(VantorBus::Get(), &VantorBus::newMsg, this, &TscSDCardUpdateDialog::onNewRawMsg);
    // The engine judges the nodes' answers; the dialog tells of those it took.
    connect(m_worker, &SDCardUpdate::eraseConfirmed, this, &TscSDCardUpdateDialog::EepromEraseComplete);
    connect(m_worker, &SDCardUpdate::writeConfirmed, this, &TscSDCardUpdateDialog::EepromWriteComplete);
    connect(m_worker, &SDCardUpdate::headDisplayPushed, this, &TscSDCardUpdateDialog::LedPushComplete);
    connect(m_worker, &SDCardUpdate::batteryBoardPushed, this, &TscSDCardUpdateDialog::BbmPushComplete);
    connect(m_worker, &SDCardUpdate::completeUpdate, this, &TscSDCardUpdateDialog::DisplayComplete);
    connect(m_worker, &SDCardUpdate::pushBBM, this, &TscSDCardUpdateDialog::PushingBBM);
    connect(m_worker, &SDCardUpdate::pushHDC, this, &TscSDCardUpdateDialog::PushingLED);
    // Cancel reaches the engine through this signal before the engine is stopped.
    connect(this, &TscSDCardUpdateDialog::ProcessCancel, m_worker, &SDCardUpdate::doCanceled);
    connect(m_worker, &SDCardUpdate::setProgress, this, &TscSDCardUpdateDialog::updateProgress);
    connect(m_worker, &SDCardUpdate::rebootHead, this, &TscSDCardUpdateDialog::RebootingHead);
}

void TscSDCardUpdateDialog::showPage(const QString& text, bool cancelShown, bool okShown)
{
    // Plain text, so texts from the engine are shown as they came and never read as markup.
    ui->textBrowser->setPlainText(text);
    ui->cancelButton->setVisible(cancelShown);
    ui->okButton->setVisible(okShown);
}

void TscSDCardUpdateDialog::showError(const QString& text)
{
    showPage(text, false, true);
    // The next OK closes the dialog.
    m_stage = ErrorShown;
}

void TscSDCardUpdateDialog::advanceProgress()
{
    // The lock serialises this read-modify-write of m_progress with SquashUpdate and
    // updateProgress.
    QMutexLocker lock(&m_progressLock);
    // Steps of 5. After SquashUpdate, the first erase or write shows 30 and the next shows 35.
    m_progress += 5;
    ui->progressBar->setValue(m_progress);
}

// A failed script leaves the engine idle: the report is the last page, and OK closes.
void TscSDCardUpdateDialog::UpdateErrorNotice(QString report)
{
    showError(report);
}

void TscSDCardUpdateDialog::RebootingHead()
{
    showPage(
        QStringLiteral("Rebooting the head. \n\n The update process will continue after the reboot."), false, false);
    // The last stages use fixed values: 90 for the head reboot, 92 for BBM, 95 for HDC and 100
    // when done.
    ui->progressBar->setValue(90);
}

void TscSDCardUpdateDialog::PushingBBM()
{
    showPage(QStringLiteral("Sending the BBM file."), false, false);
    ui->progressBar->setValue(92);
}

void TscSDCardUpdateDialog::PushingLED()
{
    showPage(QStringLiteral("Sending the HDC file."), false, false);
    ui->progressBar->setValue(95);
}

void TscSDCardUpdateDialog::DisplayVersion(QString current, QString update)
{
    // A development unit may take unsigned packages, and says so.
    const QString unsignedNote = m_worker->isUnsigned()
        ? QStringLiteral("\n\nThis package is not signed; this unit accepts unsigned packages.")
        : QString();
    showPage(QStringLiteral("Here's the version info. \n\nCurrent version: ") + current
            + QStringLiteral("\nUpdate version: ") + update + unsignedNote
            + QStringLiteral("\n\nDo you wish to continue?"),
        true, true);
    ui->progressBar->setValue(5);
    // OK now hands the card check to the engine.
    m_stage = VersionsShown;
}

void TscSDCardUpdateDialog::ErrorHandler(int code)
{
    const QString text = errorText(code);
    // The text is logged as well as shown.
    qDebug() << text;
    showError(text);
}

void TscSDCardUpdateDialog::CreateFS()
{
    showPage(QStringLiteral("Building the file system image."), false, false);
    ui->progressBar->setValue(10);
}

void TscSDCardUpdateDialog::SquashUpdate()
{
    QMutexLocker lock(&m_progressLock);
    showPage(QStringLiteral("Overwriting file system. \n\nThis may take a while.\nPlease be patient."), false, false);
    ui->progressBar->setValue(15);
    // Only the counter is set here. The bar shows 15 now and jumps to 30 at the next erase or
    // write.
    m_progress = 25;
}

void TscSDCardUpdateDialog::DisplayErase(QString name)
{
    showPage(QStringLiteral("Erasing ") + name, false, false);
    advanceProgress();
}

void TscSDCardUpdateDialog::DisplayWrite(QString name)
{
    showPage(QStringLiteral("Writing ") + name
            + QStringLiteral("\n\nSome larger sections may take a while.\nPlease be patient."),
        false, false);
    advanceProgress();
}

void TscSDCardUpdateDialog::onNewRawMsg(const VantorBusMsg& msg)
{
    m_worker->takeAnswer(msg);
}

void TscSDCardUpdateDialog::DisplayComplete()
{
    showPage(QStringLiteral("Software Update is complete. \n\nThe unit will now restart."), false, true);
    ui->progressBar->setValue(100);
    // OK now stops the engine and restarts the nodes.
    m_stage = UpdateComplete;
}

void TscSDCardUpdateDialog::on_cancelButton_clicked()
{
    emit ProcessCancel();
    m_worker->stop();
    // Result 1, the same as closing after an error.
    done(1);
}

void TscSDCardUpdateDialog::on_okButton_clicked()
{
    switch (m_stage) {
    case ConsentAsked:
        showPage(QStringLiteral("Checking for valid update file."), false, false);
        ui->progressBar->setValue(2);
        // The engine's thread runs the file check, and its versionID signal brings up the versions
        // page.
        m_worker->start(QThread::InheritPriority);
        break;
    case VersionsShown:
        // From here on the engine owns the card; the next page comes from it.
        ui->cancelButton->hide();
        ui->okButton->hide();
        // Both buttons stay hidden until showError or DisplayComplete shows OK again, so
        // cancelling is not offered once the update starts.
        emit checkSD();
        break;
    case ErrorShown:
        m_worker->stop();
        done(1);
        break;
    case UpdateComplete:
        m_worker->stop();
        // Nothing here closes the dialog.
        m_worker->restartNodes();
        break;
    }
}

void TscSDCardUpdateDialog::updateProgress(int progress)
{
    QMutexLocker lock(&m_progressLock);
    // Only the counter moves. The bar catches up at the next advanceProgress, 5 above this value.
    m_progress = progress;
}
