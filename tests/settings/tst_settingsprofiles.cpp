/*
 * Checks the user settings profile screen and its save dialog against a fake SD card and the
 * captured bus. A card is simulated by creating its root and block-device folders and a
 * mount-table line and then making SdCardMonitor poll; removing them and polling again takes the
 * card out. Each test starts from an empty store, with no card profiles, no internal profile file,
 * no card and a freshly shown subscreen. WhenOpened answers modal dialogs and message boxes by
 * polling top-level windows from inside the event loop that runs them, so a test arms it before
 * the click that opens them.
 */
#include "settingstestfixture.h"

#include "audiomodeusersetting.h"
#include "devicepaths.h"
#include "saveusersettingsdialog.h"
#include "sdcardmonitor.h"
#include "slidingstackedwidget.h"
#include "usersettingsmanagementsubscreen.h"
#include "usersettingsservice.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
// Makes the parent folders and overwrites the file. A failed open fails the test but only returns
// from this helper, so the caller keeps going.
void writeFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Polls the monitor at once so the card change is seen before the next step, then requires the
// monitor to report the card ready.
void insertCard()
{
    QDir().mkpath(DevicePaths::sdCardRoot());
    QDir().mkpath(DevicePaths::sdCardBlockDevice());
    writeFile(DevicePaths::mountTable(), "/dev/mmcblk1p1 /media/mmcblk1p1 vfat rw 0 0\n");
    SdCardMonitor::Get()->PollForCardStatus();
    QVERIFY(SdCardMonitor::Get()->IsCardReady());
}

// Removing the block-device folder and emptying the mount table, then polling, must leave the
// monitor reporting no card.
void removeCard()
{
    QDir(DevicePaths::sdCardBlockDevice()).removeRecursively();
    writeFile(DevicePaths::mountTable(), "");
    SdCardMonitor::Get()->PollForCardStatus();
    QVERIFY(!SdCardMonitor::Get()->IsCardReady());
}

// Gives the path of slot n on the card root; for example, 3 gives "qvx_vantor_3.ini".
QString profileFile(int n)
{
    return DevicePaths::sdCardRoot() + QStringLiteral("qvx_vantor_%1.ini").arg(n);
}

// Handles the first window of type W that opens (modal ones included), from
// the event loop that runs it.
template <typename W> class WhenOpened
{
public:
    // A 10 ms timer scans the top-level windows. Its timeouts are also served by the nested loop
    // of a modal exec(), so the handler runs while that window is open and the test's click is
    // still blocked.
    explicit WhenOpened(std::function<void(W*)> handle)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, handle] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* found = qobject_cast<W*>(window);
                // The top-level widget list also includes hidden widgets, so only a visible window
                // counts.
                if (found && found->isVisible()) {
                    // The timer is stopped first so the handler runs only once, even if the
                    // handler spins the event loop itself.
                    m_timer.stop();
                    m_seen = true;
                    handle(found);
                    return;
                }
            }
        });
        m_timer.start();
    }
    // Becomes true once the handler has started; the timer is a member, so destroying this object
    // ends the polling.
    bool seen() const { return m_seen; }

private:
    QTimer m_timer;
    bool m_seen = false;
};

struct Shown
{
    QString title;
    QString text;
};

// Closes the first message box and tells what it said.
std::unique_ptr<WhenOpened<QMessageBox>> recordMessageBox(Shown& shown)
{
    // The Shown object is captured by reference and must outlive the box. Clicking Ok ends the
    // box's modal loop, which gives control back to the code that opened it.
    return std::make_unique<WhenOpened<QMessageBox>>([&shown](QMessageBox* box) {
        shown = {box->windowTitle(), box->text()};
        box->button(QMessageBox::Ok)->click();
    });
}

// Accepts the dialog through the Ok button of its "buttonBox".
void pressOk(QDialog* dialog)
{
    dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
}
} // namespace

class TestSettingsProfiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void withoutCardOnlyTheInternalProfile();
    void profilesOnTheCardAreListedInOrder();
    void arrowsStopAtTheEnds();
    void recallInternalAsksTheMasterForItsCopy();
    void recallSdCardProfileImportsIt();
    void recallNeverStartsAFrequencyScan_data();
    void recallNeverStartsAFrequencyScan();
    void recallKeepsWhatOnlyTheMasterGrants_data();
    void recallKeepsWhatOnlyTheMasterGrants();
    void saveToSdCardProfile();
    void saveToInternalProfile();
    void internalProfileThatCannotBeWrittenIsNotSavedByTheMaster();
    void cancelSavesNothing();
    void cardGoneWhileChoosingSavesWhatIsChecked();
    void profileThatCannotBeWrittenIsReportedNotSaved();
    void dialogOffersTheCardOnlyWhenReady();

