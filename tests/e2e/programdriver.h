#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>

class QAbstractButton;

// The test's hands inside the offscreen program, which has no input: works
// through a list of steps, each taken once it can be, and reports on its
// standard error what the user would see (message boxes, which it then
// closes, the status bar's notices and detection icon, the update dialog's
// pages and progress, whether the measurement screen shows its readings as
// stale), one line
// each, starting with "e2e: ".
//
// Steps:
//   click:<name>   a visible, enabled button of that object name is clicked,
//                  once no page is sliding
//   press:<name>   the same for a button on a page not shown (its window shows)
//   ok             the OK button of the modal dialog is clicked
//   await:<path>   waits for that file under the device root (the test's go)
//   cardready      waits until the program takes the SD card as ready
//   cardgone       waits until it no longer does
//   stall:<ms>     the event loop stands still that long (a busy program)
class ProgramDriver : public QObject
{
    Q_OBJECT
public:
    explicit ProgramDriver(const QStringList& steps, QObject* parent = nullptr);

private:
    void tick();
    bool take(const QString& step);
    void report();
    static bool pageSliding();
    static QAbstractButton* button(const QString& name, bool visible);
    static void say(const QString& line);

    QStringList m_steps;
    QTimer m_timer;
    QHash<QString, QString> m_shown;
};
