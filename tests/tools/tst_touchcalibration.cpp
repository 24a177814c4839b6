#include "devicepaths.h"
#include "modalscript.h"
#include "pointercalibration.h"
#include "pointercalibrationfilter.h"
#include "settingstestfixture.h"
#include "toolssubscreen.h"
#include "touchscreencalibrate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <functional>
#include <numeric>

using Coefficients = PointerCalibration::Coefficients;

// The touch calibration as the panel drives it: raw touches go in where the
// panel's driver hands them to Qt (the platform's touch input, which Qt turns
// into pointer events for the widgets), starting from a calibration that is
// not the identity. The functions run in order, one calibration after the other.
class TestTouchCalibration : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void noTapForThirtySecondsKeepsCalibration();
    void refusedFitKeepsCalibrationInForceAndOnDisk();
    void calibrationFromRawTouchesActsAtOnce();

private:
    using PanelMap = std::function<QPoint(const QPoint&)>;

    void touch(QWindow* window, const QPoint& rawScreenPoint);
    void touchModal(const QPoint& rawScreenPoint);
    ModalScript::Step okInBoxThroughPanel(const QString& title, const PanelMap& rawOf, QString* text = nullptr);
    void tapButtonsThroughPanel(const PanelMap& rawOf);
    static QByteArray calibrationFile();

    SettingsTestFixture m_fixture;
    QTouchDevice* m_panel = nullptr;
    std::unique_ptr<ToolsSubscreen> m_tools;
};

namespace {
// The calibration in force at start: it moves every raw position 60 px right and 45 px down.
const Coefficients kOld {65536, 0, 60 * 65536, 0, 65536, 45 * 65536, 65536};
const QByteArray kOldFile = "65536 0 3932160 0 65536 2949120 65536 800 600 0\n";

QPoint rawUnderOld(const QPoint& screenPoint)
{
    return screenPoint - QPoint(60, 45);
}

// The panel's true behaviour for the new calibration: where it reports a touch on screen point s.
QPoint rawOfPanel(const QPoint& s)
{
    return QPoint(s.x() * 9 / 10 + 20, s.y() * 11 / 10 - 15);
}

// The true raw -> screen map of that panel: x = (raw.x - 20) * 10/9, y = (raw.y + 15) * 10/11.
Coefficients trueMap()
{
    const auto scaled = [](double v) { return qint64(std::llround(v * 65536)); };
    return {scaled(10.0 / 9), 0, scaled(-200.0 / 9), 0, scaled(10.0 / 11), scaled(150.0 / 11), 65536};
}

QPoint globalCentre(const QWidget* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}
} // namespace

void TestTouchCalibration::initTestCase()
{
    // The calibration targets below assume the offscreen platform's screen.
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 800, 600));
    QDir().mkpath(DevicePaths::onDevice("/etc"));
    QFile file(DevicePaths::pointerCalibration());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kOldFile);
    file.close();
    // As at the program's start-up: the file's calibration is in force.
    QCOMPARE(PointerCalibrationFilter::Get()->coefficients(), kOld);
    m_panel = QTest::createTouchDevice(QTouchDevice::TouchScreen);
    m_tools = std::make_unique<ToolsSubscreen>(nullptr);
    m_tools->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_tools.get()));
}

QByteArray TestTouchCalibration::calibrationFile()
{
    QFile file(DevicePaths::pointerCalibration());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One tap of a finger, reported by the panel at `rawScreenPoint`, to the window the platform puts it in.
void TestTouchCalibration::touch(QWindow* window, const QPoint& rawScreenPoint)
{
    const QPoint inWindow = window->mapFromGlobal(rawScreenPoint);
    QTest::touchEvent(window, m_panel).press(0, inWindow, window);
    QTest::touchEvent(window, m_panel).release(0, inWindow, window);
}

// Every dialog here covers the screen: the platform hands the touch to the modal one on top.
void TestTouchCalibration::touchModal(const QPoint& rawScreenPoint)
{
    touch(QApplication::activeModalWidget()->windowHandle(), rawScreenPoint);
}

// Touches the box's OK where the panel reports it; done only when OK itself took the tap.
ModalScript::Step TestTouchCalibration::okInBoxThroughPanel(const QString& title, const PanelMap& rawOf, QString* text)
{
    return [=](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box || box->windowTitle() != title)
            return false;
        if (text)
            *text = box->text();
        touchModal(rawOf(globalCentre(box->button(QMessageBox::Ok))));
        return box->clickedButton() == box->button(QMessageBox::Ok);
    };
}