private:
    SlidingStackedWidget* stack() const { return m_subscreen->findChild<SlidingStackedWidget*>("stackedWidget"); }
    QStringList pageNames() const;
    void click(const char* button) { m_subscreen->findChild<QPushButton*>(button)->click(); }

    // Built once for all tests; the subscreen is rebuilt in init() for every test.
    std::unique_ptr<SettingsTestFixture> m_fixture;
    std::unique_ptr<UserSettingsManagementSubscreen> m_subscreen;
};

void TestSettingsProfiles::initTestCase()
{
    m_fixture = std::make_unique<SettingsTestFixture>();
    // Creates the service singleton once, before any subscreen is built.
    UserSettingsService::Get();
}

void TestSettingsProfiles::init()
{
    m_fixture->reset();
    // Card files and the internal profile are removed before the subscreen is constructed, so it
    // starts with only the internal page.
    QDir(DevicePaths::sdCardRoot()).removeRecursively();
    // QFile::remove deletes only a file, so tests that put a folder at this path remove it
    // themselves.
    QFile::remove(UserSettingsService::GetFilenameForInternalSet());
    removeCard();
    m_subscreen = std::make_unique<UserSettingsManagementSubscreen>(nullptr);
    // Speed 1 makes slides finish quickly, so the QTRY waits end soon.
    stack()->setSpeed(1);
    m_subscreen->show();
}

QStringList TestSettingsProfiles::pageNames() const
{
    QStringList names;
    for (int i = 0; i < stack()->count(); ++i)
        names << stack()->widget(i)->findChild<QLabel*>()->text();
    return names;
}

void TestSettingsProfiles::withoutCardOnlyTheInternalProfile()
{
    // Without a card, the single page leaves both arrows disabled.
    QCOMPARE(pageNames(), QStringList {"Internal Profile"});
    QVERIFY(!m_subscreen->findChild<QPushButton*>("leftButton")->isEnabled());
    QVERIFY(!m_subscreen->findChild<QPushButton*>("rightButton")->isEnabled());
}

void TestSettingsProfiles::profilesOnTheCardAreListedInOrder()
{
    // The profiles are written as 5 then 2 but are listed in ascending order after the internal
    // profile.
    writeFile(profileFile(5), "[userSettings]\nvolume=5\n");
    writeFile(profileFile(2), "[userSettings]\nvolume=2\n");
    insertCard();
    QCOMPARE(pageNames(), (QStringList {"Internal Profile", "SD Card Profile 2", "SD Card Profile 5"}));
    QVERIFY(m_subscreen->findChild<QPushButton*>("rightButton")->isEnabled());

    click("rightButton");
    QTRY_COMPARE(stack()->currentIndex(), 1);
    click("rightButton");
    QTRY_COMPARE(stack()->currentIndex(), 2);
    // Removing the card drops its pages and returns the stack to the first page.
    removeCard();
    QCOMPARE(pageNames(), QStringList {"Internal Profile"});
    QTRY_COMPARE(stack()->currentIndex(), 0);
}

void TestSettingsProfiles::arrowsStopAtTheEnds()
{
    writeFile(profileFile(4), "[userSettings]\nvolume=4\n");
    insertCard();
    // Left on the first page and right on the last page neither move nor wrap; the 20 ms waits
    // give a slide time to start if one were coming.
    click("leftButton");
    QTest::qWait(20);
    QCOMPARE(stack()->currentIndex(), 0);
    click("rightButton");
    QTRY_COMPARE(stack()->currentIndex(), 1);
    click("rightButton");
    QTest::qWait(20);
    QCOMPARE(stack()->currentIndex(), 1);
}

