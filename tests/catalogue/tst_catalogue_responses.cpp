/*
 * Checks how each catalogue response class decodes a received payload: its byte order, its field
 * offsets, and what the getters return when the payload is short or empty. Each test builds a
 * message with received(), which turns a hex string into the payload of a VantorBusMsg of a given
 * type and sub-type. The test then wraps that message in the response class and compares the
 * getter results. DebugLines captures the warnings some decoders print. A row can therefore
 * require a warning for a bad size and silence for a good one.
 */
#include "vantorbuscatalogue.h"

#include <QtEndian>
#include <QtTest>

namespace {
// The sub-type picks the decoder variant, such as the SMB register or the EEPROM operation that
// the reply answers.
VantorBusMsg received(VantorBusMsgType type, const QByteArray& hex, quint8 subType = 0)
{
    return VantorBusMsg(type, NodeTouchScreen, static_cast<char>(subType), QByteArray::fromHex(hex));
}

// Collects the debug lines written while it lives.
class DebugLines
{
public:
    // A message handler is a plain function pointer with no object, so lines go to the static
    // list. Clearing it here drops lines left over from an earlier test.
    DebugLines() { s_lines.clear(), m_previous = qInstallMessageHandler(&DebugLines::collect); }
    // Restores whichever handler was installed before, so output after the capture goes there
    // again.
    ~DebugLines() { qInstallMessageHandler(m_previous); }
    QStringList lines() const { return s_lines; }

private:
    // Every message type is appended alike, so an expected list must include warnings as well as
    // debug output.
    static void collect(QtMsgType, const QMessageLogContext&, const QString& line) { s_lines.append(line); }
    static QStringList s_lines;
    QtMessageHandler m_previous;
};
QStringList DebugLines::s_lines;

QByteArray floatBytes(float value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}
} // namespace

class TestCatalogueResponses : public QObject
{
    Q_OBJECT
private slots:
    void smbWord_data();
    void smbWord();
    void smbString_data();
    void smbString();
    void versionTextStopsAtZero();
    void batteryStatus_data();
    void batteryStatus();
    void clockDecode_data();
    void clockDecode();
    void bcdDecoding_data();
    void bcdDecoding();
    void oscillatorStop();
    void clockEchoOfSetRequest();
    void eepromCheckValue_data();
    void eepromCheckValue();
    void frequencyValue_data();
    void frequencyValue();
    void frequencyRange();
    void systemInformation();
    void spectrumSlice();
    void systemData();
    void ambientLevels();
    void detectionResult();
    void zone();
    void zoneList();
    void userFlags();
};

void TestCatalogueResponses::smbWord_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("word");
    QTest::addColumn<QStringList>("debug");

    // Only a two-byte payload forms a word, read low byte first, so 34 12 gives 0x1234. Any other
    // length gives 0 and logs the invalid-size line.
    const QStringList invalid {"GetSmbMsg::GetWordResult() -- invalid size!!"};
    QTest::newRow("two bytes, low first") << QByteArray("3412") << 0x1234 << QStringList();
    QTest::newRow("three bytes") << QByteArray("341256") << 0 << invalid;
    QTest::newRow("one byte") << QByteArray("34") << 0 << invalid;
    QTest::newRow("empty") << QByteArray() << 0 << invalid;
}

void TestCatalogueResponses::smbWord()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, word);
    QFETCH(QStringList, debug);

    DebugLines lines;
    // The capture must exist before decoding, because GetWordResult itself prints the warning.
    QCOMPARE(int(GetSmbMsg(received(MsgSmb, payload, GetSmbMsg::CycleCount)).GetWordResult()), word);
    QCOMPARE(lines.lines(), debug);
}

void TestCatalogueResponses::smbString_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("debug");

    // Text ends at the first zero byte or at the payload's end, so 4c 49 4f 00 00 00 gives LIO.
    // Four and six bytes decode silently, while two bytes and an empty payload still decode but
    // warn.
    const QStringList unexpected {"GetSmbMsg::GetStringResult() -- unexpected size!!"};
    QTest::newRow("three letters then zeros") << QByteArray("4c494f000000") << "LIO" << QStringList();
    QTest::newRow("no zero byte") << QByteArray("4c494f4e") << "LION" << QStringList();
    QTest::newRow("two bytes still text") << QByteArray("4142") << "AB" << unexpected;
    QTest::newRow("empty") << QByteArray() << "" << unexpected;
}

