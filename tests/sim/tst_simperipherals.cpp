/*
 * Qt Test cases that drive the simulated instrument through SimHarness. Each test builds a harness
 * from a SimConfig, sends bus requests to one node, and checks either the answers returned
 * directly or the unasked frames collected later with take(). Radio tests advance time by calling
 * step() on the radio. Flash and reboot tests depend on real elapsed time, so they poll with QTRY
 * macros and measure with QElapsedTimer. SimScenario is also tested on its own by sampling the
 * harmonic levels it gives per tick.
 */
#include "simbatteryboard.h"
#include "simconfig.h"
#include "simflashnode.h"
#include "simharness.h"
#include "simradio.h"
#include "simscenario.h"
#include "vantorbusmsgtype.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QtTest>

#include <algorithm>
#include <complex>

namespace {
// Keeps only the messages whose type equals `command`, in their original order. It is needed where
// a request or a run of steps returns several kinds of frame.
QList<VantorBusMsg> ofType(const QList<VantorBusMsg>& messages, int command)
{
    QList<VantorBusMsg> found;
    std::copy_if(messages.begin(), messages.end(), std::back_inserter(found),
        [command](const VantorBusMsg& m) { return m.GetMsgType() == command; });
    return found;
}

// QByteArray::at returns a signed char, so bytes of 0x80 and above would compare as negative. The
// cast makes them read as 0..255.
quint8 at(const QByteArray& payload, int index)
{
    return static_cast<quint8>(payload.at(index));
}

// Ratio of the strongest spectral line to the median one, over 512 samples.
double peakToMedian(const QByteArray& block)
{
    // Each sample is two little-endian single-precision floats, real part then imaginary part.
    // That makes 8 bytes per sample, so 256 bytes hold 32 samples.
    QDataStream in(block);
    in.setByteOrder(QDataStream::LittleEndian);
    in.setFloatingPointPrecision(QDataStream::SinglePrecision);
    std::vector<std::complex<double>> samples;
    while (!in.atEnd()) {
        float re, im;
        in >> re >> im;
        samples.emplace_back(re, im);
    }
    const int n = static_cast<int>(samples.size());
    std::vector<double> magnitudes;
    // This is a plain O(n²) discrete Fourier transform. Bin k sums every sample times
    // e^(−2πi·k·i/n), and its magnitude is kept.
    for (int k = 0; k < n; ++k) {
        std::complex<double> sum;
        for (int i = 0; i < n; ++i)
            sum += samples[i] * std::polar(1.0, -2.0 * M_PI * k * i / n);
        magnitudes.push_back(std::abs(sum));
    }
    // After sorting, the back element is the strongest bin and element n/2 is the median. A pure
    // tone gives one large bin over a low floor, while noise spreads the energy evenly.
    std::sort(magnitudes.begin(), magnitudes.end());
    return magnitudes.back() / magnitudes[magnitudes.size() / 2];
}
} // namespace

class TestSimPeripherals : public QObject
{
    Q_OBJECT

private slots:
    void batteryStatusFollowsMainsAndCharge();
    void smartBatteryRegisters_data();
    void smartBatteryRegisters();
    void clockRunsFromWhatWasSet();
    void flashTakesSectionsAndAnswersTheirSum_data();
    void flashTakesSectionsAndAnswersTheirSum();
    void flashBufferDecidesWhetherRecordsAreLost_data();
    void flashBufferDecidesWhetherRecordsAreLost();
    void rebootedFlashNodeForgetsItsSection();
    void keypadAnswersVibration();
    void resetNodeIsGoneForItsRebootTime();
    void statusTextsCarryTypeCodes_data();
    void statusTextsCarryTypeCodes();
    void resultsFollowThePowerLevel_data();
    void resultsFollowThePowerLevel();
    void noResultsOutsideSearch();
    void correlatedDataHasTones_data();
    void correlatedDataHasTones();
    void automaticScanSweepsEveryBandThenEnds();
    void targetsDecideTheDominantHarmonic_data();
    void targetsDecideTheDominantHarmonic();
    void walkPassesBothKindsOfJunction();
};

