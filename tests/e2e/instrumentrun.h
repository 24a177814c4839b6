#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// One run of the whole instrument on a workstation: the simulator on a
// pseudo-terminal and the program against it, both in a temporary device
// root, observed from outside (the simulator's bus log, the files).
class InstrumentRun
{
public:
    InstrumentRun();
    ~InstrumentRun();

    QString root() const { return m_root.path(); }
    QString path(const QString& onDevice) const { return m_root.path() + onDevice; }

    bool startSimulator(const QStringList& extraArguments = QStringList());
    // `driverSteps`: what the program's test driver does in it, in order
    // (see ProgramDriver).
    bool startProgram(const QStringList& driverSteps = QStringList());
    bool programRunning() const { return m_program.state() == QProcess::Running; }
    qint64 programPid() const { return m_program.processId(); }
    void stop();

    // Writes a file under the device root, making its folders.
    bool writeFile(const QString& onDevice, const QByteArray& contents) const;
    QByteArray readFile(const QString& onDevice) const;

    // A command on the simulator's control socket; returns its answer.
    QString command(const QString& line);

    // Bus-log lines of frames the simulator received from the program.
    QStringList framesFromProgram() const;
    QStringList busLog() const;
    // The program's debug output so far.
    QString programOutput();
    // Waits until the program's test driver has said `line` (without its
    // "e2e: " prefix), as a line of its own.
    bool programSaid(const QString& line, int timeoutMs);

    // Waits (processing events) until `done` holds or `timeoutMs` passed.
    static bool waitFor(const std::function<bool()>& done, int timeoutMs);

    // "cmd <n>" of a bus-log line, or -1.
    static int commandOf(const QString& logLine);
    // Seconds since the simulator started, as the log line gives them.
    static double timeOf(const QString& logLine);

private:
    QTemporaryDir m_root;
    QProcess m_simulator;
    QProcess m_program;
    QByteArray m_programOutput;
};
