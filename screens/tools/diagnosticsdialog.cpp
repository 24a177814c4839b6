/*
 * Runs six checks as soon as the dialog is built. Four bus partners are prompted with a ping, a
 * system-data request, a radio status request and a short haptic command, and their answers arrive
 * in RxVantorBusMsg. The settings partition and the SD card are tested at once by writing a file
 * and reading it back. Each result is stored in m_testResults under its test name (every entry
 * starts false) and printed as it comes. Each result restarts a five-second timer. When all
 * entries are true the timer stops and completion is printed; otherwise the timer's expiry prints
 * every test's status.
 */
#include "diagnosticsdialog.h"
#include "ui_diagnosticsdialog.h"

#include "cardfile.h"
#include "devicepaths.h"
#include "getpingmsg.h"
#include "getsystemdatamsg.h"
#include "sdcardmonitor.h"
#include "statusrequestmsg.h"
#include "vantoractivatehapticrequest.h"
#include "vantorbus.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace {
// Each result restarts this wait, so it times the gap since the last result, not the whole run.
constexpr int kTimeoutMs = 5000;
// A vibration short enough to feel, to prove the keypad controller listens.
constexpr quint8 kShortVibration = 1;

// TestIndex values index mTestNameArray, so the two orders must match.
enum TestIndex { BatteryTest, RadioTest, MasterTest, KeypadTest, NvmTest, SdCardTest };
const char* const mTestNameArray[] = {
    "BBM Response",
    "RAD Response",
    "MST Response",
    "KEY Response",
    "NVM Test",
    "micro SD Test",
};

// This name is both the printed label and the key in m_testResults.
QString testName(TestIndex test)
{
    return QLatin1String(mTestNameArray[test]);
}

const QByteArray kTestText("Testing...1...2...3");

// From the keypad node, any message type except these four counts as its answer.
bool isKeypadAnswer(int command)
{
    return command != MsgSelectId && command != MsgPing && command != MsgGetSystemDataResp
        && command != MsgResultResponse;
}
} // namespace

DiagnosticsDialog::DiagnosticsDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
    , m_ui(new Ui::DiagnosticsDialog)
    , m_timeoutTimer(this)
{
    m_timeoutTimer.setSingleShot(true);
    // Every test starts failed, so completion needs each one to be reported as passing.
    for (const char* name : mTestNameArray)
        m_testResults.insert(QLatin1String(name), false);

    m_ui->setupUi(this);
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    appendLine(QStringLiteral("Starting diagnostic tests..."));
    connect(&m_timeoutTimer, &QTimer::timeout, this, &DiagnosticsDialog::Timeout);
    m_timeoutTimer.start(kTimeoutMs);
    // Connected before any request is sent, so no answer to them goes unseen.
    connect(VantorBus::Get(), &VantorBus::newMsg, this, &DiagnosticsDialog::RxVantorBusMsg);

    VantorBus* bus = VantorBus::Get();
    bus->sendMsg(GetPingMsg());
    bus->sendMsg(GetSystemDataMsg());
    bus->sendMsg(StatusRequestMsg(NodeRadio));
    bus->sendMsg(VantorActivateHapticRequest(kShortVibration));

    // Both storage tests run synchronously here, so the constructor returns only after their files
    // are written, read back and removed.
    TestInternalNvm();
    TestExternalSdCard();
}

DiagnosticsDialog::~DiagnosticsDialog()
{
    delete m_ui;
}

bool DiagnosticsDialog::TestFile(const QString& path)
{
    // Created anew (never through a link left on the card), so that a stale
    // longer file cannot fail a sound medium; and read back only after a
    // complete write, so a stale copy cannot pass a dead one.
    bool written = false;
    QFile file(path);
    if (CardFile::create(&file)) {
        // A short write or a failed flush leaves written false; the path is still opened for
        // reading and removed below.
        written = file.write(kTestText) == kTestText.size() && file.flush();
        file.close();
        ::sync();
    }
    QFile readBack(path);
    // The read-back is tried only after a complete write.
    const bool intact = written && readBack.open(QIODevice::ReadOnly) && readBack.readAll() == kTestText;
    readBack.close();
    // The file is removed whatever the result.
    QFile::remove(path);
    return intact;
}

