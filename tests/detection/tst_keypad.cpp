/*
 * Tests the keypad dialog and the Keypad screen by pressing their buttons and reading the
 * key-press events captured on the fixture's bus. A key sends its code on press, repeats it while
 * held, and sends zero on release; codes are read back in sending order through keyCodes. Further
 * tests cover the dialog's Close button, a menu key that appears after repeated presses on the
 * mute button, the frames sent on leaving, and the mute icon, which follows the stored setting.
 * Icons are compared pixel for pixel after rendering at one size.
 */
#include "fauxkeypadbutton.h"
#include "keypad.h"
#include "keypaddialog.h"
#include "settingstestfixture.h"
#include "usersettingsservice.h"

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Key codes sent to the master, in sending order.
QList<int> keyCodes(const BusCapture& bus)
{
    QList<int> codes;
    // The key code travels as the message subtype, not in the payload; a release shows up as code
    // 0.
    for (const VantorBusMsg& msg : bus.sentOfType(MsgSetKeyPressEvent))
        codes << msg.GetSubType();
    return codes;
}

// Renders at a fixed 36×28 so that two icons compare equal when their pixels match, whatever their
// source.
QImage iconImage(const QIcon& icon)
{
    return icon.pixmap(36, 28).toImage();
}

QImage imageFile(const char* name)
{
    // Loads an image from the resource path the screens use, so the result can be compared with a
    // button's icon.
    return iconImage(QIcon(QStringLiteral(":/:/images/images/") + QLatin1String(name)));
}
} // namespace

// The dialog tests build a fresh KeypadDialog or Keypad in each test and look up buttons by object
// name.
class TestKeypad : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void keySendsItsCodeOnPressAndZeroOnRelease_data();
    void keySendsItsCodeOnPressAndZeroOnRelease();
    void heldKeyRepeatsEveryTenMilliseconds();
    void twoHeldKeysRepeatTheirOwnCodes();
    void keyStartsSendingOnceTheEventLoopRan();
    void keyWithoutCodeSendsZero();
    void closeRejectsTheDialog();
    void tenthMutePressShowsTheMenuKey();
    void leavingTellsTheMaster_data();
    void leavingTellsTheMaster();
    void muteIconFollowsTheSetting();

private:
    SettingsTestFixture m_fixture;
};

// Clears the fixture's settings and bus capture, so keyCodes sees only the current test's
// messages.
void TestKeypad::init()
{
    m_fixture.reset();
}

void TestKeypad::keySendsItsCodeOnPressAndZeroOnRelease_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("code");
    // Each of the eight keys has its own bit, from 0x01 for up to 0x80 for power.
    QTest::newRow("up") << "btnUp" << 0x01;
    QTest::newRow("down") << "btnDown" << 0x02;
    QTest::newRow("left") << "btnLeft" << 0x04;
    QTest::newRow("right") << "btnRight" << 0x08;
    QTest::newRow("audio") << "btnAudio" << 0x10;
    QTest::newRow("set") << "btnSet" << 0x20;
    QTest::newRow("menu") << "btnMenu" << 0x40;
    QTest::newRow("power") << "btnPower" << 0x80;
}

void TestKeypad::keySendsItsCodeOnPressAndZeroOnRelease()
{
    QFETCH(QString, key);
    QFETCH(int, code);
    KeypadDialog dialog;
    // Runs the event loop once before clicking; keyStartsSendingOnceTheEventLoopRan shows a key
    // sends nothing until this has happened.
    QCoreApplication::processEvents();
    auto* button = dialog.findChild<QPushButton*>(key);
    QVERIFY(button);

    // A click is a press then a release, so exactly the code and then 0 are expected.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(keyCodes(m_fixture.bus), QList<int>({code, 0}));
    const VantorBusMsg press = m_fixture.bus.sentOfType(MsgSetKeyPressEvent).first();
    // Key events go to the master node and carry nothing but the subtype.
    QCOMPARE(int(press.GetDestId()), int(NodeMaster));
    QVERIFY(press.GetPayload().isEmpty());
}

