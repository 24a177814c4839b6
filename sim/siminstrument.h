#pragma once

#include "simanswershaper.h"
#include "simforeigntraffic.h"
#include "simframecodec.h"
#include "simlinefaults.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <random>

class SimBatteryBoard;
class SimFlashNode;
class SimMaster;
class SimNode;
class SimRadio;
class VantorBusMsg;
struct SimConfig;

// The five processors on the far end of the touch screen's bus: routes each
// received frame to the node it is addressed to and puts the nodes' frames on
// the line, with the faults a test may ask for (silent nodes, broken bytes,
// late, lost and doubled answers, foreign frames).
class SimInstrument : public QObject
{
    Q_OBJECT
public:
    enum Corruption { BadChecksum, Garbage, OverLength, Truncated };

    explicit SimInstrument(const SimConfig& config, QObject* parent = nullptr);

    SimMaster* master() const { return m_master; }
    SimRadio* radio() const { return m_radio; }
    SimBatteryBoard* batteryBoard() const { return m_batteryBoard; }
    SimFlashNode* head() const { return m_head; }
    SimFlashNode* keypad() const { return m_keypad; }
    QList<quint8> nodeIds() const { return m_nodes.keys(); }

    // Starts the result stream and the battery's charge changes.
    void start();

    // A silent node takes no requests and sends nothing, as if switched off.
    void setSilenced(quint8 nodeId, bool silenced);
    bool isSilenced(quint8 nodeId) const { return m_silenced.contains(nodeId); }
    // The master tells the touch screen to stop or resume sending (command 153).
    void setTouchScreenSending(bool allowed);
    void sendCorrupt(Corruption corruption);
    // The node's answers late, lost or doubled on their way (see SimAnswerShaper).
    SimAnswerShaper& answerShaper() { return m_shaper; }
    // The node reboots as after a reset request: silent, then back in its power-on state.
    void reboot(quint8 nodeId);
    // Frames between the other nodes take `share` of a line of `bytesPerSecond`.
    void setForeignTraffic(double share, int bytesPerSecond);
    const SimForeignTraffic& foreignTraffic() const { return m_foreign; }

    // Line noise: `percent` of the bytes on the line, both ways, get one bit
    // flipped (0 for a clean line). Received bytes are damaged before they
    // are decoded.
    void setNoise(double percent);
    double noise() const { return m_noisePercent; }
    qint64 bytesDamaged() const { return m_bytesDamaged; }
    qint64 bytesThroughNoise() const { return m_bytesThroughNoise; }
    // Bit errors at a rate and lost bytes, both ways, after the noise above.
    SimLineFaults& lineFaults() { return m_lineFaults; }
    const SimLineFaults& lineFaults() const { return m_lineFaults; }
    // Frames to the touch screen the line damaged so that they still carry a
    // good checksum: what no receiver can catch.
    qint64 framesDamagedUnseen() const { return m_framesDamagedUnseen; }

public slots:
    // Bytes that arrived on the line from the touch screen.
    void receive(const QByteArray& bytes);

signals:
    // Bytes for the line to the touch screen.
    void transmitted(const QByteArray& bytes);
    void frameReceived(const QByteArray& frame);
    void frameSent(const QByteArray& frame);
    void noted(const QString& text);

private:
    void attach(SimNode* node);
    void transmit(quint8 sourceId, const VantorBusMsg& msg);
    void putOnLine(const QByteArray& frame, int copies);
    QByteArray throughNoise(QByteArray bytes);
    void route(const QList<QByteArray>& frames);
    void dropPartialFrame();

    SimFrameCodec m_codec;
    QTimer m_partialFrameTimer;
    SimMaster* m_master;
    SimRadio* m_radio;
    SimBatteryBoard* m_batteryBoard;
    SimFlashNode* m_head;
    SimFlashNode* m_keypad;
    QMap<quint8, SimNode*> m_nodes;
    QSet<quint8> m_silenced;
    SimAnswerShaper m_shaper;
    SimForeignTraffic m_foreign;
    const int m_rebootMs;
    qint64 m_discardedReported = 0;
    double m_noisePercent = 0;
    std::mt19937 m_noiseRandom;
    qint64 m_bytesDamaged = 0;
    qint64 m_bytesThroughNoise = 0;
    SimLineFaults m_lineFaults;
    qint64 m_framesDamagedUnseen = 0;
};
