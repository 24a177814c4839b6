#include "timeservice.h"

#include "devicepaths.h"
#include "rtcgetdatetimemsg.h"
#include "rtcsetdatetimemsg.h"
#include "vantorbus.h"

#include <QDebug>
#include <QProcess>

namespace {
constexpr int kRetryIntervalMs = 1500;

TimeService* m_pTimeService = nullptr;
} // namespace

TimeService* TimeService::Get()
{
    if (!m_pTimeService)
        m_pTimeService = new TimeService;
    return m_pTimeService;
}

TimeService::TimeService()
    : QObject(nullptr)
{
    connect(VantorBus::Get(), &VantorBus::newMsg, this, &TimeService::ReceiveBusMsg);
    m_retryTimer.setSingleShot(true);
    m_retryTimer.setInterval(kRetryIntervalMs);
    connect(&m_retryTimer, &QTimer::timeout, this, &TimeService::InitialSyncRetry);
    requestRtcTime();
}

bool TimeService::differsNoticeably(const QDateTime& systemTime, const QDateTime& rtcTime)
{
    return qAbs(systemTime.secsTo(rtcTime)) > kToleranceSecs;
}

void TimeService::requestRtcTime()
{
    VantorBus::Get()->sendMsg(RtcGetDateTimeMsg());
    m_retryTimer.start();
}

// Until the battery board answers once, the clock reading is asked for again and again.
void TimeService::InitialSyncRetry()
{
    if (m_initialSyncDone)
        return;
    qDebug() << "Hit TimeService::InitialTimeRetry()!";
    requestRtcTime();
}

void TimeService::ReceiveBusMsg(const VantorBusMsg& msg)
{
    if (msg.GetMsgType() == MsgRtcGetDateTime)
        processRtcReading(msg);
    else if (msg.GetMsgType() == MsgRtcSetDateTime)
        SetLocalTimeIfNeeded(RtcSetDateTimeMsg(msg).GetDateTime());
}

void TimeService::processRtcReading(const VantorBusMsg& msg)
{
    const RtcGetDateTimeMsg reading(msg);
    if (!m_oscillatorLost && reading.DidOscillatorStop()) {
        m_oscillatorLost = true;
        emit RtcLostOscillator();
    }
    const QDateTime dateTime = reading.GetDateTime();
    // Only a reading that is a date and time counts as the synchronisation:
    // after any other the clock is asked again.
    if (!dateTime.isValid()) {
        qDebug() << "RTC reading holds no valid date and time:" << msg.GetPayload().toHex();
        return;
    }
    SetLocalTimeIfNeeded(dateTime);
    m_initialSyncDone = true;
}

void TimeService::SetDateTime(const QDateTime& dateTime)
{
    SetLocalSystemTime(dateTime);
    VantorBus::Get()->sendMsg(RtcSetDateTimeMsg(dateTime, NodeBatteryBoard));
}

void TimeService::SetLocalTimeIfNeeded(const QDateTime& dateTime)
{
    if (differsNoticeably(QDateTime::currentDateTime(), dateTime))
        SetLocalSystemTime(dateTime);
}

// The platform's date program sets the clock; we neither wait for it nor
// look at its result, so listeners may still read the old time at once.
void TimeService::SetLocalSystemTime(const QDateTime& dateTime)
{
    qDebug() << "Set System date and time to: " << dateTime;
    QProcess::startDetached(DevicePaths::dateProgram(), {dateTime.toString(QStringLiteral("yyyy.MM.dd-hh:mm:ss"))});
    emit TimeChanged();
}