void TestCatalogueResponses::smbString()
{
    QFETCH(QByteArray, payload);
    QFETCH(QString, text);
    QFETCH(QStringList, debug);

    DebugLines lines;
    QCOMPARE(GetSmbMsg(received(MsgSmb, payload, GetSmbMsg::DeviceChemistry)).GetStringResult(), text);
    QCOMPARE(lines.lines(), debug);
}

void TestCatalogueResponses::versionTextStopsAtZero()
{
    // Bytes after the first zero, here ff 41, are dropped. With no zero, the whole payload is the
    // version.
    QCOMPARE(GetSelectIdMsg(received(MsgSelectId, "56312e3200ff41")).versionText(), QString("V1.2"));
    QCOMPARE(GetSelectIdMsg(received(MsgSelectId, "56312e33")).versionText(), QString("V1.3"));
}

void TestCatalogueResponses::batteryStatus_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("externalPower");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("charge");

    // Seven bytes that no getter here reads come first. The top bit of byte 7 carries external
    // power (0x80 on, 0x7f off). Bytes 8 and 9 hold the status, high byte first, and byte 16 holds
    // the charge, 0x57 = 87.
    const QByteArray head = "00000000000000";
    QTest::newRow("17 bytes") << head
            + "80"
              "1234"
              "00000000000057" << true
                              << 0x1234 << 87;
    QTest::newRow("16 bytes: no charge") << head
            + "7f"
              "1234"
              "000000000000" << false << 0x1234
                                         << 0;
    // Only byte 8 is present, so 0x12 becomes the status high byte and the missing low byte counts
    // as zero, giving 0x1200.
    QTest::newRow("9 bytes: status high byte only") << head
            + "00"
              "12" << false << 0x1200 << 0;
    QTest::newRow("empty") << QByteArray() << false << 0 << 0;
}

void TestCatalogueResponses::batteryStatus()
{
    QFETCH(QByteArray, payload);
    QFETCH(bool, externalPower);
    QFETCH(int, status);
    QFETCH(int, charge);

    const GetPingMsg ping(received(MsgPing, payload));
    QCOMPARE(ping.externalPowerConnected(), externalPower);
    QCOMPARE(int(ping.manufacturerStatus()), status);
    QCOMPARE(int(ping.chargePercent()), charge);
}

void TestCatalogueResponses::clockDecode_data()
{
    QTest::addColumn<QByteArray>("registers");
    QTest::addColumn<QDateTime>("dateTime");

    // Every row decodes to 9 March 2025. The registers are seconds, minutes, hours, weekday, day,
    // month and two-digit year, each in BCD.
    auto at
        = [](int hour, int minute, int second) { return QDateTime(QDate(2025, 3, 9), QTime(hour, minute, second)); };
    QTest::newRow("24-hour") << QByteArray("05071407090325") << at(14, 7, 5);
    // In the hour register, 0x40 selects 12-hour mode and 0x20 marks after noon. 0x52 is 12 before
    // noon, so the hour becomes 0.
    QTest::newRow("12-hour, 12 before noon is 0") << QByteArray("05075207090325") << at(0, 7, 5);
    QTest::newRow("12-hour, 12 after noon stays 12") << QByteArray("05077207090325") << at(12, 7, 5);
    // 0x61 is 1 after noon, to which 12 is added, giving 13. 12 after noon (0x72) stays 12.
    QTest::newRow("12-hour, 1 after noon") << QByteArray("05076107090325") << at(13, 7, 5);
    QTest::newRow("12-hour, 11 after noon") << QByteArray("05077107090325") << at(23, 7, 5);
    QTest::newRow("12-hour, 9 before noon") << QByteArray("05074907090325") << at(9, 7, 5);
    // The top bit of the seconds register is the oscillator flag and is masked off, so 0x85 still
    // reads 5 seconds.
    QTest::newRow("oscillator bit is not a second") << QByteArray("85071407090325") << at(14, 7, 5);
    // The weekday changes from 07 to 01 with no effect, because the date comes from the day, month
    // and year alone.
    QTest::newRow("day of week not read") << QByteArray("05071401090325") << at(14, 7, 5);
    // Payloads with no date registers give an invalid QDateTime, and so does 0x99 minutes.
    QTest::newRow("empty is invalid") << QByteArray() << QDateTime();
    QTest::newRow("missing date is invalid") << QByteArray("050714") << QDateTime();
    QTest::newRow("minutes out of range") << QByteArray("05991407090325") << QDateTime();
}

