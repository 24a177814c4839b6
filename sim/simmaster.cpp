/*
 * Simulates the master controller node. Its settings live in one system-data block, m_block, which
 * requests read and write, and m_saved holds the copy used by the save and load commands.
 * handleRequest answers each known request type, and any other type goes to answerSet, which looks
 * it up in kSystemDataFields. Keypad events change the block through applyKey, and a change is
 * reported back. m_resumeMode holds the mode that a scan or standby interrupted, and powerOn
 * reloads the saved block.
 */
#include "simmaster.h"

#include "mastermode.h"
#include "simbytes.h"
#include "simconfig.h"
#include "systemdatalayout.h"
#include "vantorbusmsgtype.h"

#include <QTimer>

#include <algorithm>
#include <array>

namespace {
// The volume byte's top bit mutes it and the lower bits hold the level.
constexpr quint8 kMuteBit = 0x80;
constexpr quint8 kMaxVolume = 50;
constexpr quint8 kMaxPowerLevel = 20;
// A held key acts on its press and then on every twentieth repeat.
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

// Relies on the scan modes having consecutive codes from MasterAutoScan to MasterRx3Scan.
bool isScanMode(quint8 mode)
{
    return mode >= MasterAutoScan && mode <= MasterRx3Scan;
}

// The master's power-on values. They equal the program's own defaults but for
// four, which the program holds only until the master's first system data:
// the mode (the program starts in standby; the master searches), the power
// level and the volume (0 in the program: nothing transmitted or heard
// before the master says so), and the trip level (the program's highest).
QByteArray factorySettings(bool band900)
{
    // The block starts as all zeros, so any field not set below stays 0. The first four bytes
    // carry a fixed tag.
    QByteArray block(SystemDataSize, '\0');
    block.replace(0, 4, "QVX0");
    auto set = [&block](int offset, quint8 value) { block[offset] = static_cast<char>(value); };
    set(SystemDataOperatingModeOffset, MasterFirstSearch); // search with the tone
    set(SystemDataFreqModeOffset, 1); // automatic
    set(SystemDataPowerLevelOffset, 10);
    set(SystemDataTxPowerModeOffset, 1); // automatic
    // The frequency in hertz, four bytes little-endian: 915 MHz or 2.404 GHz by band.
    block.replace(SystemDataFreqValueOffset, 4, SimBytes::littleEndian(band900 ? 915000000u : 2404000000u, 4));
    set(SystemDataAudioSourceOffset, 1); // speaker and headphones
    set(SystemDataDspGainLevelOffset, 1); // medium
    set(SystemDataVolumeOffset, 10); // sound on
    set(SystemDataTripLevelOffset, 5);
    set(SystemDataBrightnessOffset, 2); // high
    set(SystemDataStandbyTimeOffset, 5); // minutes
    set(SystemDataAutoPowerOffOffset, 2); // after 10 minutes
    set(SystemDataToneStyleOffset, 3); // two tones
    set(SystemDataRegionOffset, 33);
    return block;
}
} // namespace

// m_resumeMode reads m_block, so m_block must stay declared before it. m_saved starts as the
// factory block, so loading saved settings before any save gives factory values.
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
    return byte(SystemDataOperatingModeOffset);
}

quint8 SimMaster::powerLevel() const
{
    return byte(SystemDataPowerLevelOffset);
}

bool SimMaster::isSearching() const
{
    return operatingMode() >= MasterFirstSearch && operatingMode() <= MasterLastSearch;
}

int SimMaster::scannedBand() const
{
    const quint8 mode = operatingMode();
    // The strict > leaves out the automatic scan itself. The band is counted from MasterTx1Scan.
    return mode > MasterAutoScan && mode <= MasterRx3Scan ? mode - MasterTx1Scan : -1;
}

SimZone SimMaster::zone() const
{
    return SimZone::forRegion(byte(SystemDataRegionOffset), m_band900);
}

