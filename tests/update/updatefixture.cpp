/*
 * Drives the SD card update dialog on top of the update world and records what it shows.
 * openDialog signs the card, clears the recorded requests, pages and progress values, then builds
 * a fresh dialog and connects to its text browser and progress bar so that every text change and
 * progress value is appended in order. The other helpers look up the dialog's children by object
 * name, so openDialog must come first.
 */
#include "updatefixture.h"

#include "tscsdcardupdatedialog.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

UpdateFixture::UpdateFixture(const SimConfig& config)
    : UpdateWorld(config)
{ }

UpdateFixture::~UpdateFixture()
{
    // Members are destroyed in reverse order, so without this the dialog would be destroyed after
    // m_pages and m_progress, which its connected lambdas append to.
    m_dialog.reset();
}

TscSDCardUpdateDialog* UpdateFixture::openDialog()
{
    signCard();
    forgetRequests();
    m_pages.clear();
    m_progress.clear();
    m_dialog = std::make_unique<TscSDCardUpdateDialog>();
    auto* text = m_dialog->findChild<QTextBrowser*>(QStringLiteral("textBrowser"));
    // Each change of text adds one entry to pages(), so a test can check the sequence of pages the
    // dialog went through.
    QObject::connect(text, &QTextBrowser::textChanged, text, [this, text] { m_pages.append(text->toPlainText()); });
    auto* bar = m_dialog->findChild<QProgressBar*>(QStringLiteral("progressBar"));
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [this](int value) { m_progress.append(value); });
    return m_dialog.get();
}

void UpdateFixture::clickOk() const
{
    m_dialog->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
}

bool UpdateFixture::passCardPage() const
{
    clickOk();
    // Waits up to 5 seconds for the next page to begin with the opening text that versionPage
    // builds.
    return QTest::qWaitFor([this] { return page().startsWith(QLatin1String("Here's the version info.")); }, 5000);
}

void UpdateFixture::clickCancel() const
{
    m_dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
}

bool UpdateFixture::isOkShown() const
{
    return !m_dialog->findChild<QPushButton*>(QStringLiteral("okButton"))->isHidden();
}

bool UpdateFixture::isCancelShown() const
{
    return !m_dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"))->isHidden();
}

QString UpdateFixture::page() const
{
    return m_dialog->findChild<QTextBrowser*>(QStringLiteral("textBrowser"))->toPlainText();
}

QString UpdateFixture::versionPage(const QString& current, const QString& update)
{
    return QStringLiteral("Here's the version info. \n\nCurrent version: ") + current + "\nUpdate version: " + update
        + "\n\nDo you wish to continue?";
}

QString UpdateFixture::completePage()
{
    return QStringLiteral("Software Update is complete. \n\nThe unit will now restart.");
}
