#pragma once

#include "vantorbusmsg.h"

#include <QObject>
#include <QTimer>

// A request sent again while its answer is missing: on the instrument's line
// a request or its answer can be lost. Sent again every 1.5 s, as the clock
// and settings requests are, at most `attempts` times in all; one interval
// after the last it gives up.
class RetriedRequest : public QObject
{
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 1500;

    RetriedRequest(int attempts, QObject* parent);

    // Sends `request` now; a request still waiting is replaced by it.
    void send(const VantorBusMsg& request);
    // The answer came: nothing more is sent.
    void answered();
    bool isWaiting() const { return m_timer.isActive(); }

signals:
    void gaveUp();

private:
    void sendAgain();
    void transmit();

    const int m_attempts;
    int m_sent = 0;
    VantorBusMsg m_request;
    QTimer m_timer;
};
