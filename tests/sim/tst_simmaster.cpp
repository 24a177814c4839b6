/*
 * Tests the simulated master through SimHarness. request sends one frame to a node and returns the
 * answers produced at once, take collects answers produced later, and systemData exposes the
 * master's settings block, whose byte offsets the checks use directly. instrument() gives access
 * to reboot and the master itself. The cases cover set and get command pairs, the settings block
 * and saved settings, operating modes, country and start-up flags, zones for every region in both
 * bands, processor versions, keypad presses, and image pushes answered after a delay.
 */
#include "simconfig.h"
#include "simharness.h"
#include "simmaster.h"
#include "simzone.h"
#include "systemdatalayout.h"
#include "vantorbusmsgtype.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
QByteArray bytes(std::initializer_list<quint8> values)
{
    QByteArray result;
    for (quint8 v : values)
        result.append(static_cast<char>(v));
    return result;
}

// Reduces answers to their command codes, so a whole sequence of answers compares against one
// list.
QList<int> commands(const QList<VantorBusMsg>& messages)
{
    QList<int> codes;
    for (const VantorBusMsg& msg : messages)
        codes.append(msg.GetMsgType());
    return codes;
}

// Reads four payload bytes starting at offset, lowest byte first: 01 02 03 04 gives 0x04030201.
quint32 littleEndian(const QByteArray& payload, int offset)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<quint8>(payload.at(offset + i));
    return value;
}
} // namespace

class TestSimMaster : public QObject
{
    Q_OBJECT

private slots:
    void setRequestAnswersWithNextOddCodeAndStores_data();
    void setRequestAnswersWithNextOddCodeAndStores();
    void systemDataRequestsUseTheBlock();
    void loadSettingsAnswersOnlyTheLoad();
    void rebootedMasterComesBackWithItsSavedSettings();
    void scansReturnToTheModeTheyInterrupted();
    void countryModelAndStartupFlags();
    void zoneOfEveryRegion_data();
    void zoneOfEveryRegion();
    void systemInformationCarriesHeadAndAdminOptions();
    void versionOfEveryProcessor();
    void keysChangeSettingsAndAreReported_data();
    void keysChangeSettingsAndAreReported();
    void heldKeyRepeatsSlowly();
    void imagePushesAreAnsweredLater_data();
    void imagePushesAreAnsweredLater();
};

void TestSimMaster::setRequestAnswersWithNextOddCodeAndStores_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("offset");

    // Each row gives a set command, the value sent, and the offset in the settings block where
    // that value must land. A multi-byte value such as the frequency fills consecutive bytes from
    // its offset.
    QTest::newRow("power level") << 38 << bytes({7}) << 6;
    QTest::newRow("tx power mode") << 42 << bytes({0}) << 7;
    QTest::newRow("freq mode") << 46 << bytes({0}) << 5;
    QTest::newRow("freq value 915 MHz") << 50 << bytes({0xC0, 0x5E, 0x89, 0x36}) << 8;
    QTest::newRow("volume 5 muted") << 62 << bytes({0x85}) << 15;
    QTest::newRow("audio output") << 70 << bytes({0}) << 12;
    QTest::newRow("dsp gain") << 74 << bytes({2}) << 13;
    QTest::newRow("trip level") << 82 << bytes({3}) << 16;
    QTest::newRow("target haptic") << 86 << bytes({2}) << 20;
    QTest::newRow("headlight") << 90 << bytes({1}) << 19;
    QTest::newRow("standby time") << 94 << bytes({0}) << 21;
    QTest::newRow("auto off") << 98 << bytes({4}) << 22;
    QTest::newRow("brightness") << 126 << bytes({0}) << 17;
    QTest::newRow("tone style") << 130 << bytes({1}) << 25;
}

void TestSimMaster::setRequestAnswersWithNextOddCodeAndStores()
{
    QFETCH(int, command);
    QFETCH(QByteArray, value);
    QFETCH(int, offset);
    SimHarness sim {SimConfig()};
    const QByteArray before = sim.systemData();

    // Each request builds a fresh harness, so the block differs from the one taken just before
    // only by what this request changes.
    const QList<VantorBusMsg> answers = sim.request(NodeMaster, command, 0, value);

    QCOMPARE(answers.size(), 1);
    // The answer code is the request code plus one, for example 38 answered by 39. The answer
    // comes from the master and echoes the value.
    QCOMPARE(int(answers.first().GetMsgType()), command + 1);
    QCOMPARE(answers.first().GetSourceId(), quint8(NodeMaster));
    QCOMPARE(answers.first().GetPayload(), value);
    QByteArray expected = before;
    // The expected block is the old one with only the value's bytes replaced, so a set that
    // touched any other byte would fail.
    expected.replace(offset, value.size(), value);
    QCOMPARE(sim.systemData(), expected);
}