void DiagnosticsDialog::TestInternalNvm()
{
    const QString folder = DevicePaths::onDevice(QStringLiteral("/media/mmcblk0p4/home/settings/"));
    // Creates the folder when missing; if it cannot be created, the write fails and the test
    // reports FAIL.
    QDir().mkpath(folder);
    IndicateTestPassFail(testName(NvmTest), TestFile(folder + QStringLiteral("test.txt")));
}

void DiagnosticsDialog::TestExternalSdCard()
{
    if (!SdCardMonitor::Get()->IsCardReady()) {
        appendLine(QStringLiteral("SKIP: Micro SD Card Test - no card detected"));
        // A card that is not ready counts as a pass, so the run can still complete, but no Pass
        // line is printed for it.
        m_testResults[testName(SdCardTest)] = true;
        return;
    }
    const QString path = QDir(SdCardMonitor::GetSdCardRootFolder()).filePath(QStringLiteral("test.txt"));
    IndicateTestPassFail(testName(SdCardTest), TestFile(path));
}

void DiagnosticsDialog::RxVantorBusMsg(const VantorBusMsg& msg)
{
    const int command = msg.GetMsgType();
    switch (msg.GetSourceId()) {
    case NodeRadio:
        // From the radio, only a select-id message counts as an answer.
        if (command == MsgSelectId)
            IndicateTestPassFail(testName(RadioTest), true);
        break;
    case NodeBatteryBoard:
        // Repeat pings after a pass are ignored, so the Pass line prints once.
        if (command == MsgPing && !m_testResults.value(testName(BatteryTest)))
            IndicateTestPassFail(testName(BatteryTest), true);
        break;
    case NodeMaster:
        if ((command == MsgGetSystemDataResp || command == MsgResultResponse)
            && !m_testResults.value(testName(MasterTest)))
            IndicateTestPassFail(testName(MasterTest), true);
        break;
    case NodeKeypad:
        if (isKeypadAnswer(command))
            IndicateTestPassFail(testName(KeypadTest), true);
        break;
    default:
        break;
    }
    // Every message, matched or not, leads to a completion check.
    CheckAllTestsComplete();
}

void DiagnosticsDialog::IndicateTestPassFail(const QString& name, bool passed)
{
    // A false result is stored too, as the storage tests do; it keeps the run from completing.
    m_testResults[name] = passed;
    PrintTestStatus(name);
    // Once complete nothing is awaited: a late answer must not end in a time-out.
    if (!m_completed)
        m_timeoutTimer.start(kTimeoutMs);
}

void DiagnosticsDialog::PrintTestStatus(const QString& name)
{
    appendLine((m_testResults.value(name) ? QStringLiteral("Pass: ") : QStringLiteral("FAIL: ")) + name);
}

void DiagnosticsDialog::CheckAllTestsComplete()
{
    if (m_completed)
        return;
    // A single false entry means the run is not complete yet.
    for (bool passed : qAsConst(m_testResults))
        if (!passed)
            return;
    m_timeoutTimer.stop();
    appendLine(QStringLiteral("Diagnostics Complete"));
    // Set after the timer stops, so later results no longer restart it.
    m_completed = true;
}

void DiagnosticsDialog::Timeout()
{
    // Nothing ends the run here: a later answer still records its result and restarts the wait
    // through IndicateTestPassFail.
    appendLine(QStringLiteral("TIMEOUT FAILURE!"));
    appendLine(QStringLiteral("Status at timeout:"));
    for (auto it = m_testResults.cbegin(); it != m_testResults.cend(); ++it)
        PrintTestStatus(it.key());
    m_timeoutTimer.stop();
}

void DiagnosticsDialog::appendLine(const QString& line)
{
    m_ui->plainTextEdit->appendPlainText(line);
}
