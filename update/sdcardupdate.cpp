#include "sdcardupdate.h"

#include "cardfile.h"
#include "devicepaths.h"
#include "masterresetrequest.h"
#include "powerlevelusersetting.h"
#include "sdcardmonitor.h"
#include "seteeprommsgreq.h"
#include "setflashmsgreq.h"
#include "sha256digest.h"
#include "storagespace.h"
#include "unitidentification.h"
#include "updateanswer.h"
#include "updatepackagereader.h"
#include "updatesignature.h"
#include "updatestaging.h"
#include "updatetrust.h"
#include "vantorbus.h"
#include "vantorbusmsgtype.h"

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
const char* const kSignatureName = "qvx_vantor_update.sig";
const char* const kScriptName = "__up__vantor.sh";
const char* const kImageName = "squash.sqfs";
// Far above any real package, script or signature: a device or a file that
// never ends is refused instead of filling the internal storage.
constexpr qint64 kMaxPackageSize = 1LL << 30;
constexpr qint64 kMaxScriptSize = 1 << 20;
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
// How long a worker waiting for the line goes without looking at a stop request.
constexpr int kLineTurnMs = 2;
// No code of the engine's own: the dialog shows it as an unexpected error.
constexpr int kScriptNotStarted = 0;

QString packagePath()
{
    return SdCardMonitor::GetSdCardRootFolder() + QLatin1String(kPackageName);
}

bool isOnCard(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString versionFilePath()
{
    return DevicePaths::systemPartition() + QStringLiteral("/version.txt");
}

QString onCard(const char* name)
{
    return SdCardMonitor::GetSdCardRootFolder() + QLatin1String(name);
}

// The installed version: the version file's first line, at most 9 characters.
bool readInstalledVersion(QString* text)
{
    FILE* file = std::fopen(QFile::encodeName(versionFilePath()).constData(), "r");
    if (!file)
        return false;
    char line[kVersionTextSize + 1] = {};
    *text = std::fgets(line, sizeof line, file) ? QString::fromLatin1(line) : QString();
    std::fclose(file);
    return true;
}
} // namespace

SDCardUpdate::SDCardUpdate(QObject* parent)
    : QThread(parent)
    , m_identification(new UnitIdentification(this))
    , m_noResponseTimer(new QTimer(this))
{
    // Started from the worker thread, run in this object's (the GUI) thread.
    connect(this, &QThread::started, m_identification, &UnitIdentification::start);
    connect(m_identification, &UnitIdentification::finished, this, &SDCardUpdate::onIdentified);
    m_noResponseTimer->setSingleShot(true);
    connect(m_noResponseTimer, &QTimer::timeout, this, &SDCardUpdate::noMicroResponse);
    connect(VantorBus::Get(), &VantorBus::allFramesWritten, this, &SDCardUpdate::armIfWritten);
    connect(SdCardMonitor::Get(), &SdCardMonitor::UpdateComplete, this, &SDCardUpdate::parseFile);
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
        case Identifying:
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
    // Every later read comes from the copy that was checked, never from the card.
    const auto keepGoing = [this] { return !stopRequested(); };
    m_packageSha256 = UpdateStaging::copy(packagePath(), QLatin1String(kPackageName), kMaxPackageSize, keepGoing);
    if (m_packageSha256.isEmpty() && isOnCard(packagePath())) {
        qDebug() << "Update package refused: not a plain file of a sane size.";
        fail(NotAPlainFile);
        return;
    }
    if (m_packageSha256.isEmpty() || !openPackage()) {
        qDebug() << "File Error.";
        fail(1);
        return;
    }
    UpdatePackageReader reader(m_package);
    UpdatePackageHeader header;
    if (!reader.checkDigest(UpdatePackageHeader::hashKey()) || !reader.readHeader(&header)) {
        qDebug() << "Hash doesn't match.";
        fail(2);
        return;
    }
    const int refusal = refusalOf(header);
    if (refusal != 0) {
        fail(refusal);
        return;
    }
    m_state = VersionStep;
}

