/*
 * Lets the state machine leave a setup page only for a sub-screen id that is already in the shared
 * map.
 */
#include "subscreentransition.h"

#include <QStateMachine>

bool SubScreenTransition::eventTest(QEvent* event)
{
    if (!QSignalTransition::eventTest(event))
        return false;
    const auto* signal = static_cast<QStateMachine::SignalEvent*>(event);
    // A signal with no arguments, or an id the map lacks, is refused. The map is held by
    // reference, so ids added later count.
    return !signal->arguments().isEmpty()
        && m_subScreens.contains(signal->arguments().constFirst().value<SetupSubScreenT>());
}