void TestSimMaster::systemDataRequestsUseTheBlock()
{
    SimHarness sim {SimConfig()};
    const QList<VantorBusMsg> answers = sim.request(NodeMaster, MsgGetSystemData);
    QCOMPARE(commands(answers), QList<int>({MsgGetSystemDataResp}));
    const QByteArray block = answers.first().GetPayload();
    QCOMPARE(block.size(), int(SystemDataSize));
    QVERIFY(block.startsWith("QVX0"));

    // A block from the touch screen replaces the settings but not the start-up flags.
    sim.request(NodeMaster, MsgSetUflags, 0, bytes({1, 255}));
    // Bytes 6 and 27 are changed, and byte 26 is sent as 0 after the start-up flags were set to 1.
    QByteArray imported = block;
    imported[6] = 17;
    imported[27] = 35;
    imported[26] = 0;
    const QList<VantorBusMsg> setAnswers = sim.request(NodeMaster, MsgSetSystemData, 0, imported);
    QCOMPARE(commands(setAnswers), QList<int>({MsgSetSystemDataResp}));
    // Both the answer and the stored block keep byte 26 at 1, so an imported block cannot clear
    // the flags set by MsgSetUflags.
    imported[26] = 1;
    QCOMPARE(setAnswers.first().GetPayload(), imported);
    QCOMPARE(sim.systemData(), imported);
}

// The load is answered with 117 alone: the touch screen asks for the
// loaded settings itself.
void TestSimMaster::loadSettingsAnswersOnlyTheLoad()
{
    SimHarness sim {SimConfig()};
    // The factory block is taken before any change; power level 3 is then saved and 9 is left
    // unsaved.
    const QByteArray factory = sim.systemData();
    sim.request(NodeMaster, MsgSetPowerLevel, 0, bytes({3}));
    QCOMPARE(commands(sim.request(NodeMaster, MsgSaveUserSettings)), QList<int>({MsgSaveUserSettingsAck}));
    sim.request(NodeMaster, MsgSetPowerLevel, 0, bytes({9}));

    // Sub-type 1 loads the saved settings (power level 3 at offset 6). Sub-type 2 loads the
    // factory block, and neither load queues any further answer.
    QCOMPARE(commands(sim.request(NodeMaster, MsgLoadUserSettings, 1)), QList<int>({MsgLoadUserSettingsResp}));
    QCOMPARE(sim.systemData().at(6), char(3));

    QCOMPARE(commands(sim.request(NodeMaster, MsgLoadUserSettings, 2)), QList<int>({MsgLoadUserSettingsResp}));
    QCOMPARE(sim.systemData(), factory);
    QVERIFY(sim.take().isEmpty());
}

// A rebooted master is silent for its reboot time and comes back with the
// settings it saved, not those set since.
void TestSimMaster::rebootedMasterComesBackWithItsSavedSettings()
{
    SimConfig config;
    // A 100 ms reboot ends well within the retry time of QTRY_VERIFY, so the loop below sees the
    // master answer again.
    config.rebootMs = 100;
    SimHarness sim {config};
    sim.request(NodeMaster, MsgSetPowerLevel, 0, bytes({3}));
    sim.request(NodeMaster, MsgSaveUserSettings);
    sim.request(NodeMaster, MsgSetPowerLevel, 0, bytes({9}));

    sim.instrument().reboot(NodeMaster);
    // Right after the reboot the master gives no answer at all. The following line keeps asking
    // until it answers.
    QVERIFY(sim.request(NodeMaster, MsgGetSystemData).isEmpty());
    QTRY_VERIFY(!sim.request(NodeMaster, MsgGetSystemData).isEmpty());
    // After the reboot the master reports 3, the saved value, not the 9 that was set after saving.
    QCOMPARE(int(sim.instrument().master()->powerLevel()), 3);
}

void TestSimMaster::scansReturnToTheModeTheyInterrupted()
{
    SimHarness sim {SimConfig()};
    const quint8 modes[] = {3, 8, 9, 6, 255};
    const quint8 answered[] = {3, 8, 9, 6, 3};
    // After 3, the modes 8, 9 and 6 are answered as sent, and 255 is answered with 3, the mode set
    // before them. That 3 is also what remains at offset 4.
    for (int i = 0; i < 5; ++i) {
        const QList<VantorBusMsg> answers = sim.request(NodeMaster, MsgSetOperatingMode, 0, bytes({modes[i]}));
        QCOMPARE(commands(answers), QList<int>({MsgSetOperatingModeResp}));
        QCOMPARE(answers.first().GetPayload(), bytes({answered[i]}));
    }
    QCOMPARE(sim.systemData().at(4), char(3));
}

