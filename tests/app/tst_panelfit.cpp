// Every screen, sub-screen and dialog of the program on the panel: 240 x 320
// pixels at 72 dots an inch. Screens are found by walking the main window's
// page stacks; dialogs are opened through the program's own buttons.
#include "applicationsetup.h"
#include "diagnosticsdialog.h"
#include "headtypeid.h"
#include "keypaddialog.h"
#include "metascreenshotbutton.h"
#include "middleman.h"
#include "panelinspection.h"
#include "saveusersettingsdialog.h"
#include "settingstestfixture.h"
#include "setupscreen.h"
#include "toolssubscreen.h"
#include "tscsdcardupdatedialog.h"
#include "usersettingsmanagementsubscreen.h"
#include "usersettingsservice.h"
#include "vantorix.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

using namespace PanelInspection;

namespace {

// One page of the program: the stacks to turn, outermost first.
struct Page
{
    QString name;
    // Each pair is a stack and the index to set on it; showPage sets them in order, outer stack
    // first, so the inner page is already inside the shown outer page.
    std::vector<std::pair<QStackedWidget*, int>> path;
};

// The stacks directly inside `widget`, not those inside a deeper stack.
QList<QStackedWidget*> stacksIn(QWidget* widget)
{
    QList<QStackedWidget*> stacks;
    for (QObject* child : widget->children()) {
        auto* childWidget = qobject_cast<QWidget*>(child);
        // Skips non-widget children and separate windows such as dialogs parented here, since they
        // are not part of the page.
        if (!childWidget || childWidget->isWindow())
            continue;
        if (auto* stack = qobject_cast<QStackedWidget*>(childWidget))
            stacks.append(stack);
        else
            stacks.append(stacksIn(childWidget));
    }
    return stacks;
}

// Walks depth first: each page of each stack is recorded, named by class and object name joined to
// the names above with " / ", and then searched for stacks of its own. For stack A with pages P
// and Q the order is A:P, the pages inside P, then A:Q.
void collectPages(QWidget* widget, const Page& above, std::vector<Page>& pages)
{
    for (QStackedWidget* stack : stacksIn(widget)) {
        for (int index = 0; index < stack->count(); ++index) {
            QWidget* content = stack->widget(index);
            // A copy, so sibling pages share the path above but not each other's last step.
            Page page = above;
            const QString name = content->objectName().isEmpty()
                ? QString::fromLatin1(content->metaObject()->className())
                : QStringLiteral("%1 %2").arg(QLatin1String(content->metaObject()->className()), content->objectName());
            page.name = above.name.isEmpty() ? name : above.name + QStringLiteral(" / ") + name;
            page.path.emplace_back(stack, index);
            pages.push_back(page);
            collectPages(content, page, pages);
        }
    }
}

// Set in initTestCase and read by the data functions and the dialog cases' lambdas, which cannot
// reach the test object.
QWidget* g_window = nullptr;
std::vector<Page> g_pages;

template <typename Screen> Screen* screen()
{
    // The first descendant of that type that findChild meets, or null when there is none.
    return g_window->findChild<Screen*>();
}

QAbstractButton* buttonOf(QWidget* owner, const char* name)
{
    return owner->findChild<QAbstractButton*>(QLatin1String(name));
}

// A dialog of the program: how to open it, and the title it shows.
struct DialogCase
{
    const char* name;
    // A null title takes whatever dialog runs first; an empty but non-null title would only match
    // an untitled dialog.
    QString title;
    std::function<void()> open;
    // Brings the open dialog into the state to look at.
    std::function<void(QWidget*)> prepare;
};

std::vector<DialogCase> dialogCases()
{
    const auto nothing = [](QWidget*) {};
    // Several cases open through this save button, because the save dialog leads on to the message
    // boxes.
    const auto saveProfile = [] { buttonOf(screen<UserSettingsManagementSubscreen>(), "saveButton")->click(); };
    return {
        {"update dialog, consent", QStringLiteral("SD Card Software Update"),
            [] { QMetaObject::invokeMethod(g_window, "doProcessSwUpdateScreen"); }, nothing},
        {"update dialog, writing", QStringLiteral("SD Card Software Update"),
            [] { QMetaObject::invokeMethod(g_window, "doProcessSwUpdateScreen"); },
            [](QWidget* dialog) {
                // Puts the dialog in mid-write, with progress at 55 and a write message, so the
                // writing layout is inspected rather than the consent one.
                QMetaObject::invokeMethod(dialog, "updateProgress", Q_ARG(int, 55));
                QMetaObject::invokeMethod(dialog, "DisplayWrite", Q_ARG(QString, QStringLiteral("KPD_FIRMWARE")));
            }},
        {"save profile dialog", QStringLiteral("Save Setting Profile to..."), saveProfile, nothing},
        {"save complete box", QStringLiteral("Complete!"), saveProfile, nothing},
        {"not saved box", QStringLiteral("Not Saved"),
            [saveProfile] {
                // A folder where the internal profile's file belongs cannot be written.
                QFile::remove(UserSettingsService::GetFilenameForInternalSet());
                QDir().mkpath(UserSettingsService::GetFilenameForInternalSet());
                saveProfile();
                // rmdir removes the folder while it is still empty, so saves in later cases can
                // write the file again.
                QDir().rmdir(UserSettingsService::GetFilenameForInternalSet());
            },
            nothing},
        {"SD card required box", QStringLiteral("SD Card Required"),
            [] { g_window->findChild<MetaScreenShotButton*>()->click(); }, nothing},
        {"calibration instructions box", QStringLiteral("Instructions"),
            [] { buttonOf(screen<ToolsSubscreen>(), "tsCalibrationButton")->click(); }, nothing},
        {"diagnostics dialog", QStringLiteral("Diagnostics"),
            [] { buttonOf(screen<ToolsSubscreen>(), "diagButton")->click(); }, nothing},
        {"keypad dialog", QString(), [] { buttonOf(screen<ToolsSubscreen>(), "pushButton")->click(); }, nothing},
    };
}

// The first visible dialog among the top-level widgets, or null; message boxes count, being
// dialogs.
QDialog* runningDialog()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Opens a dialog through `open` and hands it to `look` once it runs; every
// other dialog on the way (a dialog before a message box) is accepted.
bool lookAtDialog(const DialogCase& dialog, const std::function<void(QWidget*)>& look)
{
    bool seen = false;
    // open() is expected to wait in the dialog's own event loop; the timer keeps firing inside
    // that loop, and that is how the test reaches the running dialog.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QDialog* running = runningDialog();
        if (!running)
            return;
        const bool wanted = dialog.title.isNull() || running->windowTitle() == dialog.title;
        if (wanted && !seen) {
            seen = true;
            look(running);
            // Rejected after the look, as if cancelled; any dialog that is not wanted, or comes
            // after the one looked at, is accepted so the program reaches or leaves the wanted
            // one.
            running->reject();
        } else {
            running->accept();
        }
    });
    poll.start();
    dialog.open();
    poll.stop();
    return seen;
}