void TestSettingsProfiles::recallInternalAsksTheMasterForItsCopy()
{
    // Recalling the internal profile sends, in this order, system data, a request for system
    // information, and a load-user-settings frame with sub-type 1.
    click("selectButton");
    const QList<VantorBusMsg> sent = m_fixture->bus.sent();
    QCOMPARE(sent.size(), 3);
    QCOMPARE(int(sent.at(0).GetMsgType()), int(MsgSetSystemData));
    QCOMPARE(int(sent.at(1).GetMsgType()), int(MsgGetSysInformation));
    QCOMPARE(int(sent.at(2).GetMsgType()), int(MsgLoadUserSettings));
    QCOMPARE(int(sent.at(2).GetSubType()), 1);
}

void TestSettingsProfiles::recallSdCardProfileImportsIt()
{
    writeFile(profileFile(2), "[userSettings]\nvolume=2\n");
    writeFile(profileFile(5), "[userSettings]\nvolume=5\n");
    insertCard();
    click("rightButton");
    QTRY_COMPARE(stack()->currentIndex(), 1);
    click("rightButton");
    QTRY_COMPARE(stack()->currentIndex(), 2);
    click("selectButton");
    // Page 2 is profile 5, so its volume reaches the store. The card profile is imported locally,
    // without asking the master to load, and one system data frame is sent.
    QCOMPARE(m_fixture->storedSetting("volume").toInt(), 5);
    QVERIFY(m_fixture->bus.sentOfType(MsgLoadUserSettings).isEmpty());
    QCOMPARE(m_fixture->bus.sentOfType(MsgSetSystemData).size(), 1);
}

void TestSettingsProfiles::recallNeverStartsAFrequencyScan_data()
{
    // modeWritten is byte 4 of the system data payload. The first two rows end with different
    // stored modes yet expect the same written code, 2.
    QTest::addColumn<int>("storedMode");
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<int>("modeAfter");
    QTest::addColumn<int>("modeWritten"); // the master's code in the system data sent

    // Saved while the master scanned: the master keeps searching.
    QTest::newRow("scan in the profile") << int(OperatingModeSearch) << QByteArray("operatingMode=1\n")
                                         << int(OperatingModeSearch) << 2;
    // The store missed the answer to the scan's end.
    QTest::newRow("scan in the store") << int(OperatingModeAmbient) << QByteArray() << int(OperatingModeAmbient) << 2;
    QTest::newRow("echo in the profile") << int(OperatingModeSearch) << QByteArray("operatingMode=3\n")
                                         << int(OperatingModeEcho) << 10;
}

void TestSettingsProfiles::recallNeverStartsAFrequencyScan()
{
    QFETCH(int, storedMode);
    QFETCH(QByteArray, profile);
    QFETCH(int, modeAfter);
    QFETCH(int, modeWritten);
    // Slot 1 holds volume 9 plus the row's extra line, which is empty in the second row.
    writeFile(profileFile(1), "[userSettings]\nvolume=9\n" + profile);
    insertCard();
    click("rightButton");
    QTRY_COMPARE(stack()->currentIndex(), 1);
    // Store values are set after the card page is chosen, and the bus is cleared afterwards, so
    // only the recall's frames are counted.
    m_fixture->storeSettings({{"operatingMode", storedMode}, {"audioMode", int(AudioModeSecondAm)}});
    m_fixture->bus.clear();

    click("selectButton");
    QCOMPARE(m_fixture->storedSetting("volume").toInt(), 9);
    QCOMPARE(m_fixture->storedSetting("operatingMode").toInt(), modeAfter);
    const QList<VantorBusMsg> written = m_fixture->bus.sentOfType(MsgSetSystemData);
    QCOMPARE(written.size(), 1);
    // The byte is read as unsigned so a value above 127 compares as a positive code.
    QCOMPARE(int(quint8(written.first().GetPayload().at(4))), modeWritten);
}

void TestSettingsProfiles::recallKeepsWhatOnlyTheMasterGrants_data()
{
    QTest::addColumn<int>("sdCardProfile"); // 0: the internal profile

    QTest::newRow("internal profile") << 0;
    QTest::newRow("SD card profile") << 4;
}

