#include "simmaster.h"

#include "simbytes.h"
#include "mastermode.h"
#include "simconfig.h"
#include "vantorbusmsgtype.h"

#include <QTimer>

#include <algorithm>
#include <array>

namespace {
// Where each setting sits in the system-data block.
enum SystemDataByte : int {
    OperatingModeByte = 4,
    FreqModeByte = 5,
    PowerLevelByte = 6,
    TxPowerModeByte = 7,
    FreqValueByte = 8,
    AudioSourceByte = 12,
    DspGainLevelByte = 13,
    VolumeByte = 15,
    TripLevelByte = 16,
    BrightnessByte = 17,
    HeadlightByte = 19,
    TargetHapticByte = 20,
    StandbyTimeByte = 21,
    AutoOffByte = 22,
    ToneStyleByte = 25,
    StartupFlagsByte = 26,
    RegionByte = 27,
};

// Settings that a set request writes into the block, and the width of the
// value there; the answer carries the stored value.
struct SetRequest
{
    int command;
    int offset;
    int width;
};

constexpr std::array<SetRequest, 14> kSetRequests {{
    {MsgSetPowerLevel, PowerLevelByte, 1},
    {MsgSetTxPowerMode, TxPowerModeByte, 1},
    {MsgSetFreqMode, FreqModeByte, 1},
    {MsgSetFreqValue, FreqValueByte, 4},
    {MsgSetVolume, VolumeByte, 1},
    {MsgSetAudioOutput, AudioSourceByte, 1},
    {MsgSetDspGainLevel, DspGainLevelByte, 1},
    {MsgSetTripLevel, TripLevelByte, 1},
    {MsgSetTargetHaptic, TargetHapticByte, 1},
    {MsgSetHeadlight, HeadlightByte, 1},
    {MsgSetStandbyTime, StandbyTimeByte, 1},
    {MsgSetAutoOff, AutoOffByte, 1},
    {MsgSetBrightness, BrightnessByte, 1},
    {MsgSetToneStyle, ToneStyleByte, 1},
}};

constexpr quint8 kMuteBit = 0x80;
constexpr quint8 kMaxVolume = 50;
constexpr quint8 kMaxPowerLevel = 20;
constexpr int kRepeatsPerStep = 20;

enum Key : quint8 {
    KeyPowerUp = 0x01,
    KeyPowerDown = 0x02,
    KeyVolumeDown = 0x04,
    KeyVolumeUp = 0x08,
    KeyAudio = 0x10,
    KeySet = 0x20,
    KeyOnOff = 0x80,
};

// Admin options: the default bits, the region button (0x0010), sweep and hop
// (0x0020), the harmonic audio modes (0x0400); 0x0040 marks the 900 MHz head.
constexpr quint16 kAdminOptions24 = 0x2433;
constexpr quint16 kAdminOptions900 = kAdminOptions24 | 0x0040;
constexpr quint8 kHeadIdentifier = 5;

const char* const kVersions[] = {"MST 2.1.7", "BBM 1.3.2", "HDC 1.0.9", "RAD 3.2.1", "KEY 1.4.0", "HCC 2.0.3"};

bool isScanMode(quint8 mode)
{
    return mode >= MasterAutoScan && mode <= MasterRx3Scan;
}

QByteArray factorySettings(bool band900)
{
    QByteArray block(SimMaster::kSystemDataSize, '\0');
    block.replace(0, 4, "QVX0");
    auto set = [&block](int offset, quint8 value) { block[offset] = static_cast<char>(value); };
    set(OperatingModeByte, MasterFirstSearch); // search with the tone
    set(FreqModeByte, 1); // automatic
    set(PowerLevelByte, 10);
    set(TxPowerModeByte, 1); // automatic
    block.replace(FreqValueByte, 4, SimBytes::littleEndian(band900 ? 915000000u : 2404000000u, 4));
    set(AudioSourceByte, 1); // speaker and headphones
    set(DspGainLevelByte, 1); // medium
    set(VolumeByte, 10); // sound on
    set(TripLevelByte, 5);
    set(BrightnessByte, 2); // high
    set(StandbyTimeByte, 5); // minutes
    set(AutoOffByte, 2); // after 10 minutes
    set(ToneStyleByte, 3); // two tones
    set(RegionByte, 33);
    return block;
}
} // namespace

