// Parses arbitrary bytes as a received frame and reads it through every
// answer class of the catalogue: nothing may read past the payload, and the
// few properties each accessor promises must hold.
#include "vantorbuscatalogue.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
// Installed as the Qt message handler. It discards every message so that debug output from the
// catalogue classes does not flood the fuzzer's log.
void dropDebugLines(QtMsgType, const QMessageLogContext&, const QString&)
{ }

// Aborts on a broken property so that libFuzzer keeps the input as a crash, with the property's
// text printed first.
void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "catalogue property broken: %s\n", what);
        std::abort();
    }
}

// Every answer class wraps the same message. Results cast to void are only touched, so a read past
// the payload shows up under the sanitizer. The require() calls pin the few relations each
// accessor promises.
void readEveryAnswer(const VantorBusMsg& msg)
{
    // Taken once so that element counts can be compared against the payload size.
    const int length = msg.GetPayload().size();
    // The sample vector has a fixed length whatever the payload holds, including an empty payload.
    require(FftCorrelatedDataRespMsg(msg).samples().size() == FftCorrelatedDataRespMsg::kSampleCount, "32 samples");
    (void)GetCountryMsgResp(msg).country();
    const GetFreqRangeMsgResp range(msg);
    (void)range.lowestFrequency();
    (void)range.highestFrequency();
    (void)range.histogramFirstChannel();
    (void)range.histogramChannelCount();
    (void)GetFreqValueMsgResp(msg).frequency();
    (void)GetOperatingModeMsgResp(msg).operatingMode();
    (void)GetPowerLevelMsgResp(msg).powerLevel();
    const GetSysInformationMsgResp info(msg);
    // With adminOptions 0x45, bit 6 (0x40) is set, so nineHundredMegahertzHead() must be true.
    // With 0x05 it must be false.
    require(info.nineHundredMegahertzHead() == ((info.adminOptions() & 0x40) != 0), "900 MHz bit is admin bit 6");
    (void)info.headId();
    (void)info.headVariant();
    const SystemDataBlock data = GetSystemDataMsgResp(msg).systemData();
    // After one serialization the bytes are a fixed point: parsing and serializing again gives
    // them back unchanged.
    require(SystemDataBlock::fromBytes(data.toBytes()).toBytes() == data.toBytes(), "system data round trip");
    (void)GetUflagsMsgResp(msg).startupParameter();
    const GetZoneListMsgResp zones(msg);
    // One region code per payload byte, so an empty payload gives an empty list.
    require(zones.regionCodes().size() == length, "one region per byte");
    // The selected region comes from the header's sub-type, not from the payload.
    require(zones.selectedRegion() == msg.GetSubType(), "selected region is the sub-type");
    const GetZoneMsgResp zone(msg);
    require(zone.narrowZone() == ((zone.flags() & 0x04) != 0), "narrow zone is flag 4");
    (void)zone.lowestFrequency();
    (void)zone.highestFrequency();
    (void)zone.frequencyStep();
    (void)zone.histogramFirstChannel();
    (void)zone.histogramChannelCount();
    const SetEepromMsgResp eeprom(msg);
    (void)eeprom.isEraseFinished();
    (void)eeprom.isWriteFinished();
    (void)eeprom.checkValue();
    const VantorGetAmbientResponseMsg ambient(msg);
    // The first two payload bytes are the header read by band() and followsQuietestWindow(). Five
    // bytes give three levels. For zero or one byte, qMax holds the expected count at 0.
    require(ambient.levels().size() == qMax(0, length - 2), "levels follow the two header bytes");
    (void)ambient.band();
    (void)ambient.followsQuietestWindow();
    const VantorGetResultResponseMsg result(msg);
    (void)result.powerLevel();
    (void)result.secondHarmonic();
    (void)result.thirdHarmonic();
    const GetSmbMsg smb(msg);
    (void)smb.GetWordResult();
    // The string may be shorter than the payload but never longer.
    require(smb.GetStringResult().size() <= length, "battery text within the payload");
    const GetPingMsg ping(msg);
    (void)ping.externalPowerConnected();
    (void)ping.manufacturerStatus();
    (void)ping.chargePercent();
    require(GetSelectIdMsg(msg).versionText().size() <= length, "version text within the payload");
    (void)RtcClockRegisters::decode(msg.GetPayload());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Runs once before any input, so every later Qt message goes to dropDebugLines.
    qInstallMessageHandler(dropDebugLines);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray frame(reinterpret_cast<const char*>(data), static_cast<int>(size));
    // The whole input is parsed as one received frame.
    const VantorBusMsg msg(frame);
    // For a frame shorter than the header, qMax makes the limit 0, so the payload must be empty.
    require(msg.GetPayload().size() <= qMax(0, frame.size() - VantorBusMsg::kHeaderSize), "payload within the frame");
    readEveryAnswer(msg);

    // What we send parses back to the same message.
    const VantorBusMsg back(msg.serialize());
    // Only the type, sub-type, destination and payload are compared after the round trip.
    require(back.GetMsgType() == msg.GetMsgType() && back.GetSubType() == msg.GetSubType()
            && back.GetDestId() == msg.GetDestId() && back.GetPayload() == msg.GetPayload(),
        "serialize round trip");
    return 0;
}