// Without mains, one chargeStep lowers the charge by one, so 50 becomes 49 in payload byte 16, and
// bit 7 of byte 7 stays clear. With mains at 100, the charge holds at 100 and that bit is set.
void TestSimPeripherals::batteryStatusFollowsMainsAndCharge()
{
    SimHarness sim {SimConfig()};
    SimBatteryBoard* battery = sim.instrument().batteryBoard();
    battery->setCharge(50);
    battery->chargeStep();
    QByteArray status = sim.request(NodeBatteryBoard, MsgPing).first().GetPayload();
    QVERIFY(status.size() >= 17);
    QCOMPARE(at(status, 16), quint8(49));
    QCOMPARE(at(status, 7) & 0x80, 0);

    battery->setMains(true);
    battery->setCharge(100);
    battery->chargeStep();
    status = sim.request(NodeBatteryBoard, MsgPing).first().GetPayload();
    QCOMPARE(at(status, 16), quint8(100));
    QCOMPARE(at(status, 7) & 0x80, 0x80);
}

// Word registers must answer exactly two bytes. Text registers must answer more than two bytes
// with no NUL in them.
void TestSimPeripherals::smartBatteryRegisters_data()
{
    QTest::addColumn<int>("reg");
    QTest::addColumn<bool>("word");
    QTest::newRow("cycle count") << 0x17 << true;
    QTest::newRow("manufacture date") << 0x1B << true;
    QTest::newRow("serial number") << 0x1C << true;
    QTest::newRow("manufacturer") << 0x20 << false;
    QTest::newRow("device name") << 0x21 << false;
    QTest::newRow("chemistry") << 0x22 << false;
}

void TestSimPeripherals::smartBatteryRegisters()
{
    QFETCH(int, reg);
    QFETCH(bool, word);
    SimHarness sim {SimConfig()};
    // The register number travels as the request's subtype, and the answer must echo it in its own
    // subtype.
    const QList<VantorBusMsg> answers = sim.request(NodeBatteryBoard, MsgSmb, static_cast<quint8>(reg));
    QCOMPARE(answers.size(), 1);
    QCOMPARE(int(answers.first().GetMsgType()), int(MsgSmb));
    QCOMPARE(int(answers.first().GetSubType()), reg);
    const QByteArray value = answers.first().GetPayload();
    if (word)
        QCOMPARE(value.size(), 2);
    else
        QVERIFY(value.size() > 2 && !value.contains('\0'));
}

void TestSimPeripherals::clockRunsFromWhatWasSet()
{
    SimHarness sim {SimConfig()};
    const QDateTime set(QDate(2025, 3, 9), QTime(14, 7, 5));
    const QByteArray registers = SimBatteryBoard::clockRegisters(set);
    // Comparing as hex text pins the exact register encoding for this time and shows any mismatch
    // readably.
    QCOMPARE(registers.toHex(), QByteArray("05071407090325"));

    const QList<VantorBusMsg> setAnswers = sim.request(NodeBatteryBoard, MsgRtcSetDateTime, 0, registers);
    QCOMPARE(setAnswers.size(), 1);
    QCOMPARE(int(setAnswers.first().GetMsgType()), int(MsgRtcSetDateTime));
    // The answer to a set carries the clock registers as they now read. One second of slack allows
    // for the clock ticking between the set and the read.
    QVERIFY(qAbs(SimBatteryBoard::fromClockRegisters(setAnswers.first().GetPayload()).secsTo(set)) <= 1);

    sim.instrument().batteryBoard()->setOscillatorStopped(true);
    const QByteArray read = sim.request(NodeBatteryBoard, MsgRtcGetDateTime).first().GetPayload();
    // Bit 7 of the first register reports the stopped oscillator. The time itself still reads back
    // within a second of the value that was set.
    QCOMPARE(at(read, 0) & 0x80, 0x80);
    QVERIFY(qAbs(SimBatteryBoard::fromClockRegisters(read).secsTo(set)) <= 1);

    // Setting the clock restarts its oscillator.
    sim.request(NodeBatteryBoard, MsgRtcSetDateTime, 0, registers);
    QCOMPARE(at(sim.request(NodeBatteryBoard, MsgRtcGetDateTime).first().GetPayload(), 0) & 0x80, 0);
}

