/*
 * Screenshot button: a click with the SD card ready flashes the background blue for 100 ms and
 * hands the save to an owned, never-shown MetaScreenShot. That widget's SaveComplete and
 * SaveFailed become this button's ScreenShotComplete and ScreenShotFailed; without a card, a
 * maximised box asks for one.
 */
#include "metascreenshotbutton.h"

#include "maximisedmessagebox.h"
#include "metascreenshot.h"
#include "sdcardmonitor.h"

namespace {
constexpr int kFlashMs = 100;
} // namespace

MetaScreenShotButton::MetaScreenShotButton(QWidget* parent)
    : HapticPushButton(parent)
{
    initialise();
}

MetaScreenShotButton::MetaScreenShotButton(const QString& text, QWidget* parent)
    : HapticPushButton(text, parent)
{
    initialise();
}

MetaScreenShotButton::MetaScreenShotButton(const QIcon& icon, const QString& text, QWidget* parent)
    : HapticPushButton(icon, text, parent)
{
    initialise();
}

MetaScreenShotButton::~MetaScreenShotButton() = default;

void MetaScreenShotButton::initialise()
{
    // This runs alongside the base class's own deferred connection, so the press still vibrates
    // and the click also takes the shot.
    QTimer::singleShot(0, this, &MetaScreenShotButton::ConnectWithBaseSignal);
    m_revertTimer.setSingleShot(true);
    connect(&m_revertTimer, &QTimer::timeout, this, &MetaScreenShotButton::RevertColorToNormal);
    // Captured at construction; the flash is undone back to this palette.
    m_normalPalette = palette();
    m_metaScreenShot = std::make_unique<MetaScreenShot>();
    connect(m_metaScreenShot.get(), &MetaScreenShot::SaveComplete, this, &MetaScreenShotButton::ScreenShotComplete);
    connect(m_metaScreenShot.get(), &MetaScreenShot::SaveFailed, this, &MetaScreenShotButton::ScreenShotFailed);
}

void MetaScreenShotButton::ConnectWithBaseSignal()
{
    connect(this, &QPushButton::clicked, this, &MetaScreenShotButton::TakeMetaScreenShot, Qt::UniqueConnection);
}

void MetaScreenShotButton::TakeMetaScreenShot()
{
    if (!SdCardMonitor::Get()->IsCardReady()) {
        askForCard();
        return;
    }
    // The save takes seconds on the card: the flash tells the user it started.
    QPalette flash = palette();
    flash.setBrush(QPalette::All, backgroundRole(), QBrush(Qt::blue));
    setPalette(flash);
    m_metaScreenShot->Save(SdCardMonitor::GetSdCardRootFolder());
    // The colour reverts after 100 ms, whether or not the save has finished.
    m_revertTimer.start(kFlashMs);
}

void MetaScreenShotButton::RevertColorToNormal()
{
    setPalette(m_normalPalette);
}

void MetaScreenShotButton::askForCard()
{
    MaximisedMessageBox box(QMessageBox::Information, QStringLiteral("SD Card Required"),
        QStringLiteral("To take a screenshot, please insert a micro SD Card"), QMessageBox::Ok);
    box.setWindowIcon(icon());
    // Blocks in a modal loop until the user confirms; no save is started.
    box.exec();
}