void showPage(const Page& page)
{
    for (const auto& [stack, index] : page.path)
        stack->setCurrentIndex(index);
    // Pages left mid-slide by the program's own animations go back in place.
    for (const auto& [stack, index] : page.path)
        stack->currentWidget()->move(0, 0);
    // Lets layout and paint events for the newly shown pages run before anything is measured.
    QApplication::processEvents();
}

} // namespace

class TestPanelFit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void contrastMeasure_data();
    void contrastMeasure();
    void screensFitAndCanBeRead_data();
    void screensFitAndCanBeRead();
    void statusBarNoticesCanBeRead_data();
    void statusBarNoticesCanBeRead();
    void screenshotNoticesCanBeRead_data();
    void screenshotNoticesCanBeRead();
    void dialogsFitAndCanBeRead_data();
    void dialogsFitAndCanBeRead();
    void dialogFormsFitThePanel_data();
    void dialogFormsFitThePanel();

private:
    SettingsTestFixture m_fixture;
    // Owned here; g_window points at it for the helpers that cannot reach the test object.
    std::unique_ptr<Vantorix> m_window;
};

void TestPanelFit::initTestCase()
{
    // QTEST_MAIN asks for 96 dots an inch; the panel has 72 (QT_FONT_DPI on the test).
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi, false);
    ApplicationSetup::useInstrumentFont(*qApp);
    QVERIFY(ApplicationSetup::loadStyleSheet(*qApp));
    // The panel's 72 dots an inch: a point is a pixel.
    QCOMPARE(QFontInfo(QFont(QStringLiteral("DejaVu Sans"), 18)).pixelSize(), 18);
    m_fixture.reset();
    m_window = std::make_unique<Vantorix>();
    g_window = m_window.get();
    // Every kind of head brings its own region sub-screen.
    for (eHeadTypeIdT head : {eHeadType0, eHeadType900MHz, eHeadType2})
        screen<SetupScreen>()->matchCountryScreenToHeadType(head);
    m_window->show();
    // The power-on slide below only starts once the window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // The power-on slide.
    QTest::qWait(700);
    collectPages(m_window.get(), Page(), g_pages);
    // A lower bound: fewer pages means the walk did not reach the nested stacks.
    QVERIFY(g_pages.size() > 20);
}