// Each row flashes one node with a section of `blocks` erase blocks, each of 256 records.
void TestSimPeripherals::flashTakesSectionsAndAnswersTheirSum_data()
{
    QTest::addColumn<int>("node");
    QTest::addColumn<int>("blocks");
    QTest::newRow("head, one block") << int(NodeHead) << 1;
    QTest::newRow("keypad, two blocks") << int(NodeKeypad) << 2;
}

// Erasing and programming take the flash's time: the answers never come
// sooner, and records that come while it erases are lost.
void TestSimPeripherals::flashTakesSectionsAndAnswersTheirSum()
{
    QFETCH(int, node);
    QFETCH(int, blocks);
    SimConfig config;
    config.eraseMsPerBlock = 50;
    config.recordProgramUs = 1000;
    SimHarness sim {config};
    const quint8 id = static_cast<quint8>(node);
    QByteArray erase(10, '\0');
    // The first of the ten erase bytes carries the block count. The other bytes are left at zero.
    erase[0] = static_cast<char>(blocks);

    // A first, abandoned section must not count towards the next one.
    QList<VantorBusMsg> abandoned;
    sim.request(id, MsgSetEeprom, 2, erase);
    // QTRY re-evaluates this expression on every retry, so it accumulates the taken messages
    // across retries. It waits until the answer to this first erase has arrived.
    QTRY_COMPARE((abandoned += sim.take()).size(), 1);
    // This record goes into the abandoned section. The fresh erase that follows must discard it,
    // or the final sum would be off by its 256 bytes of 0x7F.
    sim.request(id, MsgSetEeprom, 3, QByteArray(256, '\x7F'));
    QElapsedTimer erasing;
    erasing.start();
    // The erase is answered only later, once it has run, so the request itself returns nothing.
    // The record sent during the erase is lost, as the comment above the test describes.
    QVERIFY(sim.request(id, MsgSetEeprom, 2, erase).isEmpty());
    QVERIFY(sim.request(id, MsgSetEeprom, 3, QByteArray(256, '\x7F')).isEmpty());
    QList<VantorBusMsg> erased;
    QTRY_COMPARE((erased += sim.take()).size(), 1);
    // The erase takes 50 ms per block. For example, the keypad's two blocks cannot be answered in
    // under 100 ms.
    QVERIFY(erasing.elapsed() >= blocks * 50);
    QCOMPARE(int(erased.first().GetSubType()), 2);
    QCOMPARE(erased.first().GetSourceId(), id);

    quint32 sum = 0;
    const int records = blocks * 256;
    QElapsedTimer programming;
    programming.start();
    for (int r = 0; r < records; ++r) {
        QByteArray record(256, '\0');
        for (int i = 0; i < record.size(); ++i)
            record[i] = static_cast<char>((r * 7 + i * 13) & 0xFF);
        for (char b : record)
            sum += static_cast<quint8>(b);
        // Every record before and including the last must go unanswered. Only the completed
        // section produces the sum.
        QVERIFY2(sim.request(id, MsgSetEeprom, 3, record).isEmpty(), "answered before the last record was programmed");
    }
    QList<VantorBusMsg> written;
    // At 1000 µs per record, 512 records take at least half a second, so the default QTRY timeout
    // is raised to 5 s.
    QTRY_COMPARE_WITH_TIMEOUT((written += sim.take()).size(), 1, 5000);
    // elapsed() counts milliseconds and each record costs 1 ms to program, so `records` is the
    // lowest possible time. For example, one block takes at least 256 ms.
    QVERIFY(programming.elapsed() >= records);
    QCOMPARE(int(written.first().GetSubType()), 3);
    const QByteArray check = written.first().GetPayload();
    QCOMPARE(check.size(), 4);
    // The answer holds the byte sum as four little-endian bytes. The top byte is shifted as
    // quint32 because an int shifted left by 24 would overflow once that byte reaches 0x80.
    QCOMPARE(at(check, 0) | at(check, 1) << 8 | at(check, 2) << 16 | quint32(at(check, 3)) << 24, sum);
    // Once the section is done, a stray record opens no new one, and nothing is answered within 20
    // ms.
    QVERIFY(sim.request(id, MsgSetEeprom, 3, QByteArray(256, '\1')).isEmpty());
    QTest::qWait(20);
    QVERIFY(sim.take().isEmpty());
}

