/*
 * Checks the request catalogue. Each request class must set the command, destination, sub-type and
 * payload its row lists, and the vocabulary must map command and destination back to that class
 * name. Further tests fix serialized frame bytes and the erase and write-record helpers with their
 * block and padding arithmetic. They also fix the saturating BCD encoder for clock registers and
 * the system data block layout, written out and read back.
 */
#include "vantorbuscatalogue.h"
#include "vantorbusvocabulary.h"

#include <QtTest>

namespace {
// A fixed Sunday afternoon, so the clock payload below is known in advance.
const QDateTime kSundayAfternoon(QDate(2025, 3, 9), QTime(14, 7, 5));

// Bytes cycle 1 to 251 and are never 0, so zero padding added by the record helpers cannot be
// mistaken for data.
QByteArray numbered(int size)
{
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = static_cast<char>(i % 251 + 1);
    return data;
}
} // namespace

class TestCatalogueRequests : public QObject
{
    Q_OBJECT
private slots:
    void requestFields_data();
    void requestFields();
    void frameBytes_data();
    void frameBytes();
    void eraseAndWriteRecords_data();
    void eraseAndWriteRecords();
    void eraseKeepsTheHeaderToEightBytes();
    void writeFillsShortRecord();
    void bcdEncoding_data();
    void bcdEncoding();
    void systemDataBlockLayout();
    void systemDataBlockReadsBack();
};

void TestCatalogueRequests::requestFields_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<VantorBusMsg>("msg");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("destination");
    QTest::addColumn<int>("subType");
    QTest::addColumn<QByteArray>("payload");

    auto row = [](const char* name, const char* className, const VantorBusMsg& msg, int command, int destination,
                   int subType, const char* hex) {
        QTest::newRow(name) << QString::fromLatin1(className) << msg << command << destination << subType
                            << QByteArray::fromHex(hex);
    };
    row("version of the radio", "StatusRequestMsg", StatusRequestMsg(NodeRadio), 0, 75, 0, "");
    row("version of processor 3", "GetSelectIdMsg", GetSelectIdMsg(3), 1, 72, 3, "");
    // 0x1240 goes out low byte first as 40 12.
    row("admin options low byte first", "SetAdminOptionsMsg", SetAdminOptionsMsg(0x1240), 2, 72, 0, "4012");
    row("battery ping", "GetPingMsg", GetPingMsg(), 17, 70, 0, "");
    row("reset keypad controller", "MasterResetRequest", MasterResetRequest(NodeKeypad), 18, 71, 0, "01");
    row("smart-battery register", "GetSmbMsg", GetSmbMsg(GetSmbMsg::ManufactureDate), 19, 70, 27, "");
    row("push battery-board image", "SetFlashMsgReq", SetFlashMsgReq(SetFlashMsgReq::BatteryBoardImage), 20, 72, 0, "");
    row("push head-display image", "SetFlashMsgReq", SetFlashMsgReq(SetFlashMsgReq::HeadDisplayImage), 21, 72, 0, "");
    // BCD fields in the order seconds, minutes, hours, weekday with Sunday as 07, day, month,
    // two-digit year.
    row("set clock, Sunday", "RtcSetDateTimeMsg", RtcSetDateTimeMsg(kSundayAfternoon, NodeBatteryBoard), 22, 70, 0,
        "05071407090325");
    row("read clock", "RtcGetDateTimeMsg", RtcGetDateTimeMsg(), 23, 70, 0, "");
    row("search mode", "SetOperatingModeMsg", SetOperatingModeMsg(MasterSearch), 34, 72, 0, "ff");
    // 2,404,000,000 = 0x8F4A2100, sent little-endian as 00 21 4a 8f.
    row("frequency 2,404,000,000 Hz", "SetFreqValueMsg", SetFreqValueMsg(2404000000u), 50, 72, 0, "00214a8f");
    // Mute sets bit 7: 0x80 | 5 = 0x85.
    row("volume 5 muted", "SetVolumeMsg", SetVolumeMsg(5, true), 62, 72, 0, "85");
    row("volume 5", "SetVolumeMsg", SetVolumeMsg(5, false), 62, 72, 0, "05");
    // 200 is held to 0x7f and -3 to 0, leaving 0x80 from the mute bit alone.
    row("volume too high cannot set mute", "SetVolumeMsg", SetVolumeMsg(200, false), 62, 72, 0, "7f");
    row("negative volume", "SetVolumeMsg", SetVolumeMsg(-3, true), 62, 72, 0, "80");
    row("trip level to the master", "SetTripLevelMsg", SetTripLevelMsg(7), 82, 72, 0, "07");
    // Same command 82 as the trip level, told apart only by destination, which is why className
    // takes a destination.
    row("vibration to the keypad controller", "VantorActivateHapticRequest", VantorActivateHapticRequest(1), 82, 71, 0,
        "0401");
    // The key code rides in the sub-type with no payload; a release sends sub-type 0.
    row("key press", "SetKeyPressEventMsg", SetKeyPressEventMsg(0x31), 106, 72, 0x31, "");
    row("key release", "SetKeyPressEventMsg", SetKeyPressEventMsg(SetKeyPressEventMsg::kKeyReleased), 106, 72, 0, "");
    row("3rd-harmonic spectrum", "FftCorrelatedDataRequestMsg",
        FftCorrelatedDataRequestMsg(FftCorrelatedDataRequestMsg::ThirdHarmonic), 112, 75, 0, "03");
    row("factory defaults", "LoadUserSettingsMsg", LoadUserSettingsMsg(LoadUserSettingsMsg::FactoryDefaults), 116, 72,
        2, "");
    // Value 1 gives first byte 01, value 2 gives 00; the second byte is ff in both.
    row("start-up flag set", "SetUflagsMsg", SetUflagsMsg(1), 142, 72, 0, "01ff");
    row("start-up flag other value", "SetUflagsMsg", SetUflagsMsg(2), 142, 72, 0, "00ff");
    row("result request", "VantorGetResultRequestMsg", VantorGetResultRequestMsg(), 148, 75, 0, "");
    row("keypad exit", "SetKeypadExitMsg", SetKeypadExitMsg(), 154, 72, 0, "00");
    row("zone of region 9", "GetZoneMsg", GetZoneMsg(9), 156, 72, 9, "");
}