void SimMaster::handleRequest(const VantorBusMsg& request)
{
    const QByteArray& payload = request.GetPayload();
    const quint8 sub = request.GetSubType();
    switch (request.GetMsgType()) {
    case MsgSelectId:
        // The sub-type picks a version string by index. An index past the six strings gets an
        // empty payload.
        send(MsgSelectId, sub, sub < std::size(kVersions) ? QByteArray(kVersions[sub]) : QByteArray());
        break;
    case MsgSetAdminOptions:
        m_adminOptions = static_cast<quint16>(SimBytes::readLittleEndian(payload, 0, 2));
        send(MsgAdminOptionsResp, 0, SimBytes::littleEndian(m_adminOptions, 2));
        break;
    case MsgSetBBMFlash:
    case MsgSetLEDFlash:
        // Not answered now: pushImageLater sends the same command, with no payload, after the
        // configured delay.
        pushImageLater(request.GetMsgType());
        break;
    case MsgSetOperatingMode:
        setOperatingMode(SimBytes::byteAt(payload, 0));
        // The answer carries the mode actually set. For the search code, that is the resumed mode,
        // not the code sent.
        send(MsgSetOperatingModeResp, 0, QByteArray(1, static_cast<char>(operatingMode())));
        break;
    case MsgGetFreqValue:
        send(MsgGetFreqValueResp, 0, m_block.mid(SystemDataFreqValueOffset, 4));
        break;
    case MsgGetCountry:
        send(MsgGetCountryResp, 0, m_block.mid(SystemDataRegionOffset, 1));
        break;
    case MsgSetCountry:
        setCountry(SimBytes::byteAt(payload, 0));
        // The code is echoed even when setCountry ignores it because it is not a region.
        send(MsgSetCountryResp, 0, payload.left(1));
        break;
    case MsgSetKeyPressEvent:
        send(MsgSetKeyPressEventAck, sub);
        // The acknowledgement goes out before the key acts, so any change report follows it on the
        // line.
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
        // A save copies the whole block, operating mode included, and a later load brings all of
        // it back.
        m_saved = m_block;
        send(MsgSaveUserSettingsAck, 0);
        break;
    case MsgGetSystemData:
        send(MsgGetSystemDataResp, 0, m_block);
        break;
    case MsgSetSystemData:
        takeSystemData(payload);
        // The answer is the block as kept, so the start-up flags come back as stored, not as sent.
        send(MsgSetSystemDataResp, 0, m_block);
        break;
    case MsgGetUflags:
        send(MsgGetUflagsResp, 0, m_block.mid(SystemDataStartupFlagsOffset, 1));
        break;
    case MsgSetUflags:
        // Any value other than 1 is stored as 0.
        setByte(SystemDataStartupFlagsOffset, SimBytes::byteAt(payload, 0) == 1 ? 1 : 0);
        send(MsgSetUflagsResp, 0, m_block.mid(SystemDataStartupFlagsOffset, 1));
        break;
    case MsgSetKeypadExit:
        send(MsgSetKeypadExitAck, 0);
        break;
    case MsgGetZone:
        send(MsgGetZoneResp, sub, SimZone::forRegion(sub, m_band900).payload());
        break;
    case MsgGetZoneList:
        // The answer's sub-type carries the current region code, and the payload lists every
        // region.
        send(MsgGetZoneListResp, byte(SystemDataRegionOffset), regionList());
        break;
    default:
        // Any other type may be a single-setting command. A type found in neither place gets no
        // answer.
        answerSet(request);
        break;
    }
}

void SimMaster::answerSet(const VantorBusMsg& request)
{
    // The settings a request of their own sets; the others are answered above.
    const auto set = std::find_if(std::begin(kSystemDataFields), std::end(kSystemDataFields),
        [&request](const SystemDataField& field) { return field.setCommand == request.GetMsgType(); });
    if (set == std::end(kSystemDataFields))
        return;
    // The payload is cut or zero-padded to the field's width, so a short payload zeroes the
    // field's remaining bytes.
    const QByteArray value = request.GetPayload().leftJustified(set->width, '\0', true);
    m_block.replace(set->offset, set->width, value);
    // The answer code is the set command plus one, and it carries the value as stored.
    send(set->setCommand + 1, 0, value);
}

// The search code carries no mode of its own and returns to m_resumeMode. Otherwise, a code that
// is not a scan becomes m_resumeMode. A scan started from a non-scan mode saves the current mode,
// and a move from one scan to another keeps it. Example: from search mode X, AutoScan and then
// Tx1Scan leave m_resumeMode at X.
void SimMaster::setOperatingMode(quint8 code)
{
    if (code == MasterSearch) {
        setByte(SystemDataOperatingModeOffset, m_resumeMode);
        return;
    }
    // Scans are left with "previous mode"; remember what they interrupted.
    if (!isScanMode(code) || !isScanMode(operatingMode()))
        m_resumeMode = isScanMode(code) ? operatingMode() : code;
    setByte(SystemDataOperatingModeOffset, code);
}

void SimMaster::setCountry(quint8 code)
{
    // Model codes share the code space; only a region moves the zone.
    if (SimZone::isRegion(code))
        setByte(SystemDataRegionOffset, code);
}