void TestSettingsProfiles::recallKeepsWhatOnlyTheMasterGrants()
{
    QFETCH(int, sdCardProfile);
    // Written on a 900 MHz unit of another model.
    const QByteArray foreign = "[userSettings]\nvolume=9\nadminOptions=64\nmodel=20\n";
    // A non-zero value selects that card slot; zero writes the internal profile file instead.
    if (sdCardProfile) {
        writeFile(profileFile(sdCardProfile), foreign);
        insertCard();
        click("rightButton");
        QTRY_COMPARE(stack()->currentIndex(), 1);
    } else {
        writeFile(UserSettingsService::GetFilenameForInternalSet(), foreign);
    }
    // These store values differ from the profile's: volume 30, adminOptions 0x2003 and model 17.
    m_fixture->storeSettings({{"volume", 30}, {"adminOptions", 0x2003}, {"model", 17}});
    m_fixture->bus.clear();

    click("selectButton");
    // Volume comes from the profile, while adminOptions and model keep the store's values, and no
    // admin options are sent.
    QCOMPARE(m_fixture->storedSetting("volume").toInt(), 9);
    QCOMPARE(m_fixture->storedSetting("adminOptions").toInt(), 0x2003);
    QCOMPARE(m_fixture->storedSetting("model").toInt(), 17);
    // The master is asked again for what it grants.
    QCOMPARE(m_fixture->bus.sentOfType(MsgGetSysInformation).size(), 1);
    QVERIFY(m_fixture->bus.sentOfType(MsgSetAdminOptions).isEmpty());
}

void TestSettingsProfiles::saveToSdCardProfile()
{
    insertCard();
    m_fixture->storeSettings({{"volume", 17}});
    Shown shown;
    // Declared outside the handler so the recorder lives until the test ends.
    std::unique_ptr<WhenOpened<QMessageBox>> box;
    // Runs inside the dialog's modal loop: it checks the dialog is maximized, picks slot 3, arms
    // the message box recorder and presses Ok, so the box opened after saving is caught.
    WhenOpened<SaveUserSettingsDialog> dialog([&](SaveUserSettingsDialog* opened) {
        QVERIFY(opened->windowState() & Qt::WindowMaximized);
        opened->findChild<QRadioButton*>("sdCard3Button")->click();
        box = recordMessageBox(shown);
        pressOk(opened);
    });
    click("saveButton");
    // Once click returns, the dialog has been seen and both modal loops have finished.
    QVERIFY(dialog.seen());
    QCOMPARE(shown.title, QString("Complete!"));
    QCOMPARE(shown.text, QString("Save Complete"));
    QCOMPARE(QSettings(profileFile(3), QSettings::IniFormat).value("userSettings/volume").toInt(), 17);
    // The new slot 3 file appears as a page straight after saving.
    QCOMPARE(pageNames(), (QStringList {"Internal Profile", "SD Card Profile 3"}));
}

void TestSettingsProfiles::saveToInternalProfile()
{
    m_fixture->storeSettings({{"volume", 23}});
    Shown shown;
    std::unique_ptr<WhenOpened<QMessageBox>> box;
    WhenOpened<SaveUserSettingsDialog> dialog([&](SaveUserSettingsDialog* opened) {
        box = recordMessageBox(shown);
        pressOk(opened);
    });
    click("saveButton");
    QCOMPARE(shown.text, QString("Save Complete"));
    const QSettings profile(UserSettingsService::GetFilenameForInternalSet(), QSettings::IniFormat);
    QCOMPARE(profile.value("userSettings/volume").toInt(), 23);
    // Saving the internal profile writes its file and sends one MsgSaveUserSettings.
    QCOMPARE(m_fixture->bus.sentOfType(MsgSaveUserSettings).size(), 1);
}

void TestSettingsProfiles::internalProfileThatCannotBeWrittenIsNotSavedByTheMaster()
{
    // A folder where the profile file would go.
    QVERIFY(QDir().mkpath(UserSettingsService::GetFilenameForInternalSet()));
    Shown shown;
    std::unique_ptr<WhenOpened<QMessageBox>> box;
    WhenOpened<SaveUserSettingsDialog> dialog([&](SaveUserSettingsDialog* opened) {
        box = recordMessageBox(shown);
        pressOk(opened);
    });
    click("saveButton");
    // The folder is removed right away because init() deletes only a file at this path; the
    // outcome is checked afterwards.
    QDir(UserSettingsService::GetFilenameForInternalSet()).removeRecursively();
    QCOMPARE(shown.title, QString("Not Saved"));
    // A failed write is reported as "Not Saved", and the master is not told to save.
    QVERIFY(m_fixture->bus.sentOfType(MsgSaveUserSettings).isEmpty());
}