void TestPanelFit::cleanupTestCase()
{
    // Cleared before the window goes, so no helper is left pointing at a deleted window.
    g_window = nullptr;
    m_window.reset();
}

void TestPanelFit::contrastMeasure_data()
{
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<double>("ratio");
    // With L the relative luminance, the ratio is (L lighter + 0.05) / (L darker + 0.05): black on
    // white gives 1.05 / 0.05 = 21, and one colour against itself gives 1.
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("same colour") << QColor(0xb1b1b1) << QColor(0xb1b1b1) << 1.0;
    QTest::newRow("label grey on message-box grey") << QColor(0xb1b1b1) << QColor(0xefefef) << 1.86;
    QTest::newRow("black on progress groove") << QColor(Qt::black) << QColor(0x1e1e1e) << 1.26;
    QTest::newRow("label grey on button grey") << QColor(0xb1b1b1) << QColor(0x4c4d4f) << 3.95;
}

void TestPanelFit::contrastMeasure()
{
    QFETCH(QColor, text);
    QFETCH(QColor, background);
    QFETCH(double, ratio);
    // Rows are given to two decimals, so 0.01 is the tolerance.
    QVERIFY(qAbs(contrastRatio(text, background) - ratio) < 0.01);

    // Drawn as the program draws it, the inspection finds that background.
    QLabel label(QStringLiteral("Save Complete"));
    // Styled in the row's colours and grabbed as an image, so backgroundsBehind works on the
    // pixels as they would be drawn.
    label.setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; }").arg(text.name(), background.name()));
    label.resize(200, 40);
    label.setAlignment(Qt::AlignCenter);
    label.show();
    const QImage picture = label.grab().toImage();
    // The text's box: its advance width and line height, centred in the label as the alignment
    // places the text.
    const QRect area = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
        QSize(label.fontMetrics().horizontalAdvance(label.text()), label.fontMetrics().height()), label.rect());
    const QList<QColor> behind = backgroundsBehind(picture, area, text);
    // With text and background the same colour, nothing is left once the text's own colour is
    // removed, so the list must be empty.
    if (text == background) {
        QVERIFY(behind.isEmpty());
        return;
    }
    QCOMPARE(behind.size(), 1);
    // Looser than the formula check, because here the colour is read back from the grabbed
    // picture.
    QVERIFY(qAbs(contrastRatio(text, behind.first()) - ratio) < 0.05);
}

void TestPanelFit::screensFitAndCanBeRead_data()
{
    QTest::addColumn<int>("page");
    // One row per page found in initTestCase, which has already run when the data functions are
    // called.
    for (int index = 0; index < static_cast<int>(g_pages.size()); ++index)
        QTest::newRow(qPrintable(g_pages[index].name)) << index;
}