void TestSimPeripherals::resetNodeIsGoneForItsRebootTime()
{
    SimConfig config;
    config.rebootMs = 300;
    SimHarness sim {config};
    QCOMPARE(sim.request(NodeHead, MsgStatusRequest).size(), 1);
    // A single byte of 1 asks for the reset. The node is then silent until rebootMs has passed.
    sim.request(NodeHead, MsgMasterReset, 0, QByteArray(1, '\1'));
    QElapsedTimer rebooting;
    rebooting.start();
    QVERIFY(sim.request(NodeHead, MsgStatusRequest).isEmpty());
    // Polling status keeps failing until the node is back. The elapsed time then proves it stayed
    // away for the full 300 ms.
    QTRY_VERIFY(!sim.request(NodeHead, MsgStatusRequest).isEmpty());
    QVERIFY(rebooting.elapsed() >= 300);
}

void TestSimPeripherals::flashBufferDecidesWhetherRecordsAreLost_data()
{
    QTest::addColumn<int>("programUs");
    QTest::addColumn<int>("bufferRecords");
    QTest::addColumn<bool>("lost");
    const SimConfig defaults;
    // This row takes the real defaults, so any change to SimConfig that makes the defaults lose
    // records fails here.
    QTest::newRow("defaults keep up with the line") << defaults.recordProgramUs << defaults.flashBufferRecords << false;
    QTest::newRow("programs as fast as the line, one record held") << 2800 << 1 << false;
    QTest::newRow("slower than the line, buffer fills") << 5000 << 3 << true;
}

// Records come as fast as the line carries them; a node that programs slower
// fills its buffer and loses records, and its sum then differs.
void TestSimPeripherals::flashBufferDecidesWhetherRecordsAreLost()
{
    QFETCH(int, programUs);
    QFETCH(int, bufferRecords);
    QFETCH(bool, lost);
    SimConfig config;
    config.eraseMsPerBlock = 10;
    config.recordProgramUs = programUs;
    config.flashBufferRecords = bufferRecords;
    SimHarness sim {config};

    quint32 sent = 0;
    // flashSection reports the sum the node answered and writes the sum of the bytes it sent into
    // `sent`. A negative return would mean no sum came back.
    const qint64 reported = sim.flashSection(NodeKeypad, 1, &sent);
    QVERIFY(reported >= 0);
    QCOMPARE(sim.instrument().keypad()->recordsLost() > 0, lost);
    // A node that lost records reports a sum over fewer bytes, so the two sums differ exactly when
    // records were lost.
    QCOMPARE(reported != qint64(sent), lost);
}

// A reset in the middle of an erase: the node comes back knowing nothing of it.
void TestSimPeripherals::rebootedFlashNodeForgetsItsSection()
{
    SimConfig config;
    config.rebootMs = 100;
    config.eraseMsPerBlock = 150;
    SimHarness sim {config};
    QByteArray erase(10, '\0');
    erase[0] = 1;
    // This starts a 150 ms erase, which the reset then cuts short.
    sim.request(NodeHead, MsgSetEeprom, 2, erase);
    sim.request(NodeHead, MsgMasterReset, 0, QByteArray(1, '\1'));
    QTRY_VERIFY(!sim.request(NodeHead, MsgStatusRequest).isEmpty());
    // A record that would only make sense inside a section goes to the rebooted node. Waiting for
    // as long as the erase would have taken shows that no answer comes.
    sim.request(NodeHead, MsgSetEeprom, 3, QByteArray(256, '\1'));
    QTest::qWait(config.eraseMsPerBlock);
    QVERIFY(sim.take().isEmpty());

    // And it takes a new section as any other.
    quint32 sent = 0;
    const qint64 reported = sim.flashSection(NodeHead, 1, &sent);
    // A full section after the reboot is answered with exactly the sum of what was sent.
    QCOMPARE(reported, qint64(sent));
}

