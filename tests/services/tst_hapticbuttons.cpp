/*
 * Checks when haptic buttons ask the keypad for a vibration, by counting the trip-level messages
 * sent to the keypad on the fixture's bus. init sets the user setting to vibrate on touch and
 * shows a 240 x 320 parent window; cleanup deletes it together with every button made in it.
 * newButton clears the bus after set-up, so each count covers only the presses the test makes.
 */
#include "hapticpushbutton.h"
#include "hapticradiobutton.h"
#include "hapticusersetting.h"
#include "settingstestfixture.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

class TestHapticButtons : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void settingDecidesEveryPress_data();
    void settingDecidesEveryPress();
    void heldAutoRepeatVibratesOnEveryFifthPress();
    void withoutAutoRepeatEveryPressVibrates();

private:
    // Vibration requests to the keypad controller since the last clear.
    QList<QByteArray> vibrations() const;
    template <typename Button> Button* newButton();

    SettingsTestFixture m_fixture;
    QWidget* m_window = nullptr;
};

void TestHapticButtons::init()
{
    // Default for every test; settingDecidesEveryPress overrides it per row.
    HapticUserSetting().Set(HapticOnTouch);
    m_window = new QWidget;
    m_window->resize(240, 320);
    m_window->show();
}

void TestHapticButtons::cleanup()
{
    delete m_window;
}

QList<QByteArray> TestHapticButtons::vibrations() const
{
    QList<QByteArray> payloads;
    for (const VantorBusMsg& msg : m_fixture.bus.sentOfType(MsgSetTripLevel)) {
        if (msg.GetDestId() == NodeKeypad)
            payloads.append(msg.GetPayload());
    }
    return payloads;
}

// A button as a form holds it, once the event loop has run its deferred set-up.
template <typename Button> Button* TestHapticButtons::newButton()
{
    auto* button = new Button(QStringLiteral("Set"), m_window);
    button->setGeometry(10, 10, 64, 32);
    button->show();
    // Runs the deferred set-up before the bus is cleared, so any messages it sends are not counted
    // as presses.
    QCoreApplication::processEvents();
    m_fixture.bus.clear();
    return button;
}

void TestHapticButtons::settingDecidesEveryPress_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("requestsPerPress");
    QTest::newRow("off") << int(HapticOff) << 0;
    QTest::newRow("on target") << int(HapticOnTarget) << 0;
    QTest::newRow("on touch") << int(HapticOnTouch) << 1;
    QTest::newRow("on both") << int(HapticOnBoth) << 1;
}

void TestHapticButtons::settingDecidesEveryPress()
{
    QFETCH(int, mode);
    QFETCH(int, requestsPerPress);
    HapticUserSetting().Set(static_cast<eHapticUserSetting>(mode));
    QList<QAbstractButton*> buttons {newButton<HapticPushButton>(), newButton<HapticRadioButton>()};

    for (QAbstractButton* button : buttons) {
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        // Touch, then slide off before letting go: the press counts, the click does not.
        QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
        QCOMPARE(clicked.count(), 0);
    }
    const QList<QByteArray> sent = vibrations();
    // Two buttons with one press each give twice the per-press count.
    QCOMPARE(sent.size(), 2 * requestsPerPress);
    for (const QByteArray& payload : sent)
        QCOMPARE(payload, QByteArray("\x04\x32", 2));
}

void TestHapticButtons::heldAutoRepeatVibratesOnEveryFifthPress()
{
    auto* button = newButton<HapticPushButton>();
    button->setAutoRepeat(true);
    // A 1 ms delay and interval make the held button repeat fast enough to reach 12 presses
    // quickly.
    button->setAutoRepeatDelay(1);
    button->setAutoRepeatInterval(1);
    button->setVibrateModuloWhenAutoRepeat(5);
    // Requests sent so far, seen at each press signal after the button's own handling.
    QList<int> requestsAtPress;
    // Runs after the button's own press handling, so the count includes any request this press
    // sent.
    connect(button, &QAbstractButton::pressed, this, [&] { requestsAtPress.append(vibrations().size()); });

    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTRY_VERIFY(requestsAtPress.size() >= 12);
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    for (int press = 0; press < requestsAtPress.size(); ++press)
        QCOMPARE(requestsAtPress.at(press), press / 5 + 1);

    const int beforeNewTouch = vibrations().size();
    requestsAtPress.clear();
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // A new touch must vibrate at once, whatever count the held repeats left behind.
    QCOMPARE(requestsAtPress.value(0), beforeNewTouch + 1);
}

void TestHapticButtons::withoutAutoRepeatEveryPressVibrates()
{
    auto* button = newButton<HapticPushButton>();
    // Set but not used without auto-repeat, so three separate clicks give three requests.
    button->setVibrateModuloWhenAutoRepeat(5);
    for (int press = 0; press < 3; ++press)
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(vibrations().size(), 3);
}

QTEST_MAIN(TestHapticButtons)
#include "tst_hapticbuttons.moc"