// Nothing from the card is installed, flashed or run unless the maker signed
// exactly these bytes for this unit.
int SDCardUpdate::refusalOf(const UpdatePackageHeader& header)
{
    const auto keepGoing = [this] { return !stopRequested(); };
    UpdateTrust::Facts facts;
    facts.packageSha256 = m_packageSha256;
    facts.hasImage = header.hasImage();
    facts.version = header.versionText().trimmed();
    QString installed;
    readInstalledVersion(&installed);
    facts.installedVersion = installed.trimmed();
    facts.band900 = m_band900;
    if (facts.hasImage) {
        facts.scriptSha256
            = UpdateStaging::copy(onCard(kScriptName), QLatin1String(kScriptName), kMaxScriptSize, keepGoing);
        QFile::setPermissions(scriptToRun(), QFile::ReadOwner | QFile::ExeOwner);
    }
    QByteArray signature;
    if (!UpdateStaging::copy(
            onCard(kSignatureName), QLatin1String(kSignatureName), UpdateSignature::kMaxFileSize, keepGoing)
             .isEmpty()) {
        QFile staged(UpdateStaging::path(QLatin1String(kSignatureName)));
        if (staged.open(QIODevice::ReadOnly))
            signature = staged.readAll();
    }
    const UpdateTrust trust(DevicePaths::onDevice(QStringLiteral("/etc/detector-ui/update-keys")),
        UpdateTrust::unsignedAllowedBy(DevicePaths::onDevice(QStringLiteral("/etc/default/detector-ui"))));
    switch (trust.judge(signature, facts)) {
    case UpdateTrust::Trusted:
        return 0;
    case UpdateTrust::UnsignedAllowed:
        qDebug() << "Unsigned update package: this unit allows them.";
        m_unsigned = true;
        return 0;
    case UpdateTrust::OtherBand:
        qDebug() << "Update package refused: for the other band.";
        return OtherBand;
    case UpdateTrust::Older:
        qDebug() << "Update package refused: older than the installed software.";
        return OlderVersion;
    case UpdateTrust::NotSigned:
        break;
    }
    qDebug() << "Update package refused: no valid signature.";
    return NotSigned;
}

// Every section of the package is chosen by who the unit says it is, never
// by what the store or an earlier answer says.
void SDCardUpdate::onIdentified()
{
    if (!m_identification->isComplete()) {
        qDebug() << "Update refused: no answer from" << m_identification->missingNodes();
        int expected = Identifying;
        if (m_state.compare_exchange_strong(expected, Stopped))
            fail(NotIdentified);
        return;
    }
    m_band900 = m_identification->band900();
    m_headCode = m_identification->headCode();
    m_keypadCode = m_identification->keypadCode();
    int expected = Identifying;
    m_state.compare_exchange_strong(expected, HashCheck);
}

void SDCardUpdate::readVersions()
{
    QString installed;
    if (!readInstalledVersion(&installed)) {
        qDebug() << "Version File Open Error";
        fail(1);
        return;
    }
    UpdatePackageHeader header;
    if (!UpdatePackageReader(m_package).readHeader(&header)) {
        fail(2);
        return;
    }
    m_newVersion = header.versionText();
    m_hasImage = header.hasImage();
    m_hasManifest = header.hasManifest();
    UpdateSectionTable sections;
    if (m_hasManifest && !peekSections(&sections)) {
        fail(2);
        return;
    }
    if (UpdatePlan::needsUnknownCode(sections, m_headCode, m_keypadCode)) {
        qDebug() << "Update refused: no type code from the head or the keypad controller for its images.";
        fail(UnknownType);
        return;
    }
    m_state = AwaitingUser;
    emit versionID(installed, m_newVersion);
}

// The sections the manifest gives, read ahead of the image; the package is
// left where the image step expects it.
bool SDCardUpdate::peekSections(UpdateSectionTable* table)
{
    UpdatePackageReader reader(m_package);
    const qint64 afterHeader = std::ftell(m_package);
    qint64 imageLength = 0;
    qint64 dataBase = 0;
    const bool read
        = (!m_hasImage || (reader.readImageLength(&imageLength) && reader.seek(std::ftell(m_package) + imageLength)))
        && reader.readManifest(m_band900, table, &dataBase);
    return reader.seek(afterHeader) && read;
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
    const QString imagePath = onCard(kImageName);
    if (QFile::exists(imagePath) && QFile::remove(imagePath))
        qDebug() << "old squash file removed.";
    // Never written through a link planted on the card under that name.
    QFile image(imagePath);
    if (!CardFile::create(&image)) {
        qDebug() << "squash file open error.";
        fail(1);
        return;
    }
    emit SDspaceOK();
    Sha256Digest digest;
    char chunk[kImageChunkSize];
    int error = 0;
    for (qint64 left = length; left > 0 && error == 0 && !stopRequested();) {
        const qint64 count = std::min<qint64>(left, sizeof chunk);
        if (!reader.read(chunk, count))
            error = 2;
        else if (image.write(chunk, count) != count)
            error = 1;
        digest.add(chunk, count);
        left -= count;
    }
    image.close();
    if (image.error() != QFileDevice::NoError && error == 0)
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
    m_imageSha256 = digest.result();
    m_state = AwaitingScript;
    emit installFS();
    // Queued after installFS(): the dialog shows its page before the script can fail.
    QMetaObject::invokeMethod(this, &SDCardUpdate::runScript, Qt::QueuedConnection);
}

