#pragma once

#include "vantorbusmsg.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

// Keeps the system clock in step with the battery board's real-time clock,
// which runs while the controller is off, and sets both when the user sets
// the date and time.
class TimeService : public QObject
{
    Q_OBJECT
public:
    static TimeService* Get();

    // Differences up to this are left alone: not worth a jump of the clock.
    static constexpr qint64 kToleranceSecs = 50;
    static bool differsNoticeably(const QDateTime& systemTime, const QDateTime& rtcTime);

    bool DidRtcLoseOscillator() const { return m_oscillatorLost; }
    void SetDateTime(const QDateTime& dateTime);
    void SetLocalSystemTime(const QDateTime& dateTime);
    void SetLocalTimeIfNeeded(const QDateTime& dateTime);

signals:
    void RtcLostOscillator();
    void TimeChanged();

public slots:
    void ReceiveBusMsg(const VantorBusMsg& msg);
    void InitialSyncRetry();

private:
    TimeService();
    void requestRtcTime();
    void processRtcReading(const VantorBusMsg& msg);

    bool m_initialSyncDone = false;
    bool m_oscillatorLost = false;
    QTimer m_retryTimer;
};