void TestKeypad::heldKeyRepeatsEveryTenMilliseconds()
{
    KeypadDialog dialog;
    QCoreApplication::processEvents();
    auto* up = dialog.findChild<QPushButton*>("btnUp");

    QElapsedTimer held;
    held.start();
    // The key is held for 200 ms and elapsed measures the actual hold, so the upper bound below
    // follows the real time on a slow run.
    QTest::mousePress(up, Qt::LeftButton);
    QTest::qWait(200);
    QTest::mouseRelease(up, Qt::LeftButton);
    const qint64 elapsed = held.elapsed();

    const QList<int> codes = keyCodes(m_fixture.bus);
    QCOMPARE(codes.last(), 0);
    // Every message but the final release carries 0x01. For a 200 ms hold the bound allows 5 to 2
    // + 200 / 9 = 24 presses.
    const int presses = codes.count(0x01);
    QCOMPARE(presses, codes.size() - 1);
    // The first press and one repeat per 10 ms at most; a loaded machine may drop some.
    QVERIFY2(presses >= 5 && presses <= 2 + elapsed / 9, qPrintable(QString::number(presses)));

    // After release the repeating must stop: 50 ms later no more codes have been sent.
    QTest::qWait(50);
    QCOMPARE(keyCodes(m_fixture.bus).size(), codes.size());
}

void TestKeypad::twoHeldKeysRepeatTheirOwnCodes()
{
    KeypadDialog dialog;
    QCoreApplication::processEvents();
    auto* up = dialog.findChild<QPushButton*>("btnUp");
    auto* left = dialog.findChild<QPushButton*>("btnLeft");

    QTest::mousePress(up, Qt::LeftButton);
    QTest::mousePress(left, Qt::LeftButton);
    QTest::qWait(100);
    QVERIFY(keyCodes(m_fixture.bus).count(0x01) >= 2);
    QVERIFY(keyCodes(m_fixture.bus).count(0x04) >= 2);

    // Releasing one of two held keys sends a 0 at once, while the other key keeps repeating.
    QTest::mouseRelease(up, Qt::LeftButton);
    const int released = keyCodes(m_fixture.bus).size();
    QCOMPARE(keyCodes(m_fixture.bus).last(), 0);
    QTest::qWait(100);
    const QList<int> after = keyCodes(m_fixture.bus).mid(released);
    QVERIFY(!after.isEmpty());
    // Every code sent after the release of up is left's 0x04; up does not start again.
    QCOMPARE(after.count(0x04), after.size());

    QTest::mouseRelease(left, Qt::LeftButton);
    QCOMPARE(keyCodes(m_fixture.bus).last(), 0);
}

void TestKeypad::keyStartsSendingOnceTheEventLoopRan()
{
    FauxKeypadButton key(FauxKeypadButton::KeySet);
    // Clicked before the event loop has run, the key sends nothing.
    QTest::mouseClick(&key, Qt::LeftButton);
    QVERIFY(keyCodes(m_fixture.bus).isEmpty());

    // After one pass of the event loop the same key sends its code 0x20 and then 0.
    QCoreApplication::processEvents();
    QTest::mouseClick(&key, Qt::LeftButton);
    QCOMPARE(keyCodes(m_fixture.bus), QList<int>({0x20, 0}));
}

void TestKeypad::keyWithoutCodeSendsZero()
{
    // A button built without a key code sends 0 on press and 0 on release.
    FauxKeypadButton key;
    QCoreApplication::processEvents();
    QTest::mouseClick(&key, Qt::LeftButton);
    QCOMPARE(keyCodes(m_fixture.bus), QList<int>({0, 0}));
}

