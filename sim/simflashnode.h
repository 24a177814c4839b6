#pragma once

#include "simnode.h"

// A processor whose flash the touch screen programs over the bus: the head
// and the keypad controller. After an erase it takes 256-byte records until
// the erased blocks are full, then answers with the sum of every byte it took.
// The keypad controller also drives the vibration motor.
class SimFlashNode : public SimNode
{
    Q_OBJECT
public:
    static constexpr int kRecordSize = 256;
    static constexpr int kRecordsPerBlock = 65536 / kRecordSize;

    SimFlashNode(quint8 id, const QString& statusText, QObject* parent);

    // A node whose flash went wrong: its write answer carries a sum one off.
    void setReportingBadSum(bool bad) { m_reportingBadSum = bad; }
    // Sections programmed completely since the start (erase, then every record).
    int sectionsWritten() const { return m_sectionsWritten; }

protected:
    void handleRequest(const VantorBusMsg& request) override;

private:
    void erase(const QByteArray& payload);
    void write(const QByteArray& payload);
    void reset();

    quint32 m_sum = 0;
    int m_recordsExpected = 0;
    int m_recordsReceived = 0;
    bool m_reportingBadSum = false;
    int m_sectionsWritten = 0;
};
