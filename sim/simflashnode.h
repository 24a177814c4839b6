#pragma once

#include "simnode.h"

#include <QElapsedTimer>
#include <QTimer>

struct SimConfig;

// A processor whose flash the touch screen programs over the bus: the head
// and the keypad controller. An erase takes its time per block before it is
// answered; then the node takes 256-byte records until the erased blocks are
// full, programming each in its time, and answers once the last one is
// programmed, with the sum of every byte it programmed. It holds only a few
// records while it programs: a record that comes while they are all waiting
// is lost, and the sum shows it. A reset reboots it. The keypad controller
// also drives the vibration motor.
class SimFlashNode : public SimNode
{
    Q_OBJECT
public:
    static constexpr int kRecordSize = 256;
    static constexpr int kRecordsPerBlock = 65536 / kRecordSize;

    SimFlashNode(quint8 id, const QString& statusText, const SimConfig& config, QObject* parent);

    // A node whose flash went wrong: its next write answer carries a sum one off.
    void setReportingBadSum(bool bad) { m_reportingBadSum = bad; }
    // Sections programmed completely since the start (erase, then every record).
    int sectionsWritten() const { return m_sectionsWritten; }
    // Records lost to a full receive buffer since the start.
    int recordsLost() const { return m_recordsLost; }

protected:
    void handleRequest(const VantorBusMsg& request) override;
    void powerOn() override { clear(); }

private:
    void erase(const QByteArray& payload);
    void write(const QByteArray& payload);
    void answerWhenDone();
    void clear();
    int recordsWaitingAt(qint64 us) const;

    enum Phase { Idle, Erasing, Taking, Programming };

    const int m_eraseMsPerBlock;
    const int m_recordProgramUs;
    const int m_rebootMs;
    const int m_bufferRecords;
    QElapsedTimer m_clock;
    QTimer m_flashTimer;
    Phase m_phase = Idle;
    quint32 m_sum = 0;
    int m_blocksErased = 0;
    int m_recordsExpected = 0;
    int m_recordsReceived = 0;
    // When the last record came and when those taken are programmed, on
    // m_clock, as the line delivered them: what decides the buffer's room.
    qint64 m_arrivedAtUs = 0;
    qint64 m_programmedAtUs = 0;
    // When the records taken are programmed as they really came: when the
    // write answer leaves.
    qint64 m_doneAtUs = 0;
    bool m_reportingBadSum = false;
    int m_sectionsWritten = 0;
    int m_recordsLost = 0;
};
