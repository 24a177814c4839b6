#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <random>

// Frames between the other processors on the shared line: the touch screen
// hears them too and must let them pass. Whole frames between the nodes the
// simulator plays, at a share of the line's byte rate.
class SimForeignTraffic : public QObject
{
    Q_OBJECT
public:
    SimForeignTraffic(quint32 seed, QObject* parent);

    // `share` (0 to 1) of a line that carries `bytesPerSecond`; 0 stops it.
    void setRate(double share, int bytesPerSecond);
    double share() const { return m_share; }
    qint64 framesSent() const { return m_framesSent; }

signals:
    void framed(const QByteArray& frame);

private:
    void tick();
    QByteArray makeFrame();

    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_share = 0;
    int m_bytesPerSecond = 0;
    // Bytes of line time owed to foreign frames.
    double m_owed = 0;
    QByteArray m_next;
    std::mt19937 m_random;
    qint64 m_framesSent = 0;
};