void TestCatalogueResponses::clockDecode()
{
    QFETCH(QByteArray, registers);
    QFETCH(QDateTime, dateTime);

    const QDateTime decoded = RtcGetDateTimeMsg(received(MsgRtcGetDateTime, registers)).GetDateTime();
    QCOMPARE(decoded.isValid(), dateTime.isValid());
    if (dateTime.isValid()) {
        QCOMPARE(decoded.date(), dateTime.date());
        QCOMPARE(decoded.time(), dateTime.time());
    }
}

void TestCatalogueResponses::bcdDecoding_data()
{
    QTest::addColumn<int>("bcd");
    QTest::addColumn<int>("value");

    // Each nibble is taken as a decimal digit without a range check: 0x1A gives 1*10+10 = 20, and
    // 0xFF gives 15*10+15 = 165.
    QTest::newRow("0x59") << 0x59 << 59;
    QTest::newRow("0x99") << 0x99 << 99;
    QTest::newRow("nibble above 9 taken as it is") << 0x1A << 20;
    QTest::newRow("0xFF") << 0xFF << 165;
}

void TestCatalogueResponses::bcdDecoding()
{
    QFETCH(int, bcd);
    QFETCH(int, value);

    QCOMPARE(int(RtcClockRegisters::fromBcd(static_cast<quint8>(bcd))), value);
}

void TestCatalogueResponses::oscillatorStop()
{
    // A seconds register of 0x80 sets only the stop flag, so the stop is reported and the seconds
    // decode as 0.
    const RtcGetDateTimeMsg stopped(received(MsgRtcGetDateTime, "80071407090325"));
    QVERIFY(stopped.DidOscillatorStop());
    QCOMPARE(stopped.GetDateTime().time(), QTime(14, 7, 0));
    QVERIFY(!RtcGetDateTimeMsg(received(MsgRtcGetDateTime, "59071407090325")).DidOscillatorStop());
    QVERIFY(!RtcGetDateTimeMsg(received(MsgRtcGetDateTime, "")).DidOscillatorStop());
}

void TestCatalogueResponses::clockEchoOfSetRequest()
{
    const QDateTime when(QDate(2031, 12, 31), QTime(23, 59, 58));
    const RtcSetDateTimeMsg request(when, NodeBatteryBoard);
    // The request's own payload is decoded as a received echo. This checks the encoder against the
    // decoder at the last second before midnight.
    const RtcSetDateTimeMsg echo(received(MsgRtcSetDateTime, request.GetPayload().toHex()));
    QCOMPARE(echo.GetDateTime().date(), when.date());
    QCOMPARE(echo.GetDateTime().time(), when.time());
}

void TestCatalogueResponses::eepromCheckValue_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<quint32>("checkValue");

    // Up to four bytes are read low first, and fewer bytes fill only the low positions: 01 02 03
    // gives 0x030201, and empty gives 0.
    QTest::newRow("empty") << QByteArray() << 0u;
    QTest::newRow("1 byte") << QByteArray("fe") << 0xFEu;
    QTest::newRow("3 bytes") << QByteArray("010203") << 0x030201u;
    QTest::newRow("4 bytes") << QByteArray("01020304") << 0x04030201u;
}

void TestCatalogueResponses::eepromCheckValue()
{
    QFETCH(QByteArray, payload);
    QFETCH(quint32, checkValue);

    const SetEepromMsgResp written(received(MsgSetEeprom, payload, SetEepromMsgReq::Write));
    QVERIFY(written.isWriteFinished());
    QVERIFY(!written.isEraseFinished());
    QCOMPARE(written.checkValue(), checkValue);
}

void TestCatalogueResponses::frequencyValue_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<quint32>("hertz");

    // Bytes are read low first: 40 42 0f is 0x0F4240 = 1,000,000 Hz. 00 21 4a 8f is 0x8F4A2100 =
    // 2,404,000,000 Hz, which needs the unsigned 32-bit range.
    QTest::newRow("3 bytes: 1,000,000") << QByteArray("40420f") << 1000000u;
    QTest::newRow("4 bytes") << QByteArray("00214a8f") << 2404000000u;
    QTest::newRow("empty") << QByteArray() << 0u;
}

