/*
 * Drives the tools screen's buttons and the dialogs they open, using ModalScript steps that act on
 * each modal as it appears. A step returns false while the modal in front is not the one it waits
 * for, and true once it has acted; script.finished reports whether every step got through. init
 * resets the fixture, removes any calibration file and shows a new tools screen, which cleanup
 * deletes. The calibration file is read back as raw bytes to check what was kept.
 */
#include "colorbardisplaydialog.h"
#include "devicepaths.h"
#include "keypaddialog.h"
#include "loadusersettingsmsg.h"
#include "modalscript.h"
#include "settingstestfixture.h"
#include "toolssubscreen.h"
#include "touchscreencalibrate.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

namespace {
// Returns the box only when modal is a message box with exactly this title; otherwise it returns
// null.
QMessageBox* messageBox(QWidget* modal, const QString& title)
{
    auto* box = qobject_cast<QMessageBox*>(modal);
    return box && box->windowTitle() == title ? box : nullptr;
}

ModalScript::Step pressInBox(const QString& title, QMessageBox::StandardButton button)
{
    return [=](QWidget* modal) {
        QMessageBox* box = messageBox(modal, title);
        if (!box)
            return false;
        // The named standard button must exist in the box, since its result is used without a
        // check.
        box->button(button)->click();
        return true;
    };
}

// Raw calibration file contents, or an empty array when the file cannot be opened, as after init
// removes it.
QByteArray calibrationFile()
{
    QFile file(DevicePaths::pointerCalibration());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Needs an exact colour match, so anti-aliased grey pixels count as not black.
bool isBlack(const QImage& image, const QPoint& p)
{
    return image.pixelColor(p) == QColor(Qt::black);
}
} // namespace

class TestToolsSubscreen : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void calibrationTargetsForPortraitScreen();
    void cancelledInstructionsLeaveCalibrationAlone();
    void calibrationKeepsOldUntilFitIsKept();
    void collinearTapsAreNotReportedAsDone();
    void colourBarsCloseOnFirstTap();
    void colourBarsPaintFourBandsThenHint();
    void factoryResetAsksMasterForDefaults();
    void keypadScreenRunsMaximised();

private:
    QPushButton* button(const char* name) const { return m_tools->findChild<QPushButton*>(name); }
    void writeOldCalibration();

    SettingsTestFixture m_fixture;
    ToolsSubscreen* m_tools = nullptr;
};

void TestToolsSubscreen::init()
{
    m_fixture.reset();
    // Each test starts without a calibration file until writeOldCalibration creates one.
    QFile::remove(DevicePaths::pointerCalibration());
    m_tools = new ToolsSubscreen(nullptr);
    m_tools->show();
}

void TestToolsSubscreen::cleanup()
{
    delete m_tools;
}

void TestToolsSubscreen::writeOldCalibration()
{
    QDir().mkpath(DevicePaths::onDevice("/etc"));
    QFile file(DevicePaths::pointerCalibration());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // This calibration is not the identity, so any rewrite or replacement shows up in the file
    // bytes.
    file.write("70000 10 -300 5 69000 -200 65536 240 320 0\n");
}

void TestToolsSubscreen::calibrationTargetsForPortraitScreen()
{
    // Targets sit at 10 % and 90 % of each side, plus the centre. On 240 by 320 that is 24 and 216
    // across, 32 and 288 down, and 120,160 for the centre, ordered top left, bottom left, bottom
    // right, top right, centre.
    QCOMPARE(TouchScreenCalibrate::targetPoints(QSize(240, 320)),
        (QVector<QPoint> {{24, 32}, {24, 288}, {216, 288}, {216, 32}, {120, 160}}));
}

void TestToolsSubscreen::cancelledInstructionsLeaveCalibrationAlone()
{
    writeOldCalibration();
    const QByteArray before = calibrationFile();
    // Cancel on the instructions must leave the file byte for byte as it was.
    ModalScript script({pressInBox("Instructions", QMessageBox::Cancel)});
    button("tsCalibrationButton")->click();
    QVERIFY(script.finished());
    QCOMPARE(calibrationFile(), before);
}