SimMaster::SimMaster(const SimConfig& config, QObject* parent)
    : SimNode(NodeMaster, QString(), parent)
    , m_block(factorySettings(config.band900))
    , m_saved(m_block)
    , m_adminOptions(config.band900 ? kAdminOptions900 : kAdminOptions24)
    , m_resumeMode(operatingMode())
    , m_band900(config.band900)
    , m_flashPushDelayMs(config.flashPushDelayMs)
{ }

quint8 SimMaster::operatingMode() const
{
    return byte(OperatingModeByte);
}

quint8 SimMaster::powerLevel() const
{
    return byte(PowerLevelByte);
}

bool SimMaster::isSearching() const
{
    return operatingMode() >= MasterFirstSearch && operatingMode() <= MasterLastSearch;
}

int SimMaster::scannedBand() const
{
    const quint8 mode = operatingMode();
    return mode > MasterAutoScan && mode <= MasterRx3Scan ? mode - MasterTx1Scan : -1;
}

SimZone SimMaster::zone() const
{
    return SimZone::forRegion(byte(RegionByte), m_band900);
}

void SimMaster::handleRequest(const VantorBusMsg& request)
{
    const QByteArray& payload = request.GetPayload();
    const quint8 sub = request.GetSubType();
    switch (request.GetMsgType()) {
    case MsgSelectId:
        send(MsgSelectId, sub, sub < std::size(kVersions) ? QByteArray(kVersions[sub]) : QByteArray());
        break;
    case MsgSetAdminOptions:
        m_adminOptions = static_cast<quint16>(SimBytes::readLittleEndian(payload, 0, 2));
        send(MsgAdminOptionsResp, 0, SimBytes::littleEndian(m_adminOptions, 2));
        break;
    case MsgSetBBMFlash:
    case MsgSetLEDFlash:
        pushImageLater(request.GetMsgType());
        break;
    case MsgSetOperatingMode:
        setOperatingMode(SimBytes::byteAt(payload, 0));
        send(MsgSetOperatingModeResp, 0, QByteArray(1, static_cast<char>(operatingMode())));
        break;
    case MsgGetFreqValue:
        send(MsgGetFreqValueResp, 0, m_block.mid(FreqValueByte, 4));
        break;
    case MsgGetCountry:
        send(MsgGetCountryResp, 0, m_block.mid(RegionByte, 1));
        break;
    case MsgSetCountry:
        setCountry(SimBytes::byteAt(payload, 0));
        send(MsgSetCountryResp, 0, payload.left(1));
        break;
    case MsgSetKeyPressEvent:
        send(MsgSetKeyPressEventAck, sub);
        keyEvent(sub);
        break;
    case MsgGetSysInformation:
        send(MsgGetSysInformationResp, 0, systemInformation());
        break;
    case MsgLoadUserSettings:
        // The touch screen asks for the loaded settings itself.
        loadSettings(sub);
        send(MsgLoadUserSettingsResp, sub);
        break;
    case MsgSaveUserSettings:
        m_saved = m_block;
        send(MsgSaveUserSettingsAck, 0);
        break;
    case MsgGetSystemData:
        send(MsgGetSystemDataResp, 0, m_block);
        break;
    case MsgSetSystemData:
        takeSystemData(payload);
        send(MsgSetSystemDataResp, 0, m_block);
        break;
    case MsgGetUflags:
        send(MsgGetUflagsResp, 0, m_block.mid(StartupFlagsByte, 1));
        break;
    case MsgSetUflags:
        setByte(StartupFlagsByte, SimBytes::byteAt(payload, 0) == 1 ? 1 : 0);
        send(MsgSetUflagsResp, 0, m_block.mid(StartupFlagsByte, 1));
        break;
    case MsgSetKeypadExit:
        send(MsgSetKeypadExitAck, 0);
        break;
    case MsgGetZone:
        send(MsgGetZoneResp, sub, SimZone::forRegion(sub, m_band900).payload());
        break;
    case MsgGetZoneList:
        send(MsgGetZoneListResp, byte(RegionByte), regionList());
        break;
    default:
        answerSet(request);
        break;
    }
}

void SimMaster::answerSet(const VantorBusMsg& request)
{
    const auto set = std::find_if(kSetRequests.begin(), kSetRequests.end(),
        [&request](const SetRequest& s) { return s.command == request.GetMsgType(); });
    if (set == kSetRequests.end())
        return;
    const QByteArray value = request.GetPayload().leftJustified(set->width, '\0', true);
    m_block.replace(set->offset, set->width, value);
    send(set->command + 1, 0, value);
}