void TestSimPeripherals::keypadAnswersVibration()
{
    SimHarness sim {SimConfig()};
    // The two payload bytes are sent as they stand. The test only checks that one answer comes
    // from the keypad and that its type is outside the listed set.
    const QList<VantorBusMsg> answers = sim.request(NodeKeypad, MsgSetTripLevel, 0, QByteArray("\x04\x01", 2));
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answers.first().GetSourceId(), quint8(NodeKeypad));
    // The diagnostics count any answer from the keypad controller but these.
    QVERIFY(!QList<int>({1, 17, 121, 149}).contains(answers.first().GetMsgType()));
}

void TestSimPeripherals::statusTextsCarryTypeCodes_data()
{
    QTest::addColumn<int>("node");
    QTest::addColumn<QString>("typeCode");
    // The radio's code is not set in this config, so its row checks the code it has without these
    // overrides.
    QTest::newRow("head") << int(NodeHead) << "04";
    QTest::newRow("keypad") << int(NodeKeypad) << "03";
    QTest::newRow("radio") << int(NodeRadio) << "01";
}

void TestSimPeripherals::statusTextsCarryTypeCodes()
{
    QFETCH(int, node);
    QFETCH(QString, typeCode);
    SimConfig config;
    config.headTypeCode = QStringLiteral("04");
    config.keypadTypeCode = QStringLiteral("03");
    SimHarness sim {config};

    const QList<VantorBusMsg> answers = sim.request(static_cast<quint8>(node), MsgStatusRequest);

    QCOMPARE(answers.size(), 1);
    QCOMPARE(int(answers.first().GetMsgType()), int(MsgSelectId));
    QCOMPARE(int(answers.first().GetSourceId()), node);
    // The type code is the two characters at payload offsets 17 and 18 of the MsgSelectId answer.
    QCOMPARE(QString::fromLatin1(answers.first().GetPayload().mid(17, 2)), typeCode);
}

void TestSimPeripherals::resultsFollowThePowerLevel_data()
{
    QTest::addColumn<int>("powerLevel");
    QTest::newRow("transmitting") << 15;
    QTest::newRow("transmitter off") << 0;
}

void TestSimPeripherals::resultsFollowThePowerLevel()
{
    QFETCH(int, powerLevel);
    SimConfig config;
    config.target = SimScenario::Semiconductor;
    SimHarness sim {config};
    // Operating mode 1 is the one in which a radio step sends a result without being asked.
    sim.request(NodeMaster, MsgSetOperatingMode, 0, QByteArray(1, '\1'));
    sim.request(NodeMaster, MsgSetPowerLevel, 0, QByteArray(1, static_cast<char>(powerLevel)));

    sim.instrument().radio()->step();
    const QList<VantorBusMsg> results = sim.take();

    QCOMPARE(results.size(), 1);
    QCOMPARE(int(results.first().GetMsgType()), int(MsgResultResponse));
    QCOMPARE(results.first().GetSourceId(), quint8(NodeRadio));
    const QByteArray result = results.first().GetPayload();
    QVERIFY(result.size() >= 51);
    // Byte 47 of the result echoes the power level that was set. Byte 49 exceeds byte 50 only
    // while transmitting, and with the transmitter off the semiconductor target shows no such
    // difference.
    QCOMPARE(int(at(result, 47)), powerLevel);
    QCOMPARE(at(result, 49) > at(result, 50), powerLevel > 0);
}

