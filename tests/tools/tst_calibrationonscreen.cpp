#include "devicepaths.h"
#include "modalscript.h"
#include "pointercalibrationfilter.h"
#include "settingstestfixture.h"
#include "toolssubscreen.h"
#include "touchscreencalibrate.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

// The whole touch calibration on a virtual display of the panel's size, tapped
// with real pointer events from another X client (xdotool), as a person at a
// workstation's display would: the instructions' OK, the five crosses, and
// "Touch screen calibration is complete!".
class TestCalibrationOnScreen : public QObject
{
    Q_OBJECT
public:
    TestCalibrationOnScreen(bool haveTools, bool displayStarted)
        : m_haveTools(haveTools)
        , m_displayStarted(displayStarted)
    { }

private slots:
    void crossesTakeRealPointerTaps();

private:
    bool m_haveTools;
    bool m_displayStarted;
};

namespace {
// The calibration in force at start moves every pointer position 30 px right and 40 px down.
const QByteArray kOldFile = "65536 0 1966080 0 65536 2621440 65536 240 320 0\n";

// One tap of the pointer at a point of the display, through the X server.
bool tapAt(const QPoint& p)
{
    return QProcess::execute(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()), QStringLiteral("click"),
                   QStringLiteral("1")})
        == 0;
}

bool exposed(QWidget* widget)
{
    return widget->isVisible() && widget->windowHandle() && widget->windowHandle()->isExposed();
}

QPoint globalCentre(const QWidget* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

// What became of one box: whether the pointer was on OK itself, and whether OK took the tap.
struct BoxTap
{
    bool pointerOnOk = false;
    bool okClicked = false;
    QString text;
};

// Taps the pointer at `offset` from the box's OK.
ModalScript::Step tapOkInBox(const QString& title, const QPoint& offset, BoxTap* tap)
{
    return [=](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box || box->windowTitle() != title || !exposed(box))
            return false;
        tap->text = box->text();
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        QObject::connect(box, &QMessageBox::buttonClicked, box,
            [tap, ok](QAbstractButton* clicked) { tap->okClicked = clicked == ok; });
        const QPoint pointer = globalCentre(ok) + offset;
        tap->pointerOnOk = box->childAt(box->mapFromGlobal(pointer)) == ok;
        return tapAt(pointer);
    };
}

// A virtual display of its own, on a free display number the server picks.
class VirtualDisplay
{
public:
    bool start()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(fds[0]);
            const QByteArray fd = QByteArray::number(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.constData(), "-screen", "0", "240x320x24", "-nolisten", "tcp",
                static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        QByteArray number;
        char c = 0;
        while (m_pid > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (number.isEmpty())
            return false;
        qputenv("DISPLAY", ":" + number);
        return true;
    }
    ~VirtualDisplay()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

private:
    pid_t m_pid = -1;
};
} // namespace

void TestCalibrationOnScreen::crossesTakeRealPointerTaps()
{
    if (!m_haveTools)
        QSKIP("needs Xvfb and xdotool (scripts/install-deps.sh installs them)");
    QVERIFY2(m_displayStarted, "Xvfb did not start");
    SettingsTestFixture fixture;
    QDir().mkpath(DevicePaths::onDevice("/etc"));
    QFile file(DevicePaths::pointerCalibration());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kOldFile);
    file.close();
    // As at the program's start-up.
    PointerCalibrationFilter::Get();

    ToolsSubscreen tools(nullptr);
    tools.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tools));
    const QVector<QPoint> targets = TouchScreenCalibrate::targetPoints(QSize(240, 320));

    // Under the old calibration a tap lands 30 px right of and 40 px below the pointer.
    const QPoint underOld(-30, -40);
    BoxTap instructions;
    BoxTap done;
    QList<ModalScript::Step> steps {tapOkInBox("Instructions", underOld, &instructions)};
    for (const QPoint& target : targets) {
        steps << [target](QWidget* modal) {
            auto* calibration = qobject_cast<TouchScreenCalibrate*>(modal);
            return calibration && exposed(calibration) && tapAt(target);
        };
    }
    // The crosses were tapped where they are drawn: the new calibration is the identity, at once.
    steps << tapOkInBox("Done!", QPoint(0, 0), &done);
    ModalScript script(steps, 10000);

    tools.findChild<QPushButton*>("tsCalibrationButton")->click();
    QVERIFY(script.finished());
    // The old calibration, not the pointer's own position, took the instructions' OK.
    QVERIFY(instructions.okClicked);
    QVERIFY(!instructions.pointerOnOk);
    QVERIFY(done.okClicked);
    QVERIFY(done.pointerOnOk);
    QCOMPARE(done.text, QStringLiteral("<font color='#000000'>Touch screen calibration is complete!</font>"));
    QFile kept(DevicePaths::pointerCalibration());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("65536 0 0 0 65536 0 65536 240 320 0\n"));
}

int main(int argc, char* argv[])
{
    // The display must exist before the application object connects to it.
    VirtualDisplay display;
    const bool haveTools = !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
    const bool displayStarted = haveTools && display.start();
    qputenv("QT_QPA_PLATFORM", displayStarted ? "xcb" : "offscreen");
    QApplication app(argc, argv);
    TestCalibrationOnScreen test(haveTools, displayStarted);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_calibrationonscreen.moc"
