#pragma once

#include "pseudoterminalpair.h"
#include "simlinepacer.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QSocketNotifier;

// The simulator's end of the bus: the master side of a raw pseudo-terminal
// whose slave the program opens as its serial device, through a link. By
// default both directions move at the baud rate the program set on its end,
// as on the instrument's line: the simulator reads no faster than the line
// delivers, so the program's port sees the line's back-pressure. Towards the
// program the line is a UART's: bytes the program has not opened the line
// for are gone, and on a paced line bytes that find its receive buffer full
// are lost, wherever a frame is cut.
class SimPseudoTerminal : public QObject
{
    Q_OBJECT
public:
    explicit SimPseudoTerminal(QObject* parent = nullptr);
    ~SimPseudoTerminal() override;

    // Opens the pair and links its slave at `linkPath`, replacing what was there.
    bool open(const QString& linkPath, QString* error);
    QString slavePath() const { return m_pair ? m_pair->slavePath() : QString(); }

    // The program's receive buffer on a paced line; 0 for no limit.
    void setReceiveBufferBytes(int bytes) { m_receiveBufferBytes = bytes; }
    // Bytes lost because the program's buffer was full, or its line closed.
    qint64 bytesOverrun() const { return m_bytesOverrun; }
    qint64 bytesLostWhileClosed() const { return m_bytesLostWhileClosed; }
    bool programHasLine();

    // Off: bytes move as fast as the pseudo-terminal takes them.
    void setPaced(bool paced);
    bool isPaced() const { return m_paced; }
    // The baud rate the program has set on its end of the line.
    qint32 baudRate() const;
    // Bytes moved in the last whole second, each way.
    qint64 bytesPerSecondToProgram() const { return m_rateToProgram; }
    qint64 bytesPerSecondFromProgram() const { return m_rateFromProgram; }

public slots:
    // Queued while the line is busy; when nobody reads the line for long,
    // whole writes are dropped, as on a wire with no listener.
    void write(const QByteArray& bytes);

signals:
    void received(const QByteArray& bytes);
    void overflowed(int droppedBytes);

private:
    void onReadable();
    void readAll();
    void readPaced();
    void flush();
    void tick();
    void followProgramBaudRate();
    void measure();
    void watchProgramOpens();
    void followProgramOpens();
    qint64 roomAtProgram() const;
    void writeCarried(qint64 count);

    int master() const { return m_pair ? m_pair->masterFd() : -1; }

    std::unique_ptr<PseudoTerminalPair> m_pair;
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
    QByteArray m_pending;
    // Opens and closes of the slave by anyone but us; -1 if they cannot be watched.
    int m_openWatch = -1;
    QSocketNotifier* m_openNotifier = nullptr;
    int m_programOpens = 0;
    int m_receiveBufferBytes = 0;
    qint64 m_bytesOverrun = 0;
    qint64 m_bytesLostWhileClosed = 0;
    bool m_overflowing = false;
    bool m_paced = true;
    // Bytes from the program wait in the pseudo-terminal until the line has carried them.
    bool m_readBacklog = false;
    SimLinePacer m_toProgram;
    SimLinePacer m_fromProgram;
    QTimer m_tick;
    QTimer m_meter;
    QElapsedTimer m_meterClock;
    qint64 m_movedToProgram = 0;
    qint64 m_movedFromProgram = 0;
    qint64 m_rateToProgram = 0;
    qint64 m_rateFromProgram = 0;
};