void TestCatalogueResponses::frequencyValue()
{
    QFETCH(QByteArray, payload);
    QFETCH(quint32, hertz);

    QCOMPARE(GetFreqValueMsgResp(received(MsgGetFreqValueResp, payload)).frequency(), hertz);
}

void TestCatalogueResponses::frequencyRange()
{
    // Two 32-bit frequencies read low first (0x05F5E100 = 100,000,000 and 0x0BEBC200 =
    // 200,000,000). Then come a 16-bit first channel, 0x0960 = 2400, and an 8-bit count, 0x50 =
    // 80.
    const GetFreqRangeMsgResp full(received(MsgGetFreqRangeResp,
        "00e1f505"
        "00c2eb0b"
        "6009"
        "50"));
    QCOMPARE(full.lowestFrequency(), 100000000u);
    QCOMPARE(full.highestFrequency(), 200000000u);
    QCOMPARE(int(full.histogramFirstChannel()), 2400);
    QCOMPARE(int(full.histogramChannelCount()), 80);

    // Only one byte follows the frequencies, so the first channel is that byte alone, 0x60 = 96,
    // and the count reads 0.
    const GetFreqRangeMsgResp nineBytes(received(MsgGetFreqRangeResp,
        "00e1f505"
        "00c2eb0b"
        "60"));
    QCOMPARE(int(nineBytes.histogramFirstChannel()), 0x60);
    QCOMPARE(int(nineBytes.histogramChannelCount()), 0);
}

void TestCatalogueResponses::systemInformation()
{
    // The head id 0x13 = 19 comes first. Bytes 2 and 3, 40 01, are the admin options read low
    // first as 0x0140, and byte 4 is the head variant.
    const GetSysInformationMsgResp info(received(MsgGetSysInformationResp,
        "13004001"
        "02"));
    QCOMPARE(int(info.headId()), 19);
    QCOMPARE(int(info.adminOptions()), 0x0140);
    QVERIFY(info.nineHundredMegahertzHead());
    QCOMPARE(int(info.headVariant()), 2);

    const GetSysInformationMsgResp empty(received(MsgGetSysInformationResp, ""));
    QCOMPARE(int(empty.adminOptions()), 0);
    QVERIFY(!empty.nineHundredMegahertzHead());
}

void TestCatalogueResponses::spectrumSlice()
{
    QByteArray payload;
    // Each sample is a real float followed by an imaginary float, 8 bytes in all. The 256-byte
    // check therefore ties kSampleCount to 32.
    for (int i = 0; i < FftCorrelatedDataRespMsg::kSampleCount; ++i)
        payload += floatBytes(i + 0.5f) + floatBytes(-2.0f * i);
    QCOMPARE(payload.size(), 256);

    const QVector<std::complex<float>> samples
        = FftCorrelatedDataRespMsg(received(MsgFftCorrelatedDataResp, payload.toHex())).samples();
    QCOMPARE(samples.size(), 32);
    QCOMPARE(samples.first(), std::complex<float>(0.5f, -0.0f));
    QCOMPARE(samples.last(), std::complex<float>(31.5f, -62.0f));

    // Twelve bytes hold sample 0 whole and only the real part of sample 1. The vector still has 32
    // entries, with the missing imaginary part and every later sample zero.
    const QVector<std::complex<float>> shortSlice
        = FftCorrelatedDataRespMsg(received(MsgFftCorrelatedDataResp, payload.left(12).toHex())).samples();
    QCOMPARE(shortSlice.size(), 32);
    QCOMPARE(shortSlice.at(1), std::complex<float>(1.5f, 0.0f));
    QCOMPARE(shortSlice.at(2), std::complex<float>());
}

void TestCatalogueResponses::systemData()
{
    SystemDataBlock sent;
    sent.operatingMode = 6;
    sent.freqValue = 915000000u;
    sent.volume = 9;
    sent.region = 3;
    const SystemDataBlock read
        = GetSystemDataMsgResp(received(MsgGetSystemDataResp, sent.toBytes().toHex())).systemData();
    QCOMPARE(int(read.operatingMode), 6);
    QCOMPARE(read.freqValue, 915000000u);
    QCOMPARE(int(read.volume), 9);
    QVERIFY(!read.mute);
    QCOMPARE(int(read.region), 3);

    QCOMPARE(int(GetSystemDataMsgResp(received(MsgGetSystemDataResp, "")).systemData().operatingMode), 0);
}

