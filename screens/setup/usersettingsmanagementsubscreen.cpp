/*
 * Shows one stacked page per settings profile: the internal one, then each SD-card profile the
 * settings service lists. Each page's stack index is mapped to its location in m_locations.
 * RefreshUi rebuilds the card pages when the card changes or a save succeeds, and the arrow
 * buttons step through the stack. Select loads the profile on the current page. Save asks a dialog
 * where to write, writes there, and reports success or the reason for failure in a maximised
 * message box.
 */
#include "usersettingsmanagementsubscreen.h"

#include "maximisedmessagebox.h"
#include "saveusersettingsdialog.h"
#include "sdcardmonitor.h"
#include "ui_usersettingsmanagementsubscreen.h"
#include "usersettingsservice.h"

#include <QGridLayout>
#include <QLabel>

UserSettingsManagementSubscreen::UserSettingsManagementSubscreen(QWidget* parent)
    : SettingSubscreenWidget(parent)
    , m_ui(std::make_unique<Ui::UserSettingsManagementSubscreen>())
{
    m_ui->setupUi(this);
    connect(SdCardMonitor::Get(), &SdCardMonitor::CardEvent, this, &UserSettingsManagementSubscreen::sdCardChange);
    // The internal page is added only here; removeSdCardPages drops SD-card pages only, so this
    // page is never removed.
    InsertLabel(tr("Internal Profile"), nullptr, {InternalLocation, 0});
}

UserSettingsManagementSubscreen::~UserSettingsManagementSubscreen() = default;

// Builds a page with the text centred, and the picture to its left when one is given, then appends
// the page to the stack.
void UserSettingsManagementSubscreen::InsertLabel(const QString& text, QPixmap* pixmap, LocationSuT location)
{
    auto* page = new QWidget(m_ui->stackedWidget);
    auto* layout = new QGridLayout(page);
    auto* label = new QLabel(text, page);
    label->setFont(font());
    label->setAlignment(Qt::AlignCenter);
    if (pixmap) {
        auto* picture = new QLabel(page);
        picture->setPixmap(*pixmap);
        layout->addWidget(picture, 0, 0, Qt::AlignCenter);
        layout->addWidget(label, 0, 1, Qt::AlignCenter);
    } else {
        layout->addWidget(label, 0, 0, Qt::AlignCenter);
    }
    // addWidget returns the new page's index, and the select button looks the profile up by that
    // same index.
    m_locations[m_ui->stackedWidget->addWidget(page)] = location;
}

void UserSettingsManagementSubscreen::RefreshUi()
{
    // Old card pages go first, so a refresh never lists a profile twice.
    removeSdCardPages();
    const std::vector<eExternalUserSettingsSet> profiles = UserSettingsService::Get()->GetAvailableExternalUserSets();
    for (const eExternalUserSettingsSet profile : profiles)
        InsertLabel(tr("SD Card Profile ") + QString::number(profile), nullptr, {SdCardLocation, profile});
    // With no card profiles only the internal page is left, so both arrows are disabled.
    m_ui->leftButton->setEnabled(!profiles.empty());
    m_ui->rightButton->setEnabled(!profiles.empty());
    // Slides back to index 0, because the page that was current may just have been removed.
    m_ui->stackedWidget->slideInIdx(0);
}

void UserSettingsManagementSubscreen::removeSdCardPages()
{
    // From the highest index down, so that the indices still to go stay valid.
    for (auto it = m_locations.end(); it != m_locations.begin();) {
        --it;
        if (it->second.kind != SdCardLocation)
            continue;
        QWidget* page = m_ui->stackedWidget->widget(it->first);
        m_ui->stackedWidget->removeWidget(page);
        // deleteLater rather than delete, so the page is freed only once control returns to the
        // event loop.
        page->deleteLater();
        // erase returns the entry after the one removed; the loop's decrement then steps to the
        // one below it.
        it = m_locations.erase(it);
    }
}

void UserSettingsManagementSubscreen::sdCardChange()
{
    RefreshUi();
}

void UserSettingsManagementSubscreen::on_leftButton_clicked()
{
    m_ui->stackedWidget->slideInPrev();
}

void UserSettingsManagementSubscreen::on_rightButton_clicked()
{
    m_ui->stackedWidget->slideInNext();
}

void UserSettingsManagementSubscreen::on_selectButton_clicked()
{
    // An index missing from the map, or an internal page, loads the internal profile.
    const auto found = m_locations.find(m_ui->stackedWidget->currentIndex());
    const bool loaded = found != m_locations.end() && found->second.kind == SdCardLocation
        ? UserSettingsService::Get()->ImportSettingsFromExternalSet(
            static_cast<eExternalUserSettingsSet>(found->second.number))
        : UserSettingsService::Get()->LoadFromInternalUserSettings();
    // Either load reporting false shows the same warning, whose text always blames the file's
    // size.
    if (!loaded) {
        MaximisedMessageBox box(QMessageBox::Warning, tr("Not Loaded"),
            tr("The settings profile was not loaded: the file is too large to be a settings profile."), QMessageBox::Ok,
            this);
        box.exec();
    }
}

void UserSettingsManagementSubscreen::on_saveButton_clicked()
{
    // The dialog has no parent and is maximised by hand; cancelling it saves nothing.
    SaveUserSettingsDialog dialog(nullptr);
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // An empty string means the profile was written.
    const QString failure = saveProfile(dialog.IsInternalSelected(), dialog.GetSdCardProfileNumber());
    if (!failure.isEmpty()) {
        showSaveFailure(failure);
        return;
    }
    showSaveComplete();
    // Refreshed so that a profile just written to the card can appear among the pages.
    RefreshUi();
}

QString UserSettingsManagementSubscreen::saveProfile(bool internal, int sdCardProfile)
{
    UserSettingsService* service = UserSettingsService::Get();
    if (internal)
        return service->SaveToInternalUserSettings() ? QString() : tr("the profile file could not be written.");
    // The card may have gone while the dialog was open.
    if (!SdCardMonitor::Get()->IsCardReady())
        return tr("no SD card is ready.");
    // A number outside set 1 to 6 fails, and the && stops the export from running for it.
    const bool written = sdCardProfile >= ExternalUserSettingsSet1 && sdCardProfile <= ExternalUserSettingsSet6
        && service->ExportCurrentSettingsToExternalSet(static_cast<eExternalUserSettingsSet>(sdCardProfile));
    return written ? QString() : tr("the profile file could not be written.");
}

void UserSettingsManagementSubscreen::showSaveComplete()
{
    MaximisedMessageBox box(QMessageBox::Information, tr("Complete!"), tr("Save Complete"), QMessageBox::Ok, this);
    // The message box takes the save button's icon as its window icon, as the failure box does
    // too.
    box.setWindowIcon(m_ui->saveButton->icon());
    box.exec();
}

void UserSettingsManagementSubscreen::showSaveFailure(const QString& reason)
{
    MaximisedMessageBox box(QMessageBox::Warning, tr("Not Saved"), tr("The settings profile was not saved: ") + reason,
        QMessageBox::Ok, this);
    box.setWindowIcon(m_ui->saveButton->icon());
    box.exec();
}