void TestCatalogueRequests::requestFields()
{
    QFETCH(QString, className);
    QFETCH(VantorBusMsg, msg);
    QFETCH(int, command);
    QFETCH(int, destination);
    QFETCH(int, subType);
    QFETCH(QByteArray, payload);

    QCOMPARE(int(msg.GetMsgType()), command);
    QCOMPARE(int(msg.GetDestId()), destination);
    QCOMPARE(int(msg.GetSubType()), subType);
    QCOMPARE(msg.GetPayload().toHex(), payload.toHex());
    // The vocabulary names the class that builds the request.
    QCOMPARE(QString::fromLatin1(VantorBusVocabulary::className(command, NodeTouchScreen, destination)), className);
}

void TestCatalogueRequests::frameBytes_data()
{
    QTest::addColumn<VantorBusMsg>("msg");
    QTest::addColumn<QByteArray>("frame");

    // The expected frame here is hex text compared with serialize().toHex() directly, not decoded
    // bytes.
    QTest::newRow("system data request") << VantorBusMsg(GetSystemDataMsg()) << QByteArray("828a4845780000000501");
    QTest::newRow("volume 5 muted") << VantorBusMsg(SetVolumeMsg(5, true)) << QByteArray("828a48453e000100855101");
    // 266 bytes of 0xFF sum past 65535: 68019 wraps to 0x09B3.
    QTest::newRow("checksum wraps") << VantorBusMsg(MsgSetEeprom, NodeHead, 3, QByteArray(266, '\xFF'))
                                    << QByteArray("828a4a4520030a01") + QByteArray(266, '\xFF').toHex() + "b309";
}

void TestCatalogueRequests::frameBytes()
{
    QFETCH(VantorBusMsg, msg);
    QFETCH(QByteArray, frame);

    QCOMPARE(msg.serialize().toHex(), frame);
}

void TestCatalogueRequests::eraseAndWriteRecords_data()
{
    QTest::addColumn<int>("dataLength");
    QTest::addColumn<int>("blocks");

    // Each block is 65536 bytes: 65537 needs two, and empty data still counts one block.
    QTest::newRow("one full block") << 65536 << 1;
    QTest::newRow("one byte over") << 65537 << 2;
    QTest::newRow("no data") << 0 << 1;
    QTest::newRow("partial record") << 300 << 1;
}

void TestCatalogueRequests::eraseAndWriteRecords()
{
    QFETCH(int, dataLength);
    QFETCH(int, blocks);
    const QByteArray data = numbered(dataLength);
    const QByteArray header = QByteArray::fromHex("0102030405060708");

    // Erase is command 32, sub-type 2; its payload is the block count, the given byte 0x5A, then
    // eight header bytes.
    const SetEepromMsgReq erase = SetEepromMsgReq::erase(NodeHead, dataLength, 0x5A, header);
    QCOMPARE(int(erase.GetMsgType()), 32);
    QCOMPARE(int(erase.GetDestId()), 74);
    QCOMPARE(int(erase.GetSubType()), 2);
    QCOMPARE(erase.GetPayload().toHex(), (QByteArray(1, char(blocks)) + '\x5A' + header).toHex());

    const QVector<QByteArray> records = SetEepromMsgReq::writeRecords(data);
    // 256 records of 256 bytes fill one 65536-byte block.
    QCOMPARE(records.size(), blocks * 256);
    QByteArray written;
    for (const QByteArray& record : records) {
        QCOMPARE(record.size(), 256);
        written += record;
    }
    // Data is zero-padded to whole blocks: 300 bytes gain 65236 zeros, 65537 bytes gain 65535.
    QCOMPARE(written, data + QByteArray(blocks * 65536 - dataLength, '\0'));
}

