/*
 * Sends a bus request and resends it each interval until answered() stops the timer; after
 * m_attempts sends, the next tick emits gaveUp.
 */
#include "retriedrequest.h"

#include "vantorbus.h"

RetriedRequest::RetriedRequest(int attempts, QObject* parent)
    : QObject(parent)
    , m_attempts(attempts)
{
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &RetriedRequest::sendAgain);
}

void RetriedRequest::send(const VantorBusMsg& request)
{
    m_request = request;
    m_sent = 0;
    transmit();
    m_timer.start();
}

void RetriedRequest::answered()
{
    m_timer.stop();
}

void RetriedRequest::sendAgain()
{
    // E.g. with 3 attempts: the first send, two resends, then the third tick gives up.
    if (m_sent < m_attempts) {
        transmit();
        return;
    }
    m_timer.stop();
    emit gaveUp();
}

void RetriedRequest::transmit()
{
    ++m_sent;
    VantorBus::Get()->sendMsg(m_request);
}
