#include "sdcardupdate.h"

#include "adminoptionssettings.h"
#include "devicepaths.h"
#include "masterresetrequest.h"
#include "powerlevelusersetting.h"
#include "sdcardmonitor.h"
#include "seteeprommsgreq.h"
#include "setflashmsgreq.h"
#include "storagespace.h"
#include "updatepackagereader.h"
#include "vantorbus.h"
#include "vantorbusmsgtype.h"
#include "versioninfo.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>

#include <algorithm>
#include <cstring>

#include <unistd.h>

namespace {
const char* const kPackageName = "qvx_vantor_update.bin";
const char* const kImageName = "squash.sqfs";
constexpr qint64 kMinimumFreeBytes = 99999999;
constexpr int kImageChunkSize = 1024;
constexpr int kVersionTextSize = 9;
constexpr int kEraseTimeoutMs = 20000;
constexpr int kWriteTimeoutMs = 2000;
constexpr int kPushTimeoutMs = 20000;
constexpr int kHeadRebootMs = 15000;
constexpr int kWaitingTurnMs = 10;
constexpr int kIdleTurnMs = 500;
constexpr int kDoneTurnMs = 1000;
// Bytes of records kept queued ahead of the line: about 44 ms at 921,600
// baud, so that a stop is obeyed at once and a section is not piled up in memory.
constexpr qint64 kBytesAhead = 4096;
constexpr int kLineTurnMs = 2;

QString packagePath()
{
    return SdCardMonitor::GetSdCardRootFolder() + QLatin1String(kPackageName);
}

QString versionFilePath()
{
    return DevicePaths::systemPartition() + QStringLiteral("/version.txt");
}

QString readInstalledVersion(FILE* file)
{
    char text[kVersionTextSize + 1] = {};
    if (!std::fgets(text, sizeof text, file))
        return QString();
    return QString::fromLatin1(text);
}
} // namespace

SDCardUpdate::SDCardUpdate(QObject* parent)
    : QThread(parent)
    , m_noResponseTimer(new QTimer(this))
{
    m_noResponseTimer->setSingleShot(true);
    connect(m_noResponseTimer, &QTimer::timeout, this, &SDCardUpdate::noMicroResponse);
    connect(VantorBus::Get(), &VantorBus::allFramesWritten, this, &SDCardUpdate::armIfWritten);
}

SDCardUpdate::~SDCardUpdate()
{
    stop();
    closePackage();
}

void SDCardUpdate::stop()
{
    requestInterruption();
    wait();
}

void SDCardUpdate::run()
{
    while (!isInterruptionRequested()) {
        const State state = static_cast<State>(m_state.load());
        switch (state) {
        case WaitingForNode:
            pause(kWaitingTurnMs);
            break;
        case AwaitingUser:
        case AwaitingScript:
            pause(kIdleTurnMs);
            break;
        case Stopped:
            closePackage();
            pause(kIdleTurnMs);
            break;
        case Done:
            pause(kDoneTurnMs);
            break;
        default:
            if (packageGone(state)) {
                qDebug() << "The SD card was removed.";
                fail(1);
                break;
            }
            runStep(state);
            break;
        }
    }
    closePackage();
    restorePowerLevel();
}

// A pulled card may still answer reads from the cache: without the package,
// nothing more is read from it. Steps that no longer read it go on.
bool SDCardUpdate::packageGone(State state) const
{
    switch (state) {
    case VersionStep:
    case ImageStep:
    case ManifestStep:
    case EraseSection:
    case WriteSection:
        return m_package && !QFileInfo::exists(packagePath());
    default:
        return false;
    }
}

void SDCardUpdate::runStep(State state)
{
    switch (state) {
    case HashCheck:
        checkHash();
        break;
    case VersionStep:
        readVersions();
        break;
    case SpaceCheck:
        checkSpace();
        break;
    case ImageStep:
        extractImage();
        break;
    case ManifestStep:
        readManifest();
        break;
    case SectionStep:
        nextSection();
        break;
    case EraseSection:
        eraseCurrentSection();
        break;
    case WriteSection:
        writeCurrentSection();
        break;
    case SumCheck:
        checkSum();
        break;
    case HeadReboot:
        rebootTheHead();
        break;
    case BatteryBoardPush:
        pushBatteryBoardImage();
        break;
    case HeadDisplayPush:
        pushHeadDisplayImage();
        break;
    case Completion:
        complete();
        break;
    default:
        break;
    }
}

