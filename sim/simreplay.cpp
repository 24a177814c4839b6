#include "simreplay.h"

#include "buspcapreader.h"
#include "vantorbusmsg.h"

#include <QFile>

namespace {
// Codes a node answers with the request's own code.
bool answersWithItsOwnCode(int command)
{
    switch (command) {
    case MsgSelectId:
    case MsgPing:
    case MsgSmb:
    case MsgSetBBMFlash:
    case MsgSetLEDFlash:
    case MsgRtcSetDateTime:
    case MsgRtcGetDateTime:
    case MsgSetEeprom:
        return true;
    default:
        return false;
    }
}

// Whether `answer` can be the answer to a request with code `request`.
bool answers(int answer, int request)
{
    if (answersWithItsOwnCode(answer))
        return request == answer || (answer == MsgSelectId && request == MsgStatusRequest);
    return answer % 2 == 1 && request == answer - 1;
}

bool fromTheProgram(const BusPcapRecord& record)
{
    if (record.origin == BusPcapOrigin::FromTouchScreen)
        return true;
    if (record.origin == BusPcapOrigin::ToTouchScreen)
        return false;
    // A tapped line says only who sent a frame by its source byte.
    return VantorBusMsg(record.bytes).GetSourceId() == NodeTouchScreen;
}

// An answer comes within this of its request; later it is the node's own.
constexpr qint64 kAnswerWindowUs = 1'000'000;
// Replayed requests come a little earlier or later than they did.
constexpr qint64 kTimingSlackUs = 200'000;
} // namespace

SimReplay::SimReplay(QObject* parent)
    : QObject(parent)
    , m_codec({NodeBatteryBoard, NodeKeypad, NodeMaster, NodeHead, NodeRadio})
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SimReplay::playDue);
}

bool SimReplay::load(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the capture %1: %2").arg(path, file.errorString());
        return false;
    }
    BusPcapReader reader;
    QList<BusPcapRecord> records;
    if (reader.open(&file)) {
        BusPcapRecord record;
        while (reader.next(&record)) {
            if (!record.bad)
                records.append(record);
        }
    }
    // A capture cut short by a pulled cable still plays up to the cut.
    if (!reader.error().isEmpty() && records.isEmpty()) {
        *error = QStringLiteral("%1: %2").arg(path, reader.error());
        return false;
    }
    split(records);
    if (m_scheduled.isEmpty() && m_answers.isEmpty()) {
        *error = QStringLiteral("%1 holds no frame of the instrument's nodes to the touch screen").arg(path);
        return false;
    }
    return true;
}

void SimReplay::split(const QList<BusPcapRecord>& records)
{
    qint64 start = -1;
    for (const BusPcapRecord& record : records) {
        if (fromTheProgram(record)) {
            start = record.microseconds;
            break;
        }
    }
    // The program's requests not answered yet, latest last.
    QList<QPair<const BusPcapRecord*, bool>> open;
    for (const BusPcapRecord& record : records) {
        const VantorBusMsg msg(record.bytes);
        if (fromTheProgram(record)) {
            open.append({&record, false});
            continue;
        }
        if (msg.GetDestId() != NodeTouchScreen || start < 0 || record.microseconds < start)
            continue;
        bool answered = false;
        for (int i = open.size() - 1; i >= 0 && !answered; --i) {
            const BusPcapRecord& request = *open[i].first;
            const VantorBusMsg asked(request.bytes);
            if (record.microseconds - request.microseconds > kAnswerWindowUs)
                break;
            if (open[i].second || asked.GetDestId() != msg.GetSourceId()
                || !answers(msg.GetMsgType(), asked.GetMsgType()))
                continue;
            open[i].second = true;
            answered = true;
            m_answers.append({asked.GetDestId(), asked.GetMsgType(), asked.GetSubType(), request.microseconds - start,
                record.microseconds - request.microseconds, record.bytes});
        }
        if (!answered)
            m_scheduled.append({record.microseconds - start, record.bytes});
    }
}

void SimReplay::receive(const QByteArray& bytes)
{
    for (const QByteArray& frame : m_codec.feed(bytes)) {
        emit frameReceived(frame);
        if (!m_clock.isValid()) {
            m_clock.start();
            emit noted(QStringLiteral("replay: the program's first frame; %1 frames to play at their time, %2 answers")
                           .arg(m_scheduled.size())
                           .arg(m_answers.size()));
            playDue();
        }
        onRequest(frame);
    }
}

void SimReplay::onRequest(const QByteArray& frame)
{
    const VantorBusMsg msg(frame);
    const qint64 now = nowUs();
    // The answer the instrument gave last up to this point of the run; before
    // the capture's first such request, its first answer.
    const Answer* chosen = nullptr;
    for (const Answer& answer : m_answers) {
        if (answer.node != msg.GetDestId() || answer.request != msg.GetMsgType() || answer.subType != msg.GetSubType())
            continue;
        if (chosen && answer.requestUs > now + kTimingSlackUs)
            break;
        chosen = &answer;
    }
    if (!chosen) {
        emit noted(QStringLiteral("replay: the capture has no answer to command %1 for node %2")
                       .arg(msg.GetMsgType())
                       .arg(msg.GetDestId()));
        return;
    }
    const QByteArray answer = chosen->frame;
    QTimer::singleShot(int(chosen->delayUs / 1000), this, [this, answer] { send(answer); });
}

void SimReplay::playDue()
{
    const qint64 now = nowUs();
    while (m_next < m_scheduled.size() && m_scheduled.at(m_next).atUs <= now)
        send(m_scheduled.at(m_next++).frame);
    if (m_next < m_scheduled.size())
        m_timer.start(int((m_scheduled.at(m_next).atUs - now + 999) / 1000));
    else
        emit noted(QStringLiteral("replay: every frame played"));
}

void SimReplay::send(const QByteArray& frame)
{
    emit frameSent(frame);
    emit transmitted(frame);
}

qint64 SimReplay::nowUs() const
{
    return m_clock.isValid() ? m_clock.nsecsElapsed() / 1000 : 0;
}
