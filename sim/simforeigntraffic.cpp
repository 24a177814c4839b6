#include "simforeigntraffic.h"

#include "simframecodec.h"
#include "vantorbusmsg.h"
#include "vantorbusmsgtype.h"

#include <iterator>

namespace {
constexpr int kTickMs = 5;
// After a stall of the event loop the line is not owed more than this.
constexpr double kMostOwedSeconds = 0.1;
constexpr int kLongestPayload = 64;
const quint8 kOtherNodes[] = {NodeBatteryBoard, NodeKeypad, NodeMaster, NodeHead, NodeRadio};
} // namespace

SimForeignTraffic::SimForeignTraffic(quint32 seed, QObject* parent)
    : QObject(parent)
    , m_random(seed)
{
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &SimForeignTraffic::tick);
}

void SimForeignTraffic::setRate(double share, int bytesPerSecond)
{
    m_share = qBound(0.0, share, 1.0);
    m_bytesPerSecond = bytesPerSecond;
    m_owed = 0;
    if (m_share <= 0 || bytesPerSecond <= 0) {
        m_timer.stop();
        return;
    }
    if (m_next.isEmpty())
        m_next = makeFrame();
    m_clock.start();
    m_timer.start();
}

void SimForeignTraffic::tick()
{
    const double seconds = static_cast<double>(m_clock.nsecsElapsed()) / 1e9;
    m_clock.start();
    const double perSecond = m_share * m_bytesPerSecond;
    m_owed = qMin(m_owed + seconds * perSecond, kMostOwedSeconds * perSecond);
    while (m_owed >= m_next.size()) {
        m_owed -= m_next.size();
        ++m_framesSent;
        emit framed(m_next);
        m_next = makeFrame();
    }
}

// A frame from one node to another, never to or from the touch screen, with
// any command and a payload of any bytes: the touch screen must not care.
QByteArray SimForeignTraffic::makeFrame()
{
    std::uniform_int_distribution<int> node(0, int(std::size(kOtherNodes)) - 1);
    const int from = node(m_random);
    int to = node(m_random);
    if (to == from)
        to = (to + 1) % int(std::size(kOtherNodes));
    std::uniform_int_distribution<int> byte(0, 255);
    QByteArray payload(std::uniform_int_distribution<int>(0, kLongestPayload)(m_random), '\0');
    for (char& b : payload)
        b = static_cast<char>(byte(m_random));
    const VantorBusMsg msg(static_cast<VantorBusMsgType>(byte(m_random)), static_cast<char>(kOtherNodes[to]),
        static_cast<char>(byte(m_random)), payload);
    return SimFrameCodec::encode(msg, kOtherNodes[from]);
}