void SDCardUpdate::checkHash()
{
    // The transmitter stays quiet while the instrument is being updated.
    PowerLevelUserSetting power;
    m_powerLevelBefore = power.Get();
    power.Set(0);
    if (!openPackage()) {
        qDebug() << "File Error.";
        fail(1);
        return;
    }
    if (!UpdatePackageReader(m_package).checkDigest(UpdatePackageHeader::hashKey())) {
        qDebug() << "Hash doesn't match.";
        fail(2);
        return;
    }
    m_state = VersionStep;
}

void SDCardUpdate::readVersions()
{
    FILE* versionFile = std::fopen(QFile::encodeName(versionFilePath()).constData(), "r");
    if (!versionFile) {
        qDebug() << "Version File Open Error";
        fail(1);
        return;
    }
    const QString installed = readInstalledVersion(versionFile);
    std::fclose(versionFile);
    UpdatePackageHeader header;
    if (!UpdatePackageReader(m_package).readHeader(&header)) {
        fail(2);
        return;
    }
    m_newVersion = header.versionText();
    m_hasImage = header.hasImage();
    m_hasManifest = header.hasManifest();
    m_state = AwaitingUser;
    emit versionID(installed, m_newVersion);
}

void SDCardUpdate::checkSpace()
{
    if (StorageSpace::freeBytes(SdCardMonitor::GetSdCardRootFolder()) <= kMinimumFreeBytes) {
        qDebug() << "We don't have enough space";
        fail(3);
        return;
    }
    m_state = ImageStep;
}

void SDCardUpdate::extractImage()
{
    if (!m_hasImage) {
        emit setProgress(25);
        m_state = ManifestStep;
        return;
    }
    UpdatePackageReader reader(m_package);
    qint64 length = 0;
    if (!reader.readImageLength(&length)) {
        fail(2);
        return;
    }
    const QString imagePath = SdCardMonitor::GetSdCardRootFolder() + QLatin1String(kImageName);
    if (QFile::exists(imagePath) && QFile::remove(imagePath))
        qDebug() << "old squash file removed.";
    FILE* image = std::fopen(QFile::encodeName(imagePath).constData(), "wb");
    if (!image) {
        qDebug() << "squash file open error.";
        fail(1);
        return;
    }
    emit SDspaceOK();
    char chunk[kImageChunkSize];
    int error = 0;
    for (qint64 left = length; left > 0 && error == 0 && !stopRequested();) {
        const qint64 count = std::min<qint64>(left, sizeof chunk);
        if (!reader.read(chunk, count))
            error = 2;
        else if (std::fwrite(chunk, 1, static_cast<size_t>(count), image) != static_cast<size_t>(count))
            error = 1;
        left -= count;
    }
    if (std::fclose(image) != 0 && error == 0)
        error = 1;
    // An image cut short by the dialog closing is never handed to the script.
    if (stopRequested())
        QFile::remove(imagePath);
    ::sync();
    if (error != 0) {
        fail(error);
        return;
    }
    if (stopRequested())
        return;
    m_state = AwaitingScript;
    emit installFS();
}

void SDCardUpdate::readManifest()
{
    if (!m_hasManifest) {
        m_state = Completion;
        return;
    }
    const bool band900 = (AdminOptionsSettings().Get() & AdminOptionsSettings::Head900MHz) != 0;
    if (!UpdatePackageReader(m_package).readManifest(band900, &m_sections, &m_dataBase)) {
        fail(2);
        return;
    }
    m_plan = UpdatePlan::steps(m_sections, m_headCode, m_keypadCode);
    m_planIndex = 0;
    m_state = SectionStep;
}

void SDCardUpdate::nextSection()
{
    for (; m_planIndex < m_plan.size() && !m_plan.at(m_planIndex).write; ++m_planIndex)
        emit setProgress(m_plan.at(m_planIndex).skipProgress);
    m_state = m_planIndex < m_plan.size() ? EraseSection : HeadReboot;
}

