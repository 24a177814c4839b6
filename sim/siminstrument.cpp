#include "siminstrument.h"

#include "simbatteryboard.h"
#include "simconfig.h"
#include "simflashnode.h"
#include "simmaster.h"
#include "simradio.h"
#include "vantorbusmsgtype.h"

namespace {
// Far longer than the gaps inside one frame on a loaded workstation.
constexpr int kPartialFrameTimeoutMs = 100;

QSet<quint8> playedIds()
{
    return {NodeBatteryBoard, NodeKeypad, NodeMaster, NodeHead, NodeRadio};
}

QByteArray corruptBytes(SimInstrument::Corruption corruption, const QByteArray& goodFrame)
{
    QByteArray bytes = goodFrame;
    switch (corruption) {
    case SimInstrument::BadChecksum:
        bytes[bytes.size() - 1] = static_cast<char>(bytes.at(bytes.size() - 1) ^ 0x5A);
        break;
    case SimInstrument::Garbage:
        bytes.clear();
        for (int i = 0; i < 24; ++i)
            bytes.append(static_cast<char>(i * 37 + 11));
        break;
    case SimInstrument::OverLength:
        // A length field of 300, above what any frame may carry.
        bytes[6] = static_cast<char>(300 & 0xFF);
        bytes[7] = static_cast<char>(300 >> 8);
        break;
    case SimInstrument::Truncated:
        bytes.truncate(6);
        break;
    }
    return bytes;
}
} // namespace

SimInstrument::SimInstrument(const SimConfig& config, QObject* parent)
    : QObject(parent)
    , m_codec(playedIds())
    , m_master(new SimMaster(config, this))
    , m_radio(new SimRadio(*m_master, config, this))
    , m_batteryBoard(new SimBatteryBoard(this))
    , m_head(new SimFlashNode(
          NodeHead, SimNode::statusText(QStringLiteral("HCC 2.0.3"), config.headTypeCode), config, this))
    , m_keypad(new SimFlashNode(
          NodeKeypad, SimNode::statusText(QStringLiteral("KEY 1.4.0"), config.keypadTypeCode), config, this))
    , m_shaper(config.seed)
    , m_foreign(config.seed, this)
    , m_rebootMs(config.rebootMs)
    , m_noiseRandom(config.seed)
    , m_lineFaults(config.seed)
{
    for (SimNode* node : QList<SimNode*> {m_master, m_radio, m_batteryBoard, m_head, m_keypad})
        attach(node);
    connect(m_radio, &SimRadio::autoScanProgress, m_master, &SimMaster::onAutoScanProgress);
    m_partialFrameTimer.setSingleShot(true);
    m_partialFrameTimer.setInterval(kPartialFrameTimeoutMs);
    connect(&m_partialFrameTimer, &QTimer::timeout, this, &SimInstrument::dropPartialFrame);
    connect(&m_foreign, &SimForeignTraffic::framed, this,
        [this](const QByteArray& frame) { emit transmitted(throughNoise(frame)); });
}

void SimInstrument::attach(SimNode* node)
{
    m_nodes.insert(node->id(), node);
    connect(node, &SimNode::sent, this, [this, node](const VantorBusMsg& msg) { transmit(node->id(), msg); });
}

void SimInstrument::start()
{
    m_radio->start();
    m_batteryBoard->start();
}

void SimInstrument::setSilenced(quint8 nodeId, bool silenced)
{
    if (silenced)
        m_silenced.insert(nodeId);
    else
        m_silenced.remove(nodeId);
}

void SimInstrument::reboot(quint8 nodeId)
{
    m_nodes.value(nodeId)->reboot(m_rebootMs);
    emit noted(QStringLiteral("node %1 reboots for %2 ms").arg(nodeId).arg(m_rebootMs));
}

void SimInstrument::setForeignTraffic(double share, int bytesPerSecond)
{
    m_foreign.setRate(share, bytesPerSecond);
    emit noted(QStringLiteral("foreign frames take %1 of the line").arg(m_foreign.share()));
}

void SimInstrument::setTouchScreenSending(bool allowed)
{
    transmit(NodeMaster, VantorBusMsg(MsgBusTransmitControl, static_cast<char>(NodeTouchScreen), allowed ? 0 : 1, {}));
}

