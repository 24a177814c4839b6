#pragma once

#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

// Plays the user's part in a chain of modal dialogs: each step waits for the
// modal widget it expects and acts on it. A step that does not come within
// `patienceMs` closes whatever is open, so that a broken chain fails instead
// of hanging.
class ModalScript : public QObject
{
public:
    using Step = std::function<bool(QWidget*)>;

    explicit ModalScript(QList<Step> steps, int patienceMs = 3000);
    bool finished() const { return m_steps.isEmpty(); }

private:
    void poll();

    QList<Step> m_steps;
    QTimer m_timer;
    int m_ticks = 0;
    int m_patienceTicks;
};