void TestSimMaster::countryModelAndStartupFlags()
{
    SimHarness sim {SimConfig()};
    QCOMPARE(sim.request(NodeMaster, MsgSetCountry, 0, bytes({34})).first().GetPayload(), bytes({34}));
    // A model code is answered but leaves the region alone.
    const QList<VantorBusMsg> model = sim.request(NodeMaster, MsgSetCountry, 0, bytes({20}));
    QCOMPARE(commands(model), QList<int>({MsgSetCountryResp}));
    QCOMPARE(model.first().GetPayload(), bytes({20}));
    QCOMPARE(sim.request(NodeMaster, MsgGetCountry).first().GetPayload(), bytes({34}));
    QCOMPARE(sim.request(NodeMaster, MsgGetZoneList).first().GetSubType(), quint8(34));

    // The two-byte flags request is answered with its first byte only. That byte is stored at
    // offset 26 and can be set back to 0.
    QCOMPARE(sim.request(NodeMaster, MsgSetUflags, 0, bytes({1, 255})).first().GetPayload(), bytes({1}));
    QCOMPARE(sim.request(NodeMaster, MsgGetUflags).first().GetPayload(), bytes({1}));
    QCOMPARE(sim.systemData().at(26), char(1));
    QCOMPARE(sim.request(NodeMaster, MsgSetUflags, 0, bytes({0, 255})).first().GetPayload(), bytes({0}));
}

void TestSimMaster::zoneOfEveryRegion_data()
{
    QTest::addColumn<bool>("band900");
    QTest::addColumn<int>("region");
    // One row for each region SimZone knows, in each of the 2400 and 900 bands.
    for (bool band900 : {false, true}) {
        for (quint8 region : SimZone::regions())
            QTest::addRow("%s region %d", band900 ? "900" : "2400", region) << band900 << int(region);
    }
}

void TestSimMaster::zoneOfEveryRegion()
{
    QFETCH(bool, band900);
    QFETCH(int, region);
    SimConfig config;
    config.band900 = band900;
    SimHarness sim {config};

    const QList<VantorBusMsg> answers = sim.request(NodeMaster, MsgGetZone, static_cast<quint8>(region));

    QCOMPARE(commands(answers), QList<int>({MsgGetZoneResp}));
    QCOMPARE(answers.first().GetSubType(), quint8(region));
    const QByteArray zone = answers.first().GetPayload();
    QVERIFY(zone.size() >= 18);
    const quint32 start = littleEndian(zone, 0);
    const quint32 end = littleEndian(zone, 4);
    // Bytes 14–15 and 16–17 are 16-bit values, lowest byte first: 0x84 0x03 reads as 0x0384, which
    // is 900.
    const quint32 base = static_cast<quint8>(zone.at(14)) + 256u * static_cast<quint8>(zone.at(15));
    const quint32 bins = static_cast<quint8>(zone.at(16)) + 256u * static_cast<quint8>(zone.at(17));
    QVERIFY(start <= end);
    // The histogram covers the zone, and an ambient sweep of it fits in one frame.
    QVERIFY(base * 1000000ull <= start);
    QVERIFY(end < (base + bins) * 1000000ull);
    QVERIFY(bins > 0 && bins + 2 <= VantorBusMsg::kMaxPayload && bins < 256);

    const QList<VantorBusMsg> list = sim.request(NodeMaster, MsgGetZoneList);
    QVERIFY(list.first().GetPayload().contains(static_cast<char>(region)));
}

void TestSimMaster::systemInformationCarriesHeadAndAdminOptions()
{
    for (bool band900 : {false, true}) {
        SimConfig config;
        config.band900 = band900;
        SimHarness sim {config};
        const QByteArray info = sim.request(NodeMaster, MsgGetSysInformation).first().GetPayload();
        QVERIFY(info.size() >= 5);
        // Bit 0x40 of byte 2 follows the configured band. Admin options then overwrite bytes 2 and
        // 3, so the later read is compared as two whole bytes.
        QCOMPARE(bool(info.at(2) & 0x40), band900);

        const QList<VantorBusMsg> set = sim.request(NodeMaster, MsgSetAdminOptions, 0, bytes({0x34, 0x12}));
        QCOMPARE(commands(set), QList<int>({MsgAdminOptionsResp}));
        QCOMPARE(sim.request(NodeMaster, MsgGetSysInformation).first().GetPayload().mid(2, 2), bytes({0x34, 0x12}));
    }
}

void TestSimMaster::versionOfEveryProcessor()
{
    SimHarness sim {SimConfig()};
    QSet<QByteArray> texts;
    // Processors 0 to 5 are each answered with MsgSelectId itself, not the next code. The answer's
    // sub-type echoes the processor, and all six texts must be non-empty and different.
    for (quint8 cpu = 0; cpu <= 5; ++cpu) {
        const QList<VantorBusMsg> answers = sim.request(NodeMaster, MsgSelectId, cpu);
        QCOMPARE(commands(answers), QList<int>({MsgSelectId}));
        QCOMPARE(answers.first().GetSubType(), cpu);
        texts.insert(answers.first().GetPayload());
    }
    QCOMPARE(texts.size(), 6);
    QVERIFY(!texts.contains(QByteArray()));
}