void SDCardUpdate::eraseCurrentSection()
{
    const UpdateSectionTable::Kind& kind = UpdateSectionTable::kind(currentId());
    const UpdateSection& section = currentSection();
    emit eraseSection(QString::fromLatin1(kind.name));
    UpdatePackageReader reader(m_package);
    QByteArray header(UpdateSection::kHeaderSize, '\0');
    if (!reader.seek(m_dataBase + section.offset) || !reader.read(header.data(), header.size())) {
        fail(2);
        return;
    }
    waitFor(ErasePending);
    m_eraseSent = true;
    VantorBus::Get()->sendMsg(SetEepromMsgReq::erase(kind.receiver, section.dataLength(), section.targetCode, header));
    armNoResponseTimer(ErasePending, kEraseTimeoutMs);
}

void SDCardUpdate::writeCurrentSection()
{
    const UpdateSectionTable::Kind& kind = UpdateSectionTable::kind(currentId());
    const UpdateSection& section = currentSection();
    emit writeSection(QString::fromLatin1(kind.name));
    m_runningSum = 0;
    UpdatePackageReader reader(m_package);
    if (!reader.seek(m_dataBase + section.offset + UpdateSection::kHeaderSize)) {
        fail(2);
        return;
    }
    waitFor(WritePending);
    QByteArray record(UpdateSection::kRecordSize, '\0');
    qint64 dataLeft = section.dataLength();
    for (qint64 i = 0; i < section.recordCount(); ++i) {
        if (!waitForLine())
            return;
        if (packageGone(WriteSection)) {
            qDebug() << "The SD card was removed.";
            fail(1);
            return;
        }
        const qint64 count = std::min<qint64>(dataLeft, record.size());
        if (count > 0 && !reader.read(record.data(), count)) {
            fail(2);
            return;
        }
        std::memset(record.data() + count, 0, static_cast<size_t>(record.size() - count));
        dataLeft -= count;
        for (char byte : record)
            m_runningSum += static_cast<quint8>(byte);
        VantorBus::Get()->sendMsg(SetEepromMsgReq::write(kind.receiver, record));
    }
    armNoResponseTimer(WritePending, kWriteTimeoutMs);
}

void SDCardUpdate::checkSum()
{
    if (m_receivedSum != m_runningSum) {
        fail(5);
        return;
    }
    ++m_planIndex;
    m_state = SectionStep;
}

void SDCardUpdate::rebootTheHead()
{
    VantorBus::Get()->sendMsg(MasterResetRequest(NodeHead));
    emit rebootHead();
    pause(kHeadRebootMs);
    m_state = BatteryBoardPush;
}

void SDCardUpdate::pushBatteryBoardImage()
{
    if (!m_sections.isPresent(UpdateSectionTable::Bbm)) {
        emit setProgress(90);
        m_state = HeadDisplayPush;
        return;
    }
    emit pushBBM();
    waitFor(BatteryBoardPending);
    VantorBus::Get()->sendMsg(SetFlashMsgReq(SetFlashMsgReq::BatteryBoardImage));
    armNoResponseTimer(BatteryBoardPending, kPushTimeoutMs);
}

void SDCardUpdate::pushHeadDisplayImage()
{
    if (!m_sections.isPresent(UpdateSectionTable::Hdc)) {
        m_state = Completion;
        return;
    }
    emit pushHDC();
    waitFor(HeadDisplayPending);
    VantorBus::Get()->sendMsg(SetFlashMsgReq(SetFlashMsgReq::HeadDisplayImage));
    armNoResponseTimer(HeadDisplayPending, kPushTimeoutMs);
}

void SDCardUpdate::complete()
{
    closePackage();
    // Written beside the old file and renamed over it: a power cut or a full
    // partition leaves the old version, never half a line.
    QSaveFile versionFile(versionFilePath());
    const QByteArray text = m_newVersion.toLatin1();
    if (!versionFile.open(QIODevice::WriteOnly) || versionFile.write(text) != text.size() || !versionFile.commit()) {
        qDebug() << "Version File Open Error";
        fail(1);
        return;
    }
    ::sync();
    m_state = Done;
    emit completeUpdate();
}

void SDCardUpdate::testCard()
{
    if (m_state != AwaitingUser)
        return;
    // The nodes' status texts may have come in only since the dialog opened.
    m_headCode = UpdatePlan::typeCode(VersionInfo::Get()->headStatusText());
    m_keypadCode = UpdatePlan::typeCode(VersionInfo::Get()->keypadStatusText());
    int expected = AwaitingUser;
    m_state.compare_exchange_strong(expected, SpaceCheck);
}

