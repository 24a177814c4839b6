#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

class SimInstrument;
class SimPseudoTerminal;

// The simulator's script interface: one command a line (card, mains,
// battery, target, keys, transmit control, silent nodes, line faults, answer
// shaping...), one reply line each, starting with "ok" or "error"; `help`
// lists them all.
class SimControl : public QObject
{
    Q_OBJECT
public:
    // `cardMountDelayMs`: how long after a card shows up the platform mounts it.
    SimControl(SimInstrument* instrument, int cardMountDelayMs, QObject* parent = nullptr);

    // The line whose pace `status` reports.
    void setLine(const SimPseudoTerminal* line) { m_line = line; }

    QString execute(const QString& line);
    static QString help();

signals:
    void quitRequested();

private:
    using Handler = QString (SimControl::*)(const QStringList&);
    struct Command
    {
        const char* name;
        const char* usage;
        // What it imitates, for help.
        const char* what;
        Handler handler;
    };
    static const Command kCommands[];

    QString card(const QStringList& args);
    QString mains(const QStringList& args);
    QString charge(const QStringList& args);
    QString target(const QStringList& args);
    QString key(const QStringList& args);
    QString stop(const QStringList& args);
    QString resume(const QStringList& args);
    QString silence(const QStringList& args);
    QString unsilence(const QStringList& args);
    QString corrupt(const QStringList& args);
    QString noise(const QStringList& args);
    QString bitErrors(const QStringList& args);
    QString lostBytes(const QStringList& args);
    QString delay(const QStringList& args);
    QString drop(const QStringList& args);
    QString twice(const QStringList& args);
    QString reboot(const QStringList& args);
    QString foreign(const QStringList& args);
    QString chaos(const QStringList& args);
    QString badSum(const QStringList& args);
    QString systemData(const QStringList& args);
    QString oscillator(const QStringList& args);
    QString clock(const QStringList& args);
    QString status(const QStringList& args);
    QString helpCommand(const QStringList& args);
    QString quit(const QStringList& args);

    QString insertCard(const QString& folder);
    QString insertUpdateCard(const QStringList& args);
    QString mountPendingCard();
    QString setSilenced(const QStringList& args, bool silenced);
    QString lineStatus() const;
    int playedNode(const QString& name) const;
    int lineBytesPerSecond() const;

    SimInstrument* m_instrument;
    const SimPseudoTerminal* m_line = nullptr;
    QTimer m_mountTimer;
    QString m_cardFolder;
};