void TestCatalogueResponses::ambientLevels()
{
    // The two head bytes 01 02 give the quietest-window flag and Rx3Band. Each later byte, here 3,
    // 0 and 255, is one level.
    const VantorGetAmbientResponseMsg sweep(received(MsgAmbientResponse,
        "0102"
        "0300ff"));
    QVERIFY(sweep.followsQuietestWindow());
    QCOMPARE(int(sweep.band()), int(VantorGetAmbientResponseMsg::Rx3Band));
    QCOMPARE(sweep.levels(), QVector<quint8>({3, 0, 255}));

    const VantorGetAmbientResponseMsg bare(received(MsgAmbientResponse, "02"));
    QVERIFY(!bare.followsQuietestWindow());
    QVERIFY(bare.levels().isEmpty());
}

void TestCatalogueResponses::detectionResult()
{
    // Byte 47 is the power level, and bytes 49 and 50 are the second and third harmonics. Byte 48
    // is set but not checked.
    QByteArray payload(51, '\0');
    payload[47] = 12;
    payload[48] = 99;
    payload[49] = char(200);
    payload[50] = 30;
    const VantorGetResultResponseMsg result(received(MsgResultResponse, payload.toHex()));
    QCOMPARE(int(result.powerLevel()), 12);
    QCOMPARE(int(result.secondHarmonic()), 200);
    QCOMPARE(int(result.thirdHarmonic()), 30);

    // Cut to 50 bytes, byte 49 still decodes, while the missing third harmonic reads 0.
    const VantorGetResultResponseMsg cut(received(MsgResultResponse, payload.left(50).toHex()));
    QCOMPARE(int(cut.secondHarmonic()), 200);
    QCOMPARE(int(cut.thirdHarmonic()), 0);
}

void TestCatalogueResponses::zone()
{
    // The payload holds two 2,404,000,000 Hz frequencies, a step of 1,000,000 Hz, a 00 byte, flag
    // byte 04 and first channel 2400. Of the count bytes 2c 01, only 0x2C is read. The sub-type 7
    // becomes the code.
    const GetZoneMsgResp zone(received(MsgGetZoneResp,
        "00214a8f"
        "00214a8f"
        "40420f00"
        "00"
        "04"
        "6009"
        "2c01",
        7));
    QCOMPARE(int(zone.code()), 7);
    QCOMPARE(zone.lowestFrequency(), 2404000000u);
    QCOMPARE(zone.highestFrequency(), zone.lowestFrequency());
    QCOMPARE(zone.frequencyStep(), 1000000u);
    QVERIFY(zone.narrowZone());
    QCOMPARE(int(zone.histogramFirstChannel()), 2400);
    QCOMPARE(int(zone.histogramChannelCount()), 0x2C);

    // 0xFB clears just the bit that 0x04 sets, so the zone is not narrow.
    QVERIFY(!GetZoneMsgResp(received(MsgGetZoneResp,
                                "00214a8f"
                                "00214a8f"
                                "40420f00"
                                "00"
                                "fb"))
                 .narrowZone());
}

void TestCatalogueResponses::zoneList()
{
    // The sub-type carries the selected region, and each payload byte is one region code, in
    // order.
    const GetZoneListMsgResp list(received(MsgGetZoneListResp, "002425", 36));
    QCOMPARE(int(list.selectedRegion()), 36);
    QCOMPARE(list.regionCodes(), QVector<quint8>({0, 36, 37}));
    QVERIFY(GetZoneListMsgResp(received(MsgGetZoneListResp, "")).regionCodes().isEmpty());
}

void TestCatalogueResponses::userFlags()
{
    // Only bit 0 counts: 01 sets the startup parameter, but fe, which is every other bit, does
    // not. An empty payload reads false.
    QVERIFY(GetUflagsMsgResp(received(MsgGetUflagsResp, "01")).startupParameter());
    QVERIFY(!GetUflagsMsgResp(received(MsgGetUflagsResp, "fe")).startupParameter());
    QVERIFY(!GetUflagsMsgResp(received(MsgGetUflagsResp, "")).startupParameter());
}

QTEST_GUILESS_MAIN(TestCatalogueResponses)
#include "tst_catalogue_responses.moc"