// A screen of 50 x 50 buttons: a touch the panel reports at rawOf(centre)
// must press the button whose centre that is, and no other. Only buttons
// whose raw point lies on another button (and on the screen) are touched.
void TestTouchCalibration::tapButtonsThroughPanel(const PanelMap& rawOf)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget board;
    auto* grid = new QGridLayout(&board);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    QVector<QPushButton*> buttons;
    QVector<int> clicks;
    for (int row = 0; row < screen.height() / 50; ++row) {
        for (int column = 0; column < screen.width() / 50; ++column) {
            auto* button = new QPushButton;
            button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
            grid->addWidget(button, row, column);
            const int index = buttons.size();
            connect(button, &QPushButton::clicked, this, [&clicks, index] { ++clicks[index]; });
            buttons << button;
            clicks << 0;
        }
    }
    board.setGeometry(screen);
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));

    int touched = 0;
    for (int i = 0; i < buttons.size() && touched < 8; i += 7) {
        const QPoint raw = rawOf(globalCentre(buttons[i]));
        if (!screen.contains(raw) || board.childAt(board.mapFromGlobal(raw)) == buttons[i])
            continue;
        touch(board.windowHandle(), raw);
        QCOMPARE(clicks[i], 1);
        ++touched;
    }
    QVERIFY(touched >= 3);
    QCOMPARE(std::accumulate(clicks.cbegin(), clicks.cend(), 0), touched);
}

void TestTouchCalibration::noTapForThirtySecondsKeepsCalibration()
{
    bool crossesShown = false;
    ModalScript script({okInBoxThroughPanel("Instructions", rawUnderOld),
                           [&](QWidget* modal) {
                               crossesShown = qobject_cast<TouchScreenCalibrate*>(modal) != nullptr;
                               return crossesShown;
                           },
                           okInBoxThroughPanel("Calibration cancelled", rawUnderOld)},
        40000);
    QElapsedTimer clock;
    clock.start();
    m_tools->findChild<QPushButton*>("tsCalibrationButton")->click();
    QVERIFY(script.finished());
    QVERIFY(crossesShown);
    QVERIFY(clock.elapsed() >= 30000);
    QCOMPARE(calibrationFile(), kOldFile);
    QCOMPARE(PointerCalibrationFilter::Get()->coefficients(), kOld);
    tapButtonsThroughPanel(rawUnderOld);
}

// Five taps on one spot: no fit. The old calibration presses the "Calibration
// failed" box's OK and every button afterwards.
void TestTouchCalibration::refusedFitKeepsCalibrationInForceAndOnDisk()
{
    ModalScript script({okInBoxThroughPanel("Instructions", rawUnderOld),
        [&](QWidget* modal) {
            if (!qobject_cast<TouchScreenCalibrate*>(modal))
                return false;
            for (int i = 0; i < PointerCalibration::LocationCount; ++i)
                touchModal(QPoint(300, 300));
            return true;
        },
        okInBoxThroughPanel("Calibration failed", rawUnderOld)});
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("do not span an area"));
    m_tools->findChild<QPushButton*>("tsCalibrationButton")->click();
    QVERIFY(script.finished());
    QCOMPARE(calibrationFile(), kOldFile);
    QCOMPARE(PointerCalibrationFilter::Get()->coefficients(), kOld);
    tapButtonsThroughPanel(rawUnderOld);
}

// The crosses take the panel's raw positions (not the old calibration's); the
// kept map is the panel's true one and acts on the very next touch: the
// "Done!" box's OK, then every button.
void TestTouchCalibration::calibrationFromRawTouchesActsAtOnce()
{
    const QVector<QPoint> targets = TouchScreenCalibrate::targetPoints(QSize(800, 600));
    QString doneText;
    ModalScript script({okInBoxThroughPanel("Instructions", rawUnderOld),
        [&](QWidget* modal) {
            if (!qobject_cast<TouchScreenCalibrate*>(modal))
                return false;
            for (const QPoint& target : targets)
                touchModal(rawOfPanel(target));
            return true;
        },
        okInBoxThroughPanel("Done!", rawOfPanel, &doneText)});
    m_tools->findChild<QPushButton*>("tsCalibrationButton")->click();
    QVERIFY(script.finished());
    QCOMPARE(doneText, QStringLiteral("<font color='#000000'>Touch screen calibration is complete!</font>"));

    const Coefficients kept = PointerCalibrationFilter::Get()->coefficients();
    const Coefficients expected = trueMap();
    for (int i = 0; i < 7; ++i)
        QVERIFY2(qAbs(kept[i] - expected[i]) <= 2,
            qPrintable(QString("a%1: %2, not %3").arg(i).arg(kept[i]).arg(expected[i])));
    QCOMPARE(calibrationFile(), PointerCalibration::fileText(kept, QSize(800, 600)).toLatin1());
    tapButtonsThroughPanel(rawOfPanel);
}

QTEST_MAIN(TestTouchCalibration)
#include "tst_touchcalibration.moc"
