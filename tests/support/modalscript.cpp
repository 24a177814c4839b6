/*
 * Polls every 20 ms for the active modal widget and hands it to the first remaining step. A step
 * that returns true is removed, and the wait counter restarts.
 */
#include "modalscript.h"

#include <QApplication>
#include <QDialog>

namespace {
constexpr int kPollMs = 20;
} // namespace

ModalScript::ModalScript(QList<Step> steps, int patienceMs)
    : m_steps(std::move(steps))
    , m_patienceTicks(patienceMs / kPollMs)
{
    connect(&m_timer, &QTimer::timeout, this, &ModalScript::poll);
    m_timer.start(kPollMs);
}

void ModalScript::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    // Polls with no modal widget open do not count towards the patience.
    if (!modal)
        return;
    if (!m_steps.isEmpty() && m_steps.first()(modal)) {
        m_steps.removeFirst();
        m_ticks = 0;
    } else if (++m_ticks > m_patienceTicks) {
        // Only a QDialog can be rejected, so any other modal widget is left open.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    }
}