// The panel reports every tap 3 px right of and 2 px above where the finger
// was: the kept calibration must move it back. The old one stays on disk
// while the crosses are shown.
void TestToolsSubscreen::calibrationKeepsOldUntilFitIsKept()
{
    writeOldCalibration();
    const QByteArray oldCalibration = calibrationFile();
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const QVector<QPoint> targets = TouchScreenCalibrate::targetPoints(screen);
    const QPoint panelError(3, -2);
    QByteArray fileAtFirstCross;
    QImage firstCross;
    QImage secondCross;

    ModalScript script({
        pressInBox("Instructions", QMessageBox::Ok),
        [&](QWidget* modal) {
            auto* calibration = qobject_cast<TouchScreenCalibrate*>(modal);
            if (!calibration)
                return false;
            // Read while the first cross is showing, before any tap.
            fileAtFirstCross = calibrationFile();
            firstCross = calibration->grab().toImage();
            // Each tap lands 3 px right of and 2 px above its target, which is the panel's error.
            QTest::mouseClick(calibration, Qt::LeftButton, {}, targets[0] + panelError);
            secondCross = calibration->grab().toImage();
            for (int i = 1; i < targets.size(); ++i)
                QTest::mouseClick(calibration, Qt::LeftButton, {}, targets[i] + panelError);
            return true;
        },
        pressInBox("Done!", QMessageBox::Ok),
    });
    button("tsCalibrationButton")->click();
    QVERIFY(script.finished());

    QCOMPARE(fileAtFirstCross, oldCalibration);
    QVERIFY(isBlack(firstCross, targets[0]));
    // The first cross has arms 10 px long: black at 10 px out, not at 11, and not at (2,2), off
    // both arms.
    QVERIFY(isBlack(firstCross, targets[0] + QPoint(10, 0)));
    QVERIFY(isBlack(firstCross, targets[0] + QPoint(0, -10)));
    QVERIFY(!isBlack(firstCross, targets[0] + QPoint(11, 0)));
    QVERIFY(!isBlack(firstCross, targets[0] + QPoint(2, 2)));
    QVERIFY(!isBlack(firstCross, targets[1]));
    // After one tap the cross has moved from the first target to the second.
    QVERIFY(isBlack(secondCross, targets[1]));
    QVERIFY(!isBlack(secondCross, targets[0]));

    // Coefficients are scaled by the seventh field, 65536. -196608 is -3 × 65536 and 131072 is 2 ×
    // 65536, so each tap moves 3 px left and 2 px down, undoing the panel's error. The next two
    // fields are the screen size.
    QCOMPARE(calibrationFile(),
        QStringLiteral("65536 0 -196608 0 65536 131072 65536 %1 %2 0\n")
            .arg(screen.width())
            .arg(screen.height())
            .toLatin1());
}

void TestToolsSubscreen::collinearTapsAreNotReportedAsDone()
{
    writeOldCalibration();
    const QByteArray oldCalibration = calibrationFile();
    bool warned = false;
    ModalScript script({
        pressInBox("Instructions", QMessageBox::Ok),
        [&](QWidget* modal) {
            auto* calibration = qobject_cast<TouchScreenCalibrate*>(modal);
            if (!calibration)
                return false;
            // Five taps at one point span no area, so no fit can be made.
            for (int i = 0; i < 5; ++i)
                QTest::mouseClick(calibration, Qt::LeftButton, {}, QPoint(50, 50));
            return true;
        },
        [&](QWidget* modal) {
            // A Done! box makes this step refuse, so reporting success instead of failure leaves
            // the script unfinished.
            if (messageBox(modal, "Done!") || !messageBox(modal, "Calibration failed"))
                return false;
            warned = true;
            static_cast<QMessageBox*>(modal)->button(QMessageBox::Ok)->click();
            return true;
        },
    });
    // The calibration must log this warning; QTest fails the test if it never appears.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("do not span an area"));
    button("tsCalibrationButton")->click();
    QVERIFY(script.finished());
    QVERIFY(warned);
    // The failed fit keeps the old calibration in place.
    QCOMPARE(calibrationFile(), oldCalibration);
}