// The script installs the image in the background; its success moves the
// update on (parseFile()), its failure leaves it idle with the script's report.
void SDCardUpdate::runScript()
{
    if (m_state != AwaitingScript)
        return;
    // The update waits for the script's outcome; a script that cannot run must not leave it waiting.
    if (!SdCardMonitor::Get()->RunUpdateScript(scriptToRun(), scriptEnvironment())) {
        m_state = Stopped;
        emit errorCode(kScriptNotStarted);
    }
}

void SDCardUpdate::readManifest()
{
    if (!m_hasManifest) {
        m_state = Completion;
        return;
    }
    if (!UpdatePackageReader(m_package).readManifest(m_band900, &m_sections, &m_dataBase)) {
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
    waitFor(ErasePending, kind.receiver);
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
    waitFor(WritePending, kind.receiver);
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
    waitFor(BatteryBoardPending, NodeMaster);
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
    waitFor(HeadDisplayPending, NodeMaster);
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

void SDCardUpdate::restartNodes() const
{
    VantorBus::Get()->sendMsg(MasterResetRequest(NodeHead));
    VantorBus::Get()->sendMsg(MasterResetRequest(NodeKeypad));
}

// Only the node that was sent the request can confirm it, and only the answer
// awaited now moves the update on: a late or doubled one must not stop the
// no-response timer of the step that followed.
void SDCardUpdate::takeAnswer(const VantorBusMsg& msg)
{
    const UpdateAnswer answer(msg);
    const Pending pending = pendingFor(answer.kind());
    if (pending == NothingPending || answer.source() != m_awaitedNode || !isAwaiting(pending))
        return;
    confirm(answer);
}

SDCardUpdate::Pending SDCardUpdate::pendingFor(UpdateAnswer::Kind kind)
{
    switch (kind) {
    case UpdateAnswer::EraseDone:
        return ErasePending;
    case UpdateAnswer::WriteDone:
        return WritePending;
    case UpdateAnswer::BatteryBoardPushed:
        return BatteryBoardPending;
    case UpdateAnswer::HeadDisplayPushed:
        return HeadDisplayPending;
    case UpdateAnswer::Unrelated:
        break;
    }
    return NothingPending;
}

void SDCardUpdate::confirm(const UpdateAnswer& answer)
{
    switch (answer.kind()) {
    case UpdateAnswer::EraseDone:
        emit eraseConfirmed();
        microUpdate();
        break;
    case UpdateAnswer::WriteDone:
        emit writeConfirmed(answer.sum());
        writeTest(answer.sum());
        break;
    case UpdateAnswer::BatteryBoardPushed:
        emit batteryBoardPushed();
        doLED();
        break;
    case UpdateAnswer::HeadDisplayPushed:
        emit headDisplayPushed();
        doComplete();
        break;
    case UpdateAnswer::Unrelated:
        break;
    }
}

void SDCardUpdate::testCard()
{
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
    if (isAwaiting(ErasePending)) {
        m_noResponseTimer->stop();
        m_pending = NothingPending;
        m_state = WriteSection;
    }
}

void SDCardUpdate::writeTest(u_int32_t sum)
{
    if (isAwaiting(WritePending)) {
        m_noResponseTimer->stop();
        m_receivedSum = sum;
        m_pending = NothingPending;
        m_state = SumCheck;
    }
}

void SDCardUpdate::doLED()
{
    if (isAwaiting(BatteryBoardPending)) {
        m_noResponseTimer->stop();
        m_pending = NothingPending;
        m_state = HeadDisplayPush;
    }
}

void SDCardUpdate::doComplete()
{
    if (isAwaiting(HeadDisplayPending)) {
        m_noResponseTimer->stop();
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
void SDCardUpdate::waitFor(Pending pending, int node)
{
    m_awaitedNode = node;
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
    while (!stopRequested() && !VantorBus::Get()->waitForUnsentAtMost(kBytesAhead, kLineTurnMs)) { }
    return !stopRequested();
}

QString SDCardUpdate::scriptToRun() const
{
    return UpdateStaging::path(QLatin1String(kScriptName));
}

// The script installs the image the update extracted from the checked
// package; it can check what it installs against the digest.
QProcessEnvironment SDCardUpdate::scriptEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DETECTOR_UI_IMAGE"), onCard(kImageName));
    environment.insert(QStringLiteral("DETECTOR_UI_IMAGE_SHA256"), QString::fromLatin1(m_imageSha256.toHex()));
    return environment;
}

bool SDCardUpdate::isAwaiting(Pending pending) const
{
    return m_state == WaitingForNode && m_pending == pending;
}

bool SDCardUpdate::openPackage()
{
    m_package = std::fopen(QFile::encodeName(UpdateStaging::path(QLatin1String(kPackageName))).constData(), "rb");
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
