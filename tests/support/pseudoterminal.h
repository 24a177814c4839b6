#pragma once

#include "pseudoterminalpair.h"

#include <QByteArray>
#include <QString>

// A pseudo-terminal pair in raw mode; the test holds the master side and the
// program under test opens the slave, usually through a link at the device
// root's dev/ttyO1.
class PseudoTerminal
{
public:
    bool isValid() const { return m_pair.isValid(); }
    QString slavePath() const { return m_pair.slavePath(); }
    // Creates `linkPath` (and its folder) as a symbolic link to the slave.
    bool linkSlaveAt(const QString& linkPath) { return m_pair.linkSlaveAt(linkPath); }

    void write(const QByteArray& bytes) const;
    // Reads what has arrived on the master side, waiting up to `timeoutMs`
    // for at least `atLeast` bytes while processing Qt events.
    QByteArray read(int atLeast, int timeoutMs) const;

private:
    PseudoTerminalPair m_pair;
};