void TestKeypad::closeRejectsTheDialog()
{
    KeypadDialog dialog;
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    // Clicking Close rejects the dialog without sending any key event.
    dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Close)->click();
    QCOMPARE(rejected.count(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The dialog is kept above other windows.
    QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(keyCodes(m_fixture.bus).isEmpty());
}

void TestKeypad::tenthMutePressShowsTheMenuKey()
{
    Keypad keypad;
    // The menu key, named pushButton, starts hidden and is shown by presses on the button named
    // btnHeadlight.
    auto* mute = keypad.findChild<QPushButton*>("btnHeadlight");
    auto* menuKey = keypad.findChild<QPushButton*>("pushButton");
    QVERIFY(menuKey->isHidden());

    // Nine presses are not enough; the tenth shows the key, and presses after that keep it shown.
    for (int press = 1; press <= 9; ++press)
        mute->click();
    QVERIFY(menuKey->isHidden());
    mute->click();
    QVERIFY(!menuKey->isHidden());
    mute->click();
    QVERIFY(!menuKey->isHidden());

    // Leaving hides it again and starts the count afresh.
    keypad.findChild<QPushButton*>("btnHome")->click();
    // Leaving through home hides the key again, and the press count starts from zero: nine more
    // presses keep it hidden.
    QVERIFY(menuKey->isHidden());
    for (int press = 1; press <= 9; ++press)
        mute->click();
    QVERIFY(menuKey->isHidden());

    // The menu key, once shown, sends its own code.
    mute->click();
    QCoreApplication::processEvents();
    // The bus is cleared after the tenth press and one event-loop pass, so only the menu key's own
    // press and release are compared.
    m_fixture.bus.clear();
    QTest::mouseClick(menuKey, Qt::LeftButton);
    QCOMPARE(keyCodes(m_fixture.bus), QList<int>({0x40, 0}));
}

void TestKeypad::leavingTellsTheMaster_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("toSetup");
    // Home and menu send the same frames; they differ only in which signal the Keypad emits.
    QTest::newRow("home") << "btnHome" << false;
    QTest::newRow("menu") << "btnMenu" << true;
}

void TestKeypad::leavingTellsTheMaster()
{
    QFETCH(QString, button);
    QFETCH(bool, toSetup);
    Keypad keypad;
    QSignalSpy home(&keypad, &Keypad::homeSelected);
    QSignalSpy setup(&keypad, &Keypad::setupSelected);
    // Clears what building the Keypad sent, so only the frames caused by leaving are compared.
    m_fixture.bus.clear();

    keypad.findChild<QPushButton*>(button)->click();

    // The settings are fetched again, the master searches again and leaves the emulation.
    QCOMPARE(m_fixture.sentFrames(), QStringList({"120/0:", "34/0:ff", "154/0:00", "120/0:"}));
    // Exactly one of homeSelected and setupSelected fires, picked by the button.
    QCOMPARE(home.count(), toSetup ? 0 : 1);
    QCOMPARE(setup.count(), toSetup ? 1 : 0);
}

void TestKeypad::muteIconFollowsTheSetting()
{
    // The setting is stored before the Keypad is built, so the icon reflects it from the start.
    SettingsTestFixture::storeSettings({{"mute", 1}});
    Keypad keypad;
    auto* mute = keypad.findChild<QPushButton*>("btnHeadlight");
    QCOMPARE(iconImage(mute->icon()), imageFile("audio_off.png"));

    // The master unmutes: the store changes and the service announces it.
    SettingsTestFixture::storeSettings({{"mute", 0}});
    // Changing the store alone is not enough; the icon updates when UserSettingsChanged is
    // emitted.
    emit UserSettingsService::Get()->UserSettingsChanged();
    QCOMPARE(iconImage(mute->icon()), imageFile("audio_on.png"));

    // Clicking the mute button writes mute = 1 to the store and switches the icon to audio_off
    // itself, with no announcement needed.
    mute->click();
    QCOMPARE(SettingsTestFixture::storedSetting("mute").toInt(), 1);
    QCOMPARE(iconImage(mute->icon()), imageFile("audio_off.png"));
}

QTEST_MAIN(TestKeypad)
#include "tst_keypad.moc"