void TestSimPeripherals::noResultsOutsideSearch()
{
    SimHarness sim {SimConfig()};
    // Each of these modes runs for a full ambient period. No frame at all may come unasked,
    // including ambient sweeps.
    for (quint8 mode : {0, 10, 13}) {
        sim.request(NodeMaster, MsgSetOperatingMode, 0, QByteArray(1, static_cast<char>(mode)));
        for (int i = 0; i < SimRadio::kPeriodsPerAmbient; ++i)
            sim.instrument().radio()->step();
        QVERIFY(sim.take().isEmpty());
    }
    // A result on request comes whatever the mode.
    QCOMPARE(ofType(sim.request(NodeRadio, MsgGetResultRequest), MsgResultResponse).size(), 1);
}

void TestSimPeripherals::correlatedDataHasTones_data()
{
    QTest::addColumn<int>("harmonic");
    QTest::newRow("2nd") << 2;
    QTest::newRow("3rd") << 3;
}

void TestSimPeripherals::correlatedDataHasTones()
{
    QFETCH(int, harmonic);
    SimHarness sim {SimConfig()};

    // The harmonic goes as a one-byte payload. The answer comes as kSlices frames of 256 bytes,
    // which are concatenated into one block of complex samples.
    const QList<VantorBusMsg> slices
        = sim.request(NodeRadio, MsgFftCorrelatedDataRequest, 0, QByteArray(1, static_cast<char>(harmonic)));

    QCOMPARE(slices.size(), SimRadio::kSlices);
    QByteArray block;
    for (const VantorBusMsg& slice : slices) {
        QCOMPARE(int(slice.GetMsgType()), int(MsgFftCorrelatedDataResp));
        QCOMPARE(slice.GetPayload().size(), 256);
        block += slice.GetPayload();
    }
    // 20 dB above the noise at the least; noise alone stays near 3.
    QVERIFY(peakToMedian(block) > 10.0);
}

void TestSimPeripherals::automaticScanSweepsEveryBandThenEnds()
{
    SimHarness sim {SimConfig()};
    // Byte 16 of the zone answer for country 33 gives the channel count. Each ambient sweep must
    // then carry that many levels after its two header bytes.
    const int bins = static_cast<quint8>(sim.request(NodeMaster, MsgGetZone, 33).first().GetPayload().at(16));
    sim.request(NodeMaster, MsgSetCountry, 0, QByteArray(1, char(33)));
    // Mode 6 starts the automatic scan, and the system data reports 6 in byte 4 while the scan
    // lasts.
    sim.request(NodeMaster, MsgSetOperatingMode, 0, QByteArray(1, '\6'));

    QList<VantorBusMsg> sent;
    // The loop stops once enough system data reports have arrived. The 200-period cap keeps a scan
    // that never ends from hanging the test.
    for (int period = 0; period < 200 && ofType(sent, MsgGetSystemDataResp).size() < SimRadio::kAutoScanSweeps;
         ++period) {
        sim.instrument().radio()->step();
        sent += sim.take();
    }

    const QList<VantorBusMsg> sweeps = ofType(sent, MsgAmbientResponse);
    // Each sweep covers three bands in turn. Byte 0 is 1 during the scan, and byte 1 counts bands
    // 0, 1 and 2 cyclically.
    QCOMPARE(sweeps.size(), 3 * SimRadio::kAutoScanSweeps);
    for (int i = 0; i < sweeps.size(); ++i) {
        const QByteArray levels = sweeps.at(i).GetPayload();
        QCOMPARE(levels.size(), bins + 2);
        QCOMPARE(int(at(levels, 0)), 1);
        QCOMPARE(int(at(levels, 1)), i % 3);
        // A quiet window of six channels, well below the general floor.
        int quietest = 255;
        // This slides a six-channel window across the levels and keeps the lowest of the window
        // maxima. For example, if the quietest window peaks at 15, then 15 is below the bound of
        // 20.
        for (int s = 2; s + 6 <= levels.size(); ++s) {
            int loudest = 0;
            for (int c = s; c < s + 6; ++c)
                loudest = qMax(loudest, int(at(levels, c)));
            quietest = qMin(quietest, loudest);
        }
        QVERIFY(quietest < 20);
    }
    const QList<VantorBusMsg> systemData = ofType(sent, MsgGetSystemDataResp);
    for (int i = 0; i < systemData.size(); ++i)
        QCOMPARE(at(systemData.at(i).GetPayload(), 4) == 6, i < systemData.size() - 1);

    // After the scan only the first band is swept, for the user to choose on.
    for (int i = 0; i < SimRadio::kPeriodsPerAmbient; ++i)
        sim.instrument().radio()->step();
    const QList<VantorBusMsg> after = sim.take();
    // One ambient period after the scan yields a single sweep of band 0, with byte 0 now 0.
    QCOMPARE(after.size(), 1);
    QVERIFY(sim.systemData().at(4) != 6);
    QCOMPARE(int(at(after.first().GetPayload(), 0)), 0);
    QCOMPARE(int(at(after.first().GetPayload(), 1)), 0);
}