void SimMaster::setOperatingMode(quint8 code)
{
    if (code == MasterSearch) {
        setByte(OperatingModeByte, m_resumeMode);
        return;
    }
    // Scans are left with "previous mode"; remember what they interrupted.
    if (!isScanMode(code) || !isScanMode(operatingMode()))
        m_resumeMode = isScanMode(code) ? operatingMode() : code;
    setByte(OperatingModeByte, code);
}

void SimMaster::setCountry(quint8 code)
{
    // Model codes share the code space; only a region moves the zone.
    if (SimZone::isRegion(code))
        setByte(RegionByte, code);
}

void SimMaster::takeSystemData(const QByteArray& payload)
{
    // The start-up flags are sent as 0 and are kept by their own request.
    for (int i = OperatingModeByte; i < qMin(payload.size(), kSystemDataSize); ++i) {
        if (i != StartupFlagsByte)
            m_block[i] = payload.at(i);
    }
}

void SimMaster::loadSettings(quint8 source)
{
    m_block = source == 1 ? m_saved : factorySettings(m_band900);
    m_resumeMode = operatingMode();
}

void SimMaster::powerOn()
{
    loadSettings(1);
    m_heldKey = 0;
    m_repeats = 0;
}

void SimMaster::keyEvent(quint8 code)
{
    const bool repeat = code != 0 && code == m_heldKey;
    m_repeats = repeat ? m_repeats + 1 : 0;
    m_heldKey = code;
    if (code == 0 || (repeat && m_repeats % kRepeatsPerStep != 0))
        return;
    if (applyKey(code))
        send(MsgGetTxPowerModeResp, 0, m_block.mid(TxPowerModeByte, 1));
}

bool SimMaster::applyKey(quint8 code)
{
    const QByteArray before = m_block;
    switch (code) {
    case KeyPowerUp:
        setByte(PowerLevelByte, qMin<quint8>(powerLevel() + 1, kMaxPowerLevel));
        break;
    case KeyPowerDown:
        setByte(PowerLevelByte, powerLevel() > 0 ? powerLevel() - 1 : 0);
        break;
    case KeyVolumeDown:
        stepVolume(-1);
        break;
    case KeyVolumeUp:
        stepVolume(1);
        break;
    case KeyAudio:
        if (isSearching())
            setOperatingMode(operatingMode() % MasterLastSearch + 1);
        break;
    case KeySet:
        setByte(VolumeByte, byte(VolumeByte) ^ kMuteBit);
        break;
    case KeyOnOff:
        toggleStandby();
        break;
    default:
        break;
    }
    return m_block != before;
}

void SimMaster::toggleStandby()
{
    if (operatingMode() == MasterStandby) {
        setOperatingMode(qMax<quint8>(m_resumeMode, MasterFirstSearch));
        return;
    }
    m_resumeMode = operatingMode();
    setByte(OperatingModeByte, MasterStandby);
}

void SimMaster::stepVolume(int delta)
{
    const int volume = (byte(VolumeByte) & ~kMuteBit) + delta;
    setByte(VolumeByte, static_cast<quint8>(qBound(0, volume, int(kMaxVolume))));
}

void SimMaster::onAutoScanProgress(bool complete)
{
    if (operatingMode() != MasterAutoScan)
        return;
    // The touch screen takes the first mode other than 6 as the end of the scan.
    if (complete)
        setByte(OperatingModeByte, MasterTx1Scan);
    send(MsgGetSystemDataResp, 0, m_block);
}

QByteArray SimMaster::systemInformation() const
{
    QByteArray info;
    info.append(static_cast<char>(kHeadIdentifier));
    info.append('\0');
    SimBytes::appendLittleEndian(info, m_adminOptions, 2);
    // With this identifier: head type 2, unless the 900 MHz bit says type 1.
    info.append(char(1));
    return info;
}

QByteArray SimMaster::regionList() const
{
    QByteArray list;
    for (quint8 code : SimZone::regions())
        list.append(static_cast<char>(code));
    return list;
}

void SimMaster::pushImageLater(int command)
{
    QTimer::singleShot(m_flashPushDelayMs, this, [this, command] { send(command, 0); });
}