void SimInstrument::sendCorrupt(Corruption corruption)
{
    const VantorBusMsg report(MsgGetTxPowerModeResp, static_cast<char>(NodeTouchScreen), 0, QByteArray(1, '\1'));
    const QByteArray bytes = corruptBytes(corruption, SimFrameCodec::encode(report, NodeMaster));
    emit noted(QStringLiteral("corrupt bytes sent: ") + QString::fromLatin1(bytes.toHex(' ')));
    emit transmitted(throughNoise(bytes));
}

void SimInstrument::setNoise(double percent)
{
    m_noisePercent = qBound(0.0, percent, 100.0);
    m_bytesDamaged = 0;
    m_bytesThroughNoise = 0;
    emit noted(QStringLiteral("line noise %1%").arg(m_noisePercent));
}

// A chunk of n bytes has one bit of one byte flipped with the chance n times
// the share, so that the share of damaged bytes is the one asked for (for
// chunks up to 100 / percent bytes). Never a second byte of the same chunk:
// two flips can cancel in the bus's additive checksum, and the line is meant
// to test what the receivers make of frames they can tell are broken. The
// line's own faults, which know no such rule, come first.
QByteArray SimInstrument::throughNoise(QByteArray bytes)
{
    bytes = m_lineFaults.apply(bytes);
    if (m_noisePercent <= 0 || bytes.isEmpty())
        return bytes;
    m_bytesThroughNoise += bytes.size();
    std::uniform_real_distribution<double> chance(0.0, 100.0);
    if (chance(m_noiseRandom) >= m_noisePercent * bytes.size())
        return bytes;
    const int index = std::uniform_int_distribution<int>(0, bytes.size() - 1)(m_noiseRandom);
    const int bit = std::uniform_int_distribution<int>(0, 7)(m_noiseRandom);
    bytes[index] = static_cast<char>(bytes.at(index) ^ (1 << bit));
    ++m_bytesDamaged;
    return bytes;
}

void SimInstrument::receive(const QByteArray& bytes)
{
    route(m_codec.feed(throughNoise(bytes)));
    // A frame the line left unfinished would otherwise hold back every frame
    // behind it until enough bytes came to fill its (broken) length.
    if (m_codec.holdsPartialFrame())
        m_partialFrameTimer.start();
    else
        m_partialFrameTimer.stop();
}

void SimInstrument::dropPartialFrame()
{
    route(m_codec.dropPartialFrame());
    if (m_codec.holdsPartialFrame())
        m_partialFrameTimer.start();
}

void SimInstrument::route(const QList<QByteArray>& frames)
{
    if (m_codec.discarded() != m_discardedReported) {
        emit noted(QStringLiteral("%1 received bytes skipped (no frame for us)")
                       .arg(m_codec.discarded() - m_discardedReported));
        m_discardedReported = m_codec.discarded();
    }
    for (const QByteArray& frame : frames) {
        emit frameReceived(frame);
        const VantorBusMsg request(frame);
        if (!isSilenced(request.GetDestId()))
            m_nodes.value(request.GetDestId())->receive(request);
    }
}

void SimInstrument::transmit(quint8 sourceId, const VantorBusMsg& msg)
{
    if (isSilenced(sourceId))
        return;
    const QByteArray frame = SimFrameCodec::encode(msg, sourceId);
    const SimAnswerShaper::Shape shape = m_shaper.shapeOf(sourceId, msg.GetMsgType());
    if (shape.copies == 0) {
        emit noted(QStringLiteral("dropped: ") + QString::fromLatin1(frame.left(8).toHex(' ')));
        return;
    }
    if (shape.delayMs > 0)
        QTimer::singleShot(shape.delayMs, this, [this, frame, shape] { putOnLine(frame, shape.copies); });
    else
        putOnLine(frame, shape.copies);
}

void SimInstrument::putOnLine(const QByteArray& frame, int copies)
{
    for (int i = 0; i < copies; ++i) {
        emit frameSent(frame);
        const QByteArray onLine = throughNoise(frame);
        if (onLine != frame && SimFrameCodec({NodeTouchScreen}).feed(onLine) == QList<QByteArray> {onLine})
            ++m_framesDamagedUnseen;
        emit transmitted(onLine);
    }
}