void TestCatalogueRequests::eraseKeepsTheHeaderToEightBytes()
{
    const QByteArray longHeader = QByteArray::fromHex("01020304050607080910");
    // A ten-byte header keeps its first eight bytes; a one-byte header gains seven zeros. One data
    // byte still needs one block, hence the leading 01.
    QCOMPARE(
        SetEepromMsgReq::erase(NodeKeypad, 1, 3, longHeader).GetPayload().toHex(), QByteArray("01030102030405060708"));
    QCOMPARE(SetEepromMsgReq::erase(NodeKeypad, 1, 3, "\x01").GetPayload().toHex(), QByteArray("01030100000000000000"));
}

void TestCatalogueRequests::writeFillsShortRecord()
{
    // Write uses sub-type 3 and pads the record to 256 bytes: two given bytes gain 254 zeros.
    const SetEepromMsgReq write = SetEepromMsgReq::write(NodeKeypad, "\x11\x22");
    QCOMPARE(int(write.GetDestId()), 71);
    QCOMPARE(int(write.GetSubType()), 3);
    QCOMPARE(write.GetPayload(), QByteArray("\x11\x22") + QByteArray(254, '\0'));
}

void TestCatalogueRequests::bcdEncoding_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("bcd");

    QTest::newRow("0") << 0 << 0x00;
    QTest::newRow("7") << 7 << 0x07;
    QTest::newRow("59") << 59 << 0x59;
    QTest::newRow("98") << 98 << 0x98;
    QTest::newRow("99") << 99 << 0x99;
    // Values above 99 saturate at 0x99, so a four-digit year would encode as 99.
    QTest::newRow("2025 is more than 99") << 2025 << 0x99;
    // A negative field, as an invalid QTime reports, encodes as 00.
    QTest::newRow("invalid time gives -1") << -1 << 0x00;
}

void TestCatalogueRequests::bcdEncoding()
{
    QFETCH(int, value);
    QFETCH(int, bcd);

    QCOMPARE(int(RtcClockRegisters::toBcd(value)), bcd);
}

void TestCatalogueRequests::systemDataBlockLayout()
{
    SystemDataBlock block;
    block.operatingMode = 1;
    block.freqMode = 2;
    block.powerLevel = 3;
    block.txPowerMode = 4;
    block.freqValue = 2404000000u;
    block.audioSource = 5;
    block.dspGainLevel = 6;
    block.volume = 5;
    block.mute = true;
    block.tripLevel = 7;
    block.brightness = 8;
    block.headlight = 9;
    block.haptic = 10;
    block.standbyTime = 11;
    block.autoPowerOff = 12;
    block.toneStyle = 13;
    block.startupParameter = true;
    block.region = 14;

    // Layout: four fixed leading bytes, four mode bytes, frequency at offsets 8 to 11, audio
    // source and gain, zero at 14, volume with mute bit at 15. Trip level and brightness follow,
    // then zero at 18, headlight, haptic, standby and auto power-off, zeros at 23 and 24, tone
    // style at 25, 00 at 26, region at 27.
    const QByteArray bytes = block.toBytes();
    QCOMPARE(bytes.toHex(),
        QByteArray("51565830"
                   "01020304"
                   "00214a8f"
                   "0506"
                   "00"
                   "85"
                   "0708"
                   "00"
                   "090a0b0c"
                   "0000"
                   "0d"
                   "00"
                   "0e"));
    // The block stores the frequency with the same encoding as the standalone frequency request.
    QCOMPARE(bytes.mid(8, 4), SetFreqValueMsg(block.freqValue).GetPayload());
}

void TestCatalogueRequests::systemDataBlockReadsBack()
{
    // The ee bytes sit where the writer puts zeros; reading must not depend on them.
    const QByteArray bytes = QByteArray::fromHex("51565830"
                                                 "01020304"
                                                 "00214a8f"
                                                 "0506"
                                                 "ee"
                                                 "85"
                                                 "0708"
                                                 "ee"
                                                 "090a0b0c"
                                                 "eeee"
                                                 "0d"
                                                 "03"
                                                 "0e");
    const SystemDataBlock block = SystemDataBlock::fromBytes(bytes);
    QCOMPARE(block.freqValue, 2404000000u);
    QCOMPARE(int(block.volume), 5);
    // 0x85 splits into volume 5 with mute set.
    QVERIFY(block.mute);
    QVERIFY(block.startupParameter);
    QCOMPARE(int(block.region), 14);
    // Written back, only the start-up flags and the reserved bytes differ.
    QByteArray expected = bytes;
    // Offsets 14, 18, 23 and 24 held ee and 26 held 03; toBytes writes zero at each.
    for (int reserved : {14, 18, 23, 24, 26})
        expected[reserved] = '\0';
    QCOMPARE(block.toBytes().toHex(), expected.toHex());

    // Eleven bytes stop inside the frequency: its three present bytes give 0x012100, and later
    // fields such as region and mute read as zero.
    const SystemDataBlock shortBlock = SystemDataBlock::fromBytes(QByteArray::fromHex("5156583001020304002101"));
    QCOMPARE(shortBlock.freqValue, 0x012100u);
    QCOMPARE(int(shortBlock.region), 0);
    QVERIFY(!shortBlock.mute);
}

QTEST_GUILESS_MAIN(TestCatalogueRequests)
#include "tst_catalogue_requests.moc"
