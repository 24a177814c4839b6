/*
 * Builds, once, the table of payload numbers the catalogue accessors can read: each row pairs the
 * commands carrying a value with its name, unit and a reader that wraps the message in the
 * matching catalogue class and returns the value widened to quint32. The system data rows share
 * one command list and come from systemDataField. carriesClock answers separately for the two
 * clock commands.
 */
#include "buspayloadfields.h"

#include "getfreqvaluemsgresp.h"
#include "getsystemdatamsgresp.h"
#include "vantorbusmsg.h"
#include "vantorgetresultresponsemsg.h"

namespace {
using Field = BusPayloadFields::Field;

// Shared command lists; a row applies only to messages whose type is in its list.
const QVector<int> kFrequency {MsgGetFreqValueResp, MsgSetFreqValue, MsgSetFreqValueResp};
const QVector<int> kSystemData {MsgGetSystemDataResp, MsgSetSystemData, MsgSetSystemDataResp};

// The member pointer into SystemDataBlock is copied into the lambda, and whatever the member's
// type, the value read is cast to quint32.
template <typename Value> Field systemDataField(const char* name, const char* unit, Value SystemDataBlock::*member)
{
    return {kSystemData, name, unit,
        [member](const VantorBusMsg& msg) { return quint32(GetSystemDataMsgResp(msg).systemData().*member); }};
}

QList<Field> makeFields()
{
    // Names need not be unique: powerLevel appears for MsgResultResponse and again for the system
    // data commands, so a row is told apart by its name together with its commands.
    return {
        {kFrequency, "frequency", "Hz", [](const VantorBusMsg& msg) { return GetFreqValueMsgResp(msg).frequency(); }},
        {{MsgResultResponse}, "powerLevel", "",
            [](const VantorBusMsg& msg) { return quint32(VantorGetResultResponseMsg(msg).powerLevel()); }},
        {{MsgResultResponse}, "secondHarmonic", "",
            [](const VantorBusMsg& msg) { return quint32(VantorGetResultResponseMsg(msg).secondHarmonic()); }},
        {{MsgResultResponse}, "thirdHarmonic", "",
            [](const VantorBusMsg& msg) { return quint32(VantorGetResultResponseMsg(msg).thirdHarmonic()); }},
        systemDataField("operatingMode", "", &SystemDataBlock::operatingMode),
        systemDataField("freqMode", "", &SystemDataBlock::freqMode),
        systemDataField("powerLevel", "", &SystemDataBlock::powerLevel),
        systemDataField("txPowerMode", "", &SystemDataBlock::txPowerMode),
        systemDataField("freqValue", "Hz", &SystemDataBlock::freqValue),
        systemDataField("audioSource", "", &SystemDataBlock::audioSource),
        systemDataField("dspGainLevel", "", &SystemDataBlock::dspGainLevel),
        systemDataField("volume", "", &SystemDataBlock::volume),
        systemDataField("mute", "", &SystemDataBlock::mute),
        systemDataField("tripLevel", "", &SystemDataBlock::tripLevel),
        systemDataField("brightness", "", &SystemDataBlock::brightness),
        systemDataField("headlight", "", &SystemDataBlock::headlight),
        systemDataField("haptic", "", &SystemDataBlock::haptic),
        systemDataField("standbyTime", "", &SystemDataBlock::standbyTime),
        systemDataField("autoPowerOff", "", &SystemDataBlock::autoPowerOff),
        systemDataField("toneStyle", "", &SystemDataBlock::toneStyle),
        systemDataField("startupParameter", "", &SystemDataBlock::startupParameter),
        systemDataField("region", "", &SystemDataBlock::region),
    };
}
} // namespace

const QList<Field>& BusPayloadFields::all()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const QList<Field> fields = makeFields();
    return fields;
}

bool BusPayloadFields::carriesClock(int command)
{
    // Only these two commands; every other code gives false.
    return command == MsgRtcGetDateTime || command == MsgRtcSetDateTime;
}