void TestToolsSubscreen::colourBarsCloseOnFirstTap()
{
    // Starts true, so passing the check proves the step looked for a hint and found none.
    bool hintShown = true;
    ModalScript script({[&](QWidget* modal) {
        auto* bars = qobject_cast<ColorBarDisplayDialog*>(modal);
        if (!bars)
            return false;
        // No label is present yet, because the hint appears only after the timer, as the next test
        // shows.
        hintShown = bars->findChild<QLabel*>() != nullptr;
        QTest::mouseClick(bars, Qt::LeftButton, {}, QPoint(100, 100));
        return true;
    }});
    button("colorBarsButton")->click();
    QVERIFY(script.finished());
    QVERIFY(!hintShown);
}

void TestToolsSubscreen::colourBarsPaintFourBandsThenHint()
{
    ColorBarDisplayDialog bars;
    bars.show();
    // The bars fill the whole primary screen.
    QCOMPARE(bars.size(), QGuiApplication::primaryScreen()->size());
    const QImage picture = bars.grab().toImage();
    // With height 320, band is 80, so the samples fall at rows 40, 120, 200 and 280.
    const int band = bars.height() / 4;
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::white};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(picture.pixelColor(5, i * band + band / 2), colours[i]);
        // Each band begins on the last row of the one above.
        if (i > 0) {
            // Row i*band-1 already has the lower colour while row i*band-2 keeps the upper one;
            // with band 80 and i 1, row 79 is green and row 78 red.
            QCOMPARE(picture.pixelColor(bars.width() - 1, i * band - 1), colours[i]);
            QCOMPARE(picture.pixelColor(0, i * band - 2), colours[i - 1]);
        }
    }
    // The white band reaches the bottom row whatever rounding band had.
    QCOMPARE(picture.pixelColor(0, bars.height() - 1), QColor(Qt::white));

    // Calling the timer slot directly shows the hint without waiting.
    bars.TimerExpired();
    auto* hint = bars.findChild<QLabel*>();
    QVERIFY(hint);
    QCOMPARE(hint->text(), QStringLiteral("Tap to close"));
    QCOMPARE(hint->font().pointSize(), 22);
    QCOMPARE(hint->geometry(), QRect(20, bars.height() / 2, bars.width() - 20, 40));

    QTest::mouseClick(&bars, Qt::LeftButton, {}, QPoint(10, 10));
    // A tap once the hint is up accepts and hides the dialog.
    QCOMPARE(bars.result(), int(QDialog::Accepted));
    QVERIFY(!bars.isVisible());
}

void TestToolsSubscreen::factoryResetAsksMasterForDefaults()
{
    // Stores a chart time of 3, so the reset can be seen to change it.
    SettingsTestFixture::storeSettings({{"chartTime", 3}});
    m_fixture.bus.clear();
    button("factoryResetButton")->click();
    const QList<VantorBusMsg> loads = m_fixture.bus.sentOfType(MsgLoadUserSettings);
    QCOMPARE(loads.size(), 1);
    // Exactly one load request goes out, with the factory-defaults subtype, and the stored
    // chartTime no longer holds 3.
    QCOMPARE(loads.first().GetSubType(), quint8(LoadUserSettingsMsg::FactoryDefaults));
    QVERIFY(SettingsTestFixture::storedSetting("chartTime").toInt() != 3);
}

void TestToolsSubscreen::keypadScreenRunsMaximised()
{
    bool maximised = false;
    ModalScript script({[&](QWidget* modal) {
        auto* keypad = qobject_cast<KeypadDialog*>(modal);
        if (!keypad)
            return false;
        // The window state is read while the keypad dialog is up; its Close button then ends it.
        maximised = keypad->windowState().testFlag(Qt::WindowMaximized);
        keypad->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Close)->click();
        return true;
    }});
    button("pushButton")->click();
    QVERIFY(script.finished());
    QVERIFY(maximised);
}

QTEST_MAIN(TestToolsSubscreen)
#include "tst_toolssubscreen.moc"
