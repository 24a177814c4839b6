#pragma once

#include "buspcaprecord.h"
#include "simframecodec.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

// Plays the frames the instrument's other processors sent in a capture back
// to the program. Frames nobody asked for (results, reports, the master's
// own changes) leave at their original time, counted from the program's first
// frame; an answer leaves when the program asks for it, after the delay it had
// in the capture, and is the one the instrument gave last up to that point of
// the run.
class SimReplay : public QObject
{
    Q_OBJECT
public:
    explicit SimReplay(QObject* parent = nullptr);

    // Reads the capture; false, with the reason in `error`, when it holds
    // nothing to play or cannot be read.
    bool load(const QString& path, QString* error);
    // Frames played at their time and answers the capture holds.
    int scheduledCount() const { return m_scheduled.size(); }
    int answerCount() const { return m_answers.size(); }

public slots:
    // Bytes from the program.
    void receive(const QByteArray& bytes);

signals:
    void transmitted(const QByteArray& bytes);
    void frameReceived(const QByteArray& frame);
    void frameSent(const QByteArray& frame);
    void noted(const QString& text);

private:
    struct Timed
    {
        qint64 atUs; // from the program's first frame in the capture
        QByteArray frame;
    };
    struct Answer
    {
        quint8 node;
        int request;
        quint8 subType;
        qint64 requestUs;
        qint64 delayUs;
        QByteArray frame;
    };

    void split(const QList<BusPcapRecord>& records);
    void onRequest(const QByteArray& frame);
    void playDue();
    void send(const QByteArray& frame);
    qint64 nowUs() const;

    SimFrameCodec m_codec;
    QList<Timed> m_scheduled;
    int m_next = 0;
    QList<Answer> m_answers;
    QElapsedTimer m_clock;
    QTimer m_timer;
};