// Copying starts at the operating-mode offset, so the bytes before it are never replaced. A short
// payload changes only the bytes it reaches.
void SimMaster::takeSystemData(const QByteArray& payload)
{
    // The start-up flags are sent as 0 and are kept by their own request.
    for (int i = SystemDataOperatingModeOffset; i < qMin(payload.size(), int(SystemDataSize)); ++i) {
        if (i != SystemDataStartupFlagsOffset)
            m_block[i] = payload.at(i);
    }
}

void SimMaster::loadSettings(quint8 source)
{
    // Source 1 loads the saved block, and any other value loads factory settings. The mode loaded
    // becomes the one to resume.
    m_block = source == 1 ? m_saved : factorySettings(m_band900);
    m_resumeMode = operatingMode();
}

void SimMaster::powerOn()
{
    // Clearing the held key makes the first key after a reboot count as a fresh press.
    loadSettings(1);
    m_heldKey = 0;
    m_repeats = 0;
}

void SimMaster::keyEvent(quint8 code)
{
    // A repeat is the same non-zero code again, and a release or a different key resets the count.
    // Example: one code sent 21 times in a row acts on the 1st and the 21st events (m_repeats 0
    // and 20).
    const bool repeat = code != 0 && code == m_heldKey;
    m_repeats = repeat ? m_repeats + 1 : 0;
    m_heldKey = code;
    if (code == 0 || (repeat && m_repeats % kRepeatsPerStep != 0))
        return;
    // The change is reported under the TX-power-mode answer code, with that one byte of the block.
    if (applyKey(code))
        send(MsgGetTxPowerModeResp, 0, m_block.mid(SystemDataTxPowerModeOffset, 1));
}

bool SimMaster::applyKey(quint8 code)
{
    // The snapshot decides whether anything changed, so a press at a limit, such as power already
    // at 20, reports nothing.
    const QByteArray before = m_block;
    switch (code) {
    case KeyPowerUp:
        setByte(SystemDataPowerLevelOffset, qMin<quint8>(powerLevel() + 1, kMaxPowerLevel));
        break;
    case KeyPowerDown:
        setByte(SystemDataPowerLevelOffset, powerLevel() > 0 ? powerLevel() - 1 : 0);
        break;
    case KeyVolumeDown:
        stepVolume(-1);
        break;
    case KeyVolumeUp:
        stepVolume(1);
        break;
    case KeyAudio:
        // Cycles the search modes: the last one wraps to 1, and the others step up by one.
        if (isSearching())
            setOperatingMode(operatingMode() % MasterLastSearch + 1);
        break;
    case KeySet:
        // Toggles mute and leaves the level bits as they are.
        setByte(SystemDataVolumeOffset, byte(SystemDataVolumeOffset) ^ kMuteBit);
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
        // Leaving standby returns to the interrupted mode, but a resume code below
        // MasterFirstSearch is raised to it.
        setOperatingMode(qMax<quint8>(m_resumeMode, MasterFirstSearch));
        return;
    }
    m_resumeMode = operatingMode();
    setByte(SystemDataOperatingModeOffset, MasterStandby);
}

void SimMaster::stepVolume(int delta)
{
    // The mute bit is masked off before the step, so a volume step also unmutes. The level stays
    // within 0..50.
    const int volume = (byte(SystemDataVolumeOffset) & ~kMuteBit) + delta;
    setByte(SystemDataVolumeOffset, static_cast<quint8>(qBound(0, volume, int(kMaxVolume))));
}

void SimMaster::onAutoScanProgress(bool complete)
{
    // Progress reported outside the automatic scan is ignored.
    if (operatingMode() != MasterAutoScan)
        return;
    // The touch screen takes the first mode other than 6 as the end of the scan.
    if (complete)
        setByte(SystemDataOperatingModeOffset, MasterTx1Scan);
    // Sent after every sweep. Once the scan is complete, the block carries MasterTx1Scan in place
    // of the automatic scan.
    send(MsgGetSystemDataResp, 0, m_block);
}

QByteArray SimMaster::systemInformation() const
{
    QByteArray info;
    // Five bytes: the identifier, a zero byte, the admin options in two little-endian bytes, and a
    // final 1.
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
    // The timer is tied to this node, so a push still pending when the node is destroyed never
    // fires. send also stays silent if the node is rebooting by then.
    QTimer::singleShot(m_flashPushDelayMs, this, [this, command] { send(command, 0); });
}
