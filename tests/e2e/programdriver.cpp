/*
 * Acts inside the offscreen program, where no user can press anything. A 20 ms timer drives
 * everything: each tick first reports what is on screen, then tries the first pending step. A step
 * that cannot be taken yet stays first and is tried again next tick, so steps run strictly in
 * order. Every line goes to standard error with an "e2e: " prefix, where InstrumentRun reads it.
 * m_shown keeps the last line said per widget name, so a state is announced only when it changes.
 */
#include "programdriver.h"

#include "devicepaths.h"
#include "sdcardmonitor.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QThread>

#include <cstdio>

namespace {
// The shortest gap between two steps and between two reports.
constexpr int kTickMs = 20;

QString oneLine(QString text)
{
    // Newlines become spaces, so a multi-line text stays one reported line.
    return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
}
} // namespace

ProgramDriver::ProgramDriver(const QStringList& steps, QObject* parent)
    : QObject(parent)
    , m_steps(steps)
{
    connect(&m_timer, &QTimer::timeout, this, &ProgramDriver::tick);
    // The timer keeps running after the last step, so reporting goes on.
    m_timer.start(kTickMs);
}

void ProgramDriver::tick()
{
    report();
    if (m_steps.isEmpty())
        return;
    // Only a taken step is removed; false means try again next tick.
    if (take(m_steps.first()))
        m_steps.removeFirst();
}

bool ProgramDriver::take(const QString& step)
{
    const QString kind = step.section(QLatin1Char(':'), 0, 0);
    // Everything after the first colon, so "await:/a:b" gives "/a:b"; a step without a colon gets
    // an empty argument.
    const QString argument = step.section(QLatin1Char(':'), 1);
    if (kind == QLatin1String("await")) {
        if (!QFileInfo::exists(DevicePaths::onDevice(argument)))
            return false;
        say(QStringLiteral("done ") + step);
        return true;
    }
    if (kind == QLatin1String("stall")) {
        say(QStringLiteral("stalling ") + argument);
        // Sleeps on the GUI thread, blocking the event loop and this timer; a non-numeric argument
        // gives 0 ms.
        QThread::msleep(argument.toULong());
        say(QStringLiteral("done ") + step);
        return true;
    }
    if (kind == QLatin1String("cardready") || kind == QLatin1String("cardgone")) {
        // cardready waits for true, cardgone for false.
        if (SdCardMonitor::Get()->IsCardReady() != (kind == QLatin1String("cardready")))
            return false;
        say(QStringLiteral("done ") + step);
        return true;
    }
    QAbstractButton* target = nullptr;
    if (kind == QLatin1String("ok")) {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        auto* box = dialog ? dialog->findChild<QDialogButtonBox*>() : nullptr;
        // Only a modal QDialog holding a button box with an OK button gives a target; otherwise
        // the step waits.
        target = box ? box->button(QDialogButtonBox::Ok) : nullptr;
    } else if (kind == QLatin1String("click") || kind == QLatin1String("press")) {
        target = button(argument, kind == QLatin1String("click"));
    } else {
        say(QStringLiteral("unknown step ") + step);
        // Dropped after being reported, so it never blocks the steps behind it.
        return true;
    }
    // A missing or disabled button, or a running animation, keeps the step waiting.
    if (!target || !target->isEnabled() || pageSliding())
        return false;
    // Clicked from the event loop: a modal dialog it opens runs its own loop,
    // in which this timer, still in its handler, would never fire again.
    QMetaObject::invokeMethod(
        target,
        [target, step] {
            // "done" is said before the click, so it comes before anything the click reports.
            say(QStringLiteral("done ") + step);
            target->click();
        },
        Qt::QueuedConnection);
    // Queued, not yet clicked.
    return true;
}

// A person taps once the page has come to rest.
bool ProgramDriver::pageSliding()
{
    // Any running animation in any top-level window counts.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        for (const QAbstractAnimation* animation : window->findChildren<QAbstractAnimation*>()) {
            if (animation->state() == QAbstractAnimation::Running)
                return true;
        }
    }
    return false;
}

QAbstractButton* ProgramDriver::button(const QString& name, bool visible)
{
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* candidate = qobject_cast<QAbstractButton*>(widget);
        // The first match wins; press passes visible false, which also finds buttons on hidden
        // pages as long as their window shows.
        if (candidate && candidate->objectName() == name && candidate->window()->isVisible()
            && (!visible || candidate->isVisible()))
            return candidate;
    }
    return nullptr;
}

void ProgramDriver::report()
{
    bool staleShown = false;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (!widget->isVisible())
            continue;
        if (widget->objectName() == QLatin1String("staleReadingsNotice"))
            staleShown = true;
        if (auto* box = qobject_cast<QMessageBox*>(widget)) {
            say(QStringLiteral("message box \"%1\": %2").arg(box->windowTitle(), oneLine(box->text())));
            // Closed as soon as it is reported, so a box never blocks the program and is said
            // once.
            box->done(QMessageBox::Ok);
            continue;
        }
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget);
            label && label->objectName() == QLatin1String("saveCompleteLabel"))
            text = QStringLiteral("notice ") + label->text();
        else if (auto* label = qobject_cast<QLabel*>(widget);
                 label && label->objectName() == QLatin1String("statusLabel"))
            text = !label->pixmap(Qt::ReturnByValue).isNull() ? QStringLiteral("detection icon shown")
                                                              : QStringLiteral("detection icon none");
        else if (auto* page = qobject_cast<QTextBrowser*>(widget);
                 page && page->objectName() == QLatin1String("textBrowser"))
            text = QStringLiteral("update page ") + oneLine(page->toPlainText());
        else if (auto* bar = qobject_cast<QProgressBar*>(widget);
                 bar && bar->objectName() == QLatin1String("progressBar"))
            text = QStringLiteral("update progress %1").arg(bar->value());
        else
            continue;
        // Keyed by object name, so widgets sharing a name share one entry.
        if (m_shown.value(widget->objectName()) != text) {
            m_shown.insert(widget->objectName(), text);
            say(text);
        }
    }
    const QString readings = staleShown ? QStringLiteral("readings stale") : QStringLiteral("readings live");
    // On the first tick nothing is stored yet, so "readings live" or "readings stale" is said at
    // once.
    if (m_shown.value(QStringLiteral("readings")) != readings) {
        m_shown.insert(QStringLiteral("readings"), readings);
        say(readings);
    }
}

void ProgramDriver::say(const QString& line)
{
    std::fprintf(stderr, "e2e: %s\n", qPrintable(line));
    // Flushed so the test sees the line while the program keeps running.
    std::fflush(stderr);
}
