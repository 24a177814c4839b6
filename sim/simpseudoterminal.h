#pragma once

#include "pseudoterminalpair.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;

// The simulator's end of the bus: the master side of a raw pseudo-terminal
// whose slave the program opens as its serial device, through a link.
class SimPseudoTerminal : public QObject
{
    Q_OBJECT
public:
    explicit SimPseudoTerminal(QObject* parent = nullptr);
    ~SimPseudoTerminal() override;

    // Opens the pair and links its slave at `linkPath`, replacing what was there.
    bool open(const QString& linkPath, QString* error);
    QString slavePath() const { return m_pair ? m_pair->slavePath() : QString(); }

public slots:
    // Queued while the line is busy; when nobody reads the line for long,
    // whole writes are dropped, as on a wire with no listener.
    void write(const QByteArray& bytes);

signals:
    void received(const QByteArray& bytes);
    void overflowed(int droppedBytes);

private:
    void readAvailable();
    void flush();

    int master() const { return m_pair ? m_pair->masterFd() : -1; }

    std::unique_ptr<PseudoTerminalPair> m_pair;
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
    QByteArray m_pending;
    bool m_overflowing = false;
};