void SDCardUpdate::parseFile()
{
    int expected = AwaitingScript;
    m_state.compare_exchange_strong(expected, ManifestStep);
}

void SDCardUpdate::microUpdate()
{
    m_noResponseTimer->stop();
    if (isAwaiting(ErasePending)) {
        m_pending = NothingPending;
        m_state = WriteSection;
    }
}

void SDCardUpdate::writeTest(u_int32_t sum)
{
    m_noResponseTimer->stop();
    if (isAwaiting(WritePending)) {
        m_receivedSum = sum;
        m_pending = NothingPending;
        m_state = SumCheck;
    }
}

void SDCardUpdate::doLED()
{
    m_noResponseTimer->stop();
    if (isAwaiting(BatteryBoardPending)) {
        m_pending = NothingPending;
        m_state = HeadDisplayPush;
    }
}

void SDCardUpdate::doComplete()
{
    m_noResponseTimer->stop();
    if (isAwaiting(HeadDisplayPending)) {
        m_pending = NothingPending;
        m_state = Completion;
    }
}

void SDCardUpdate::doCanceled()
{
    if (!m_packageOpen)
        return;
    qDebug() << "Cancelling";
    m_state = Stopped;
}

void SDCardUpdate::noMicroResponse()
{
    m_noResponseTimer->stop();
    if (m_state != WaitingForNode)
        return;
    m_pending = NothingPending;
    m_state = Stopped;
    emit errorCode(4);
}

void SDCardUpdate::fail(int code)
{
    closePackage();
    m_pending = NothingPending;
    m_state = Stopped;
    restorePowerLevel();
    emit errorCode(code);
}

// Nothing was flashed: the transmitter gets its power back. Once a node has
// been erased the unit must restart or be updated again, and stays quiet.
void SDCardUpdate::restorePowerLevel()
{
    const int level = m_powerLevelBefore.exchange(-1);
    if (level >= 0 && !m_eraseSent)
        PowerLevelUserSetting().Set(static_cast<unsigned char>(level));
}

// The pending step and the waiting state are set before the request goes out,
// so that its answer can never be overwritten by the loop.
void SDCardUpdate::waitFor(Pending pending)
{
    m_pending = pending;
    m_state = WaitingForNode;
}

// The timer lives in the GUI thread. It runs from the moment the request's
// last byte has left for the line, not from when it was queued: a large
// section takes seconds to go out. It is never started once the answer came.
void SDCardUpdate::armNoResponseTimer(Pending pending, int timeoutMs)
{
    QMetaObject::invokeMethod(
        this,
        [this, pending, timeoutMs] {
            m_timerToArm = pending;
            m_timerToArmMs = timeoutMs;
            armIfWritten();
        },
        Qt::QueuedConnection);
}

void SDCardUpdate::armIfWritten()
{
    if (m_timerToArm == NothingPending || VantorBus::Get()->unsentBytes() > 0)
        return;
    if (isAwaiting(m_timerToArm))
        m_noResponseTimer->start(m_timerToArmMs);
    m_timerToArm = NothingPending;
}

bool SDCardUpdate::stopRequested() const
{
    return isInterruptionRequested() || m_state == Stopped;
}

// Keeps a few records ahead of the line; false when the update is to stop.
bool SDCardUpdate::waitForLine() const
{
    while (!stopRequested() && VantorBus::Get()->unsentBytes() > kBytesAhead)
        msleep(kLineTurnMs);
    return !stopRequested();
}

bool SDCardUpdate::isAwaiting(Pending pending) const
{
    return m_state == WaitingForNode && m_pending == pending;
}

bool SDCardUpdate::openPackage()
{
    m_package = std::fopen(QFile::encodeName(packagePath()).constData(), "rb");
    m_packageOpen = m_package != nullptr;
    return m_packageOpen;
}

void SDCardUpdate::closePackage()
{
    if (!m_package)
        return;
    std::fclose(m_package);
    m_package = nullptr;
    m_packageOpen = false;
}

void SDCardUpdate::pause(int ms)
{
    for (int slept = 0; slept < ms && !isInterruptionRequested(); slept += kWaitingTurnMs)
        msleep(kWaitingTurnMs);
}

UpdateSectionTable::Id SDCardUpdate::currentId() const
{
    return m_plan.at(m_planIndex).id;
}

const UpdateSection& SDCardUpdate::currentSection() const
{
    return m_sections.section(currentId());
}
