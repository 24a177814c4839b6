#pragma once

#include <QObject>
#include <QProcess>
#include <QString>

#include <memory>

class QTimer;
class SdCardSlot;

// Watches the micro SD card slot: tells whether a card is in and mounted,
// offers the update script of a newly mounted card and runs it on request,
// leaving a dump of its output on the card when it fails.
class SdCardMonitor : public QObject
{
    Q_OBJECT
public:
    static SdCardMonitor* Get();

    // Takes a first reading of the slot without emitting anything.
    explicit SdCardMonitor(std::unique_ptr<SdCardSlot> slot, QObject* parent = nullptr);
    ~SdCardMonitor() override;

    bool IsCardReady() const { return m_cardReady; }
    bool IsCardInserted() const { return m_cardInserted; }
    // With the trailing slash: callers append file names directly.
    static QString GetSdCardRootFolder();

    void CheckForUpdateFile();
    // False, and nothing started, while a script is still running.
    // Without a program: the card's own script. The update runs its checked
    // copy instead, with what the script needs to know in its environment.
    bool RunUpdateScript(const QString& program = QString(),
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

signals:
    void CardEvent();
    void UpdateDetected();
    void UpdateComplete();
    void UpdateError(QString report);

public slots:
    void PollForCardStatus();
    void UpdateProcessFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void ProcessStdOut();
    void ProcessStdErr();

private:
    void readCardStatus();
    void onUpdateProcessError(QProcess::ProcessError error);
    void releaseUpdateProcess();
    QString errorReport(int exitCode, QProcess::ExitStatus exitStatus);
    static void writeErrorDump(const QString& report);

    std::unique_ptr<SdCardSlot> m_slot;
    QTimer* m_pollTimer;
    bool m_cardInserted = false;
    bool m_cardReady = false;
    QProcess* m_updateProcess = nullptr;
    QString m_stdOutText;
    QString m_stdErrText;
};
