#pragma once

#include <QString>

// A pseudo-terminal pair in raw mode with a non-blocking master side, its
// slave linked where a program expects its serial device: the bus line on a
// workstation, for the simulator and the tests. Closing removes the link
// again if it still points at this pair's slave.
class PseudoTerminalPair
{
public:
    PseudoTerminalPair();
    ~PseudoTerminalPair();
    PseudoTerminalPair(const PseudoTerminalPair&) = delete;
    PseudoTerminalPair& operator=(const PseudoTerminalPair&) = delete;

    bool isValid() const { return m_master >= 0; }
    int masterFd() const { return m_master; }
    // The slave end the pair holds open: the bytes waiting on the slave side
    // for whoever reads it can be counted on it.
    int slaveFd() const { return m_slave; }
    QString slavePath() const { return m_slavePath; }
    QString errorString() const { return m_error; }

    // Creates `linkPath` (and its folder), replacing what was there.
    bool linkSlaveAt(const QString& linkPath);

private:
    int m_master = -1;
    // Held open so that the line stays up while nobody has the slave open.
    int m_slave = -1;
    QString m_slavePath;
    QString m_linkPath;
    QString m_error;
};