void TestSimPeripherals::targetsDecideTheDominantHarmonic_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("powerLevel");
    QTest::addColumn<int>("dominant");
    QTest::newRow("semiconductor") << int(SimScenario::Semiconductor) << 20 << 2;
    QTest::newRow("corrosive") << int(SimScenario::Corrosive) << 20 << 3;
    QTest::newRow("semiconductor, low power") << int(SimScenario::Semiconductor) << 1 << 2;
    QTest::newRow("noise") << int(SimScenario::Noise) << 20 << 0;
    QTest::newRow("nothing") << int(SimScenario::Nothing) << 20 << 0;
    QTest::newRow("not transmitting") << int(SimScenario::Semiconductor) << 0 << 0;
}

void TestSimPeripherals::targetsDecideTheDominantHarmonic()
{
    QFETCH(int, target);
    QFETCH(int, powerLevel);
    QFETCH(int, dominant);
    // The same scenario arguments give the same levels for each tick, so each row checks 50 fixed
    // ticks.
    SimScenario scenario(static_cast<SimScenario::Target>(target), 7);
    for (int tick = 0; tick < 50; ++tick) {
        const SimScenario::Levels levels = scenario.levelsAt(tick, static_cast<quint8>(powerLevel));
        // Whichever harmonic is strongest must beat the other by more than 40 on every tick. Rows
        // with no dominant harmonic must instead stay at or below 40 throughout.
        const int strong = qMax(levels.second, levels.third);
        const int weak = qMin(levels.second, levels.third);
        if (dominant == 0) {
            // Nothing that would pass for a junction at the usual trip levels.
            QVERIFY(strong <= 40);
            continue;
        }
        QCOMPARE(levels.second > levels.third ? 2 : 3, dominant);
        QVERIFY(strong - weak > 40);
    }
}

void TestSimPeripherals::walkPassesBothKindsOfJunction()
{
    SimScenario scenario(SimScenario::Walk, 7);
    int semiconductorPeaks = 0;
    int corrosivePeaks = 0;
    int quiet = 0;
    // Over 300 ticks the walk must pass clear peaks of each kind, where one harmonic is above 150
    // and the other below 100. It must also spend more than 100 ticks with both harmonics at or
    // below 40.
    for (int tick = 0; tick < 300; ++tick) {
        const SimScenario::Levels levels = scenario.levelsAt(tick, 20);
        semiconductorPeaks += levels.second > 150 && levels.third < 100;
        corrosivePeaks += levels.third > 150 && levels.second < 100;
        quiet += qMax(levels.second, levels.third) <= 40;
    }
    QVERIFY(semiconductorPeaks > 5);
    QVERIFY(corrosivePeaks > 5);
    QVERIFY(quiet > 100);
}

// GUI-less main: the tests run without a window system, and the moc include supplies the Q_OBJECT
// code for a class declared in this .cpp.
QTEST_GUILESS_MAIN(TestSimPeripherals)
#include "tst_simperipherals.moc"