void TestSimMaster::keysChangeSettingsAndAreReported_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("expected");

    // From power level 10, volume 10 with sound on, search mode 2.
    QTest::newRow("power up") << 0x01 << 6 << 11;
    QTest::newRow("power down") << 0x02 << 6 << 9;
    QTest::newRow("volume down") << 0x04 << 15 << 9;
    QTest::newRow("volume up") << 0x08 << 15 << 11;
    QTest::newRow("audio") << 0x10 << 4 << 3;
    // 0x8A is 10 with the 0x80 bit set, matching the "volume 5 muted" row where 5 is sent as 0x85.
    QTest::newRow("set mutes") << 0x20 << 15 << 0x8A;
    QTest::newRow("on/off to standby") << 0x80 << 4 << 0;
}

void TestSimMaster::keysChangeSettingsAndAreReported()
{
    QFETCH(int, key);
    QFETCH(int, offset);
    QFETCH(int, expected);
    SimHarness sim {SimConfig()};
    sim.request(NodeMaster, MsgSetPowerLevel, 0, bytes({10}));
    sim.request(NodeMaster, MsgSetVolume, 0, bytes({10}));
    sim.request(NodeMaster, MsgSetOperatingMode, 0, bytes({2}));

    // A press is acknowledged and also reported with a MsgGetTxPowerModeResp. The release (key 0)
    // is only acknowledged, and the setting is read after the release.
    const QList<VantorBusMsg> pressed = sim.request(NodeMaster, MsgSetKeyPressEvent, static_cast<quint8>(key));
    QCOMPARE(commands(pressed), QList<int>({MsgSetKeyPressEventAck, MsgGetTxPowerModeResp}));
    QCOMPARE(commands(sim.request(NodeMaster, MsgSetKeyPressEvent, 0)), QList<int>({MsgSetKeyPressEventAck}));
    QCOMPARE(int(quint8(sim.systemData().at(offset))), expected);
}

void TestSimMaster::heldKeyRepeatsSlowly()
{
    SimHarness sim {SimConfig()};
    sim.request(NodeMaster, MsgSetPowerLevel, 0, bytes({10}));
    // The keypad repeats a held key every 10 ms; the power level steps every 20 repeats.
    for (int press = 0; press < 20; ++press)
        sim.request(NodeMaster, MsgSetKeyPressEvent, 0x01);
    // The first press steps 10 to 11 at once. Presses 2 to 20 are repeats and change nothing, and
    // press 21 is the 20th repeat, stepping to 12.
    QCOMPARE(sim.systemData().at(6), char(11));
    sim.request(NodeMaster, MsgSetKeyPressEvent, 0x01);
    QCOMPARE(sim.systemData().at(6), char(12));
    sim.request(NodeMaster, MsgSetKeyPressEvent, 0);
    // After a release a new press steps at once again, to 13.
    sim.request(NodeMaster, MsgSetKeyPressEvent, 0x01);
    QCOMPARE(sim.systemData().at(6), char(13));

    // At the top the key changes nothing and nothing is reported.
    sim.request(NodeMaster, MsgSetPowerLevel, 0, bytes({20}));
    sim.request(NodeMaster, MsgSetKeyPressEvent, 0);
    // From level 20 a power-up press is only acknowledged: the level does not change, so no report
    // follows.
    QCOMPARE(commands(sim.request(NodeMaster, MsgSetKeyPressEvent, 0x01)), QList<int>({MsgSetKeyPressEventAck}));
}

void TestSimMaster::imagePushesAreAnsweredLater_data()
{
    QTest::addColumn<int>("command");
    QTest::newRow("battery board") << int(MsgSetBBMFlash);
    QTest::newRow("head display") << int(MsgSetLEDFlash);
}

void TestSimMaster::imagePushesAreAnsweredLater()
{
    QFETCH(int, command);
    SimConfig config;
    // With a 50 ms delay, request returns nothing, and the answer shows up later through take.
    config.flashPushDelayMs = 50;
    SimHarness sim {config};

    QVERIFY(sim.request(NodeMaster, command).isEmpty());
    QList<VantorBusMsg> answers;
    // The comma expression adds whatever take returns on each retry and then tests whether
    // anything has arrived. The answer carries the push command's own code and comes from the
    // master.
    QTRY_VERIFY((answers += sim.take(), !answers.isEmpty()));
    QCOMPARE(commands(answers), QList<int>({command}));
    QCOMPARE(answers.first().GetSourceId(), quint8(NodeMaster));
}

QTEST_GUILESS_MAIN(TestSimMaster)
#include "tst_simmaster.moc"