void TestPanelFit::screensFitAndCanBeRead()
{
    QFETCH(int, page);
    showPage(g_pages[page]);
    // A page passes only if it fits the panel and each of its texts reaches a ratio of at least 3
    // against what lies behind it.
    const QStringList faults = fitFaults(g_window) + contrastFaults(g_window, 3.0);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestPanelFit::statusBarNoticesCanBeRead_data()
{
    QTest::addColumn<int>("audioSource");
    QTest::addColumn<int>("volume");
    // The row names are the notice texts; going by them, audio source 1 shows "Volume" and 0 shows
    // "Volume: HP only".
    QTest::newRow("\"Volume\", quiet") << 1 << 3;
    QTest::newRow("\"Volume\", half") << 1 << 24;
    QTest::newRow("\"Volume: HP only\", half") << 0 << 24;
    QTest::newRow("\"Volume: HP only\", loud") << 0 << 50;
}

void TestPanelFit::statusBarNoticesCanBeRead()
{
    QFETCH(int, audioSource);
    QFETCH(int, volume);
    m_fixture.storeSettings({{"audioSource", audioSource}, {"volume", volume}});
    // Starts the volume notice, which reads the source and volume just stored.
    emit MiddleMan::Get()->passVolumeBarStart();
    auto* bar = g_window->findChild<QProgressBar*>(QStringLiteral("volumeBar"));
    QVERIFY(bar->isVisible());
    // The bar slides up into the strip.
    QTRY_COMPARE(bar->y(), 2);
    QCOMPARE(bar->value(), volume);
    const QStringList faults = fitFaults(g_window) + contrastFaults(g_window, 3.0);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestPanelFit::screenshotNoticesCanBeRead_data()
{
    QTest::addColumn<bool>("saved");
    QTest::newRow("Save Complete") << true;
    QTest::newRow("Save Failed") << false;
}

void TestPanelFit::screenshotNoticesCanBeRead()
{
    QFETCH(bool, saved);
    auto* camera = g_window->findChild<MetaScreenShotButton*>();
    // Emitted by hand, so each notice shows without a screenshot being taken.
    if (saved)
        emit camera->ScreenShotComplete();
    else
        emit camera->ScreenShotFailed();
    auto* notice = g_window->findChild<QLabel*>(QStringLiteral("saveCompleteLabel"));
    QTRY_VERIFY(notice->isVisible());
    // The data tag doubles as the expected notice text, so the row names must match the label
    // exactly.
    QCOMPARE(notice->text(), QLatin1String(QTest::currentDataTag()));
    const QStringList faults = fitFaults(g_window) + contrastFaults(g_window, 3.0);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestPanelFit::dialogsFitAndCanBeRead_data()
{
    QTest::addColumn<int>("dialog");
    const std::vector<DialogCase> cases = dialogCases();
    for (int index = 0; index < static_cast<int>(cases.size()); ++index)
        QTest::newRow(cases[index].name) << index;
}

void TestPanelFit::dialogsFitAndCanBeRead()
{
    QFETCH(int, dialog);
    // A copy, because dialogCases() builds a fresh list on every call.
    const DialogCase description = dialogCases().at(dialog);
    QStringList faults;
    const bool opened = lookAtDialog(description, [&](QWidget* shown) {
        description.prepare(shown);
        // The platform's own maximising comes after the show.
        if (!QTest::qWaitForWindowExposed(shown))
            faults << QStringLiteral("never exposed");
        QTest::qWait(200);
        // What maximising does on the panel.
        shown->setGeometry(QRect(QPoint(0, 0), kPanel));
        QApplication::processEvents();
        // A dialog whose size limits keep it off the panel size is a fault in its own right.
        if (shown->size() != kPanel)
            faults << QStringLiteral("cannot fill the panel: stays %1 x %2").arg(shown->width()).arg(shown->height());
        faults << fitFaults(shown) << contrastFaults(shown, 3.0);
    });
    // Fails with the case's name when the wanted dialog never ran.
    QVERIFY2(opened, description.name);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

using DialogMaker = std::function<std::unique_ptr<QDialog>()>;
// Lets the std::function type be used as a QtTest data column.
Q_DECLARE_METATYPE(DialogMaker)

// Where maximising does nothing (a virtual display without a window manager)
// a dialog keeps the size its form gives it.
void TestPanelFit::dialogFormsFitThePanel_data()
{
    QTest::addColumn<DialogMaker>("make");
    // Built without a parent and never shown, so its size is the one its form sets.
    QTest::newRow("update dialog") << DialogMaker([] { return std::make_unique<TscSDCardUpdateDialog>(nullptr); });
    QTest::newRow("save profile dialog") << DialogMaker(
        [] { return std::make_unique<SaveUserSettingsDialog>(nullptr); });
    QTest::newRow("diagnostics dialog") << DialogMaker([] { return std::make_unique<DiagnosticsDialog>(nullptr); });
    QTest::newRow("keypad dialog") << DialogMaker([] { return std::make_unique<KeypadDialog>(nullptr); });
}

void TestPanelFit::dialogFormsFitThePanel()
{
    QFETCH(DialogMaker, make);
    const std::unique_ptr<QDialog> dialog = make();
    // Both sides must be within the panel's 240 x 320.
    QVERIFY2(dialog->width() <= kPanel.width() && dialog->height() <= kPanel.height(),
        qPrintable(QStringLiteral("%1 x %2").arg(dialog->width()).arg(dialog->height())));
}

QTEST_MAIN(TestPanelFit)
#include "tst_panelfit.moc"
