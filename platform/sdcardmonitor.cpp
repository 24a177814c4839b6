/*
 * Polls a watchable SdCardSlot every half second and turns a change in card presence or mounting
 * into CardEvent, then emits UpdateDetected if a card that has just become ready holds the update
 * script at its root. RunUpdateScript runs one QProcess at a time and gathers its output as it
 * arrives. Exit code 0 ends in UpdateComplete; anything else ends in UpdateError, with a report
 * that is also written to the card. Get creates one shared monitor and picks the slot kind from
 * the build type.
 */
#include "sdcardmonitor.h"

#include "cardfile.h"
#include "devicepaths.h"
#include "devicerootsdcardslot.h"
#include "udevsdcardslot.h"

#include <QDebug>
#include <QFile>
#include <QTimer>

#include <unistd.h>

namespace {
const int kPollIntervalMs = 500;
const char* const kUpdateScript = "__up__vantor.sh";
const char* const kErrorDump = "update_error_dump.txt";

SdCardMonitor* m_pSdCardMonitor = nullptr;

std::unique_ptr<SdCardSlot> platformSlot()
{
    if (DevicePaths::isDeviceBuild())
        return std::make_unique<UdevSdCardSlot>();
    return std::make_unique<DeviceRootSdCardSlot>();
}

// The script's output is taken as text up to the first zero byte of a chunk.
QString outputText(const QByteArray& bytes)
{
    // "ok\0junk" gives "ok"; Latin-1 maps each byte to one character, so no byte is rejected.
    const int nul = bytes.indexOf('\0');
    return QString::fromLatin1(nul < 0 ? bytes : bytes.left(nul));
}
} // namespace

SdCardMonitor* SdCardMonitor::Get()
{
    if (!m_pSdCardMonitor)
        m_pSdCardMonitor = new SdCardMonitor(platformSlot());
    return m_pSdCardMonitor;
}

SdCardMonitor::SdCardMonitor(std::unique_ptr<SdCardSlot> slot, QObject* parent)
    : QObject(parent)
    , m_slot(std::move(slot))
    , m_pollTimer(new QTimer(this))
{
    m_pollTimer->setInterval(kPollIntervalMs);
    // An unwatchable slot leaves both flags false and the timer stopped, so polling never emits
    // anything.
    if (!m_slot->isWatchable())
        return;
    readCardStatus();
    connect(m_pollTimer, &QTimer::timeout, this, &SdCardMonitor::PollForCardStatus);
    m_pollTimer->start();
}

SdCardMonitor::~SdCardMonitor() = default;

QString SdCardMonitor::GetSdCardRootFolder()
{
    return DevicePaths::sdCardRoot();
}

void SdCardMonitor::readCardStatus()
{
    m_cardInserted = m_slot->isCardPresent();
    m_cardReady = m_cardInserted && m_slot->isCardMounted();
}

void SdCardMonitor::PollForCardStatus()
{
    const bool wasInserted = m_cardInserted;
    const bool wasReady = m_cardReady;
    readCardStatus();
    // Example: a card pushed in but not yet mounted gives one CardEvent; its mount on a later tick
    // gives a second one and the update check.
    if (wasInserted == m_cardInserted && wasReady == m_cardReady)
        return;
    qDebug() << "emit CardEvent";
    emit CardEvent();
    // Only a card that becomes ready while we run offers its update.
    if (m_cardInserted && m_cardReady)
        CheckForUpdateFile();
}

void SdCardMonitor::CheckForUpdateFile()
{
    if (QFile::exists(GetSdCardRootFolder() + QLatin1String(kUpdateScript)))
        emit UpdateDetected();
}

bool SdCardMonitor::RunUpdateScript(const QString& program, const QProcessEnvironment& environment)
{
    qDebug() << "RunUpdateScript";
    // m_updateProcess is cleared only by releaseUpdateProcess, so a second call during a run is
    // refused.
    if (m_updateProcess)
        return false;
    m_updateProcess = new QProcess(this);
    connect(m_updateProcess, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
        &SdCardMonitor::UpdateProcessFinished);
    connect(m_updateProcess, &QProcess::readyReadStandardOutput, this, &SdCardMonitor::ProcessStdOut);
    connect(m_updateProcess, &QProcess::readyReadStandardError, this, &SdCardMonitor::ProcessStdErr);
    connect(m_updateProcess, &QProcess::errorOccurred, this, &SdCardMonitor::onUpdateProcessError);
    m_updateProcess->setProcessEnvironment(environment);
    // True means only that a start was attempted; a script that cannot start is reported later
    // through UpdateError.
    m_updateProcess->start(program.isEmpty() ? GetSdCardRootFolder() + QLatin1String(kUpdateScript) : program,
        QStringList(), QIODevice::ReadWrite);
    return true;
}

void SdCardMonitor::ProcessStdOut()
{
    if (!m_updateProcess)
        return;
    const QString text = outputText(m_updateProcess->readAllStandardOutput());
    qDebug() << text;
    m_stdOutText += text;
}

void SdCardMonitor::ProcessStdErr()
{
    if (!m_updateProcess)
        return;
    const QString text = outputText(m_updateProcess->readAllStandardError());
    qDebug() << text;
    m_stdErrText += text;
}

void SdCardMonitor::UpdateProcessFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    qDebug() << "UpdateProcessFinished, exitcode = " << exitCode << "status = " << exitStatus;
    if (exitCode == 0) {
        emit UpdateComplete();
    } else {
        const QString report = errorReport(exitCode, exitStatus);
        qDebug() << report;
        emit UpdateError(report);
        writeErrorDump(report);
    }
    releaseUpdateProcess();
}

// A script that never started never finishes: report it and free the slot
// for another run. Every other error is followed by finished().
void SdCardMonitor::onUpdateProcessError(QProcess::ProcessError error)
{
    if (error != QProcess::FailedToStart || !m_updateProcess)
        return;
    const QString report
        = QStringLiteral("The update script could not be started: %1").arg(m_updateProcess->errorString());
    qDebug() << report;
    // Released before emitting, so an UpdateError handler can start another run at once.
    releaseUpdateProcess();
    emit UpdateError(report);
}

void SdCardMonitor::releaseUpdateProcess()
{
    if (!m_updateProcess)
        return;
    // deleteLater is used because this runs inside the process's own signal; the cleared pointer
    // makes late output slots return early.
    m_updateProcess->deleteLater();
    m_updateProcess = nullptr;
}

QString SdCardMonitor::errorReport(int exitCode, QProcess::ExitStatus exitStatus)
{
    // The code is shown in hex as unsigned: 1 gives ExitCode = 0x1, and -1 gives ExitCode =
    // 0xffffffff.
    QString report = QString::asprintf("ExitCode = 0x%x", static_cast<unsigned>(exitCode));
    if (exitStatus == QProcess::CrashExit)
        report += QLatin1String(" with crash.");
    report += QLatin1String("\n\nStdError: \n");
    // Collects output still buffered in the process, which is not yet released, so the report
    // holds the script's last lines.
    ProcessStdErr();
    report += m_stdErrText;
    report += QLatin1String("\nStdOut: \n");
    ProcessStdOut();
    report += m_stdOutText;
    return report;
}

void SdCardMonitor::writeErrorDump(const QString& report)
{
    QFile dump(GetSdCardRootFolder() + QLatin1String(kErrorDump));
    if (!CardFile::create(&dump)) {
        qDebug() << "Error writing" << dump.fileName();
        return;
    }
    // Written as Latin-1; the sync after closing flushes file-system buffers so the dump reaches
    // the card.
    dump.write(report.toLatin1());
    dump.close();
    ::sync();
}