void TestSettingsProfiles::cancelSavesNothing()
{
    insertCard();
    Shown shown;
    // Armed before the click so that a box opened after Cancel would be seen; the 50 ms wait
    // covers several 10 ms polls.
    std::unique_ptr<WhenOpened<QMessageBox>> box = recordMessageBox(shown);
    WhenOpened<SaveUserSettingsDialog> dialog([](SaveUserSettingsDialog* opened) {
        opened->findChild<QRadioButton*>("sdCard3Button")->click();
        opened->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
    });
    click("saveButton");
    QVERIFY(dialog.seen());
    QTest::qWait(50);
    QVERIFY(!box->seen());
    QVERIFY(!QFile::exists(profileFile(3)));
    // Cancel after picking slot 3 writes no file and sends nothing.
    QVERIFY(m_fixture->bus.sent().isEmpty());
}

void TestSettingsProfiles::cardGoneWhileChoosingSavesWhatIsChecked()
{
    insertCard();
    m_fixture->storeSettings({{"volume", 19}});
    Shown shown;
    std::unique_ptr<WhenOpened<QMessageBox>> box;
    WhenOpened<SaveUserSettingsDialog> dialog([&](SaveUserSettingsDialog* opened) {
        opened->findChild<QRadioButton*>("sdCard3Button")->click();
        // Removing the card while the dialog is open moves the choice back to the internal profile
        // and disables slot 3.
        removeCard();
        QVERIFY(opened->findChild<QRadioButton*>("internalButton")->isChecked());
        QVERIFY(!opened->findChild<QRadioButton*>("sdCard3Button")->isEnabled());
        box = recordMessageBox(shown);
        pressOk(opened);
    });
    click("saveButton");
    QCOMPARE(shown.text, QString("Save Complete"));
    // Ok then saves to the internal file, not to slot 3.
    QVERIFY(!QFile::exists(profileFile(3)));
    const QSettings profile(UserSettingsService::GetFilenameForInternalSet(), QSettings::IniFormat);
    QCOMPARE(profile.value("userSettings/volume").toInt(), 19);
    QCOMPARE(m_fixture->bus.sentOfType(MsgSaveUserSettings).size(), 1);
}

void TestSettingsProfiles::profileThatCannotBeWrittenIsReportedNotSaved()
{
    insertCard();
    // A folder where the profile file would go.
    QVERIFY(QDir().mkpath(profileFile(3)));
    Shown shown;
    std::unique_ptr<WhenOpened<QMessageBox>> box;
    WhenOpened<SaveUserSettingsDialog> dialog([&](SaveUserSettingsDialog* opened) {
        opened->findChild<QRadioButton*>("sdCard3Button")->click();
        box = recordMessageBox(shown);
        pressOk(opened);
    });
    click("saveButton");
    QCOMPARE(shown.title, QString("Not Saved"));
    // The message must contain both phrases, and the text is printed if the check fails.
    QVERIFY2(shown.text.contains("not saved") && shown.text.contains("could not be written"), qPrintable(shown.text));
}

void TestSettingsProfiles::dialogOffersTheCardOnlyWhenReady()
{
    // Built directly with no card present: slot 6 is disabled and the internal profile is
    // selected.
    SaveUserSettingsDialog dialog(nullptr);
    QCOMPARE(dialog.windowTitle(), QString("Save Setting Profile to..."));
    auto* sdCard6 = dialog.findChild<QRadioButton*>("sdCard6Button");
    QCOMPARE(sdCard6->text(), QString("SD Card Profile - 6"));
    QVERIFY(!sdCard6->isEnabled());
    QVERIFY(dialog.IsInternalSelected());
    // Inserting the card enables the slots while the dialog is open. GetSdCardProfileNumber gives
    // the chosen slot, 6, and gives -1 once the internal profile is chosen.
    insertCard();
    QVERIFY(sdCard6->isEnabled());
    sdCard6->click();
    QVERIFY(!dialog.IsInternalSelected());
    QCOMPARE(dialog.GetSdCardProfileNumber(), 6);
    dialog.findChild<QRadioButton*>("internalButton")->click();
    QVERIFY(dialog.IsInternalSelected());
    QCOMPARE(dialog.GetSdCardProfileNumber(), -1);
}

// Builds the application the widgets need and runs each slot in declaration order.
QTEST_MAIN(TestSettingsProfiles)
#include "tst_settingsprofiles.moc"
