/*
 * Tests the HarmonicsAnalyzer singleton, which turns harmonic result messages into power and level
 * readings and a detection class. Results come either from the shared bus in the settings fixture
 * or straight into onNewRawMsg, and QSignalSpy counts what the analyzer announces. The static
 * classify is checked at its thresholds. The tests then cover announcing a class only when it
 * changes, zeroed readings when the transmitter is silent or off, frequency scan mode, and
 * readings going stale in search mode. init resets the settings fixture and takes the analyzer out
 * of frequency scan mode, because the singleton's state otherwise carries from one test to the
 * next.
 */
#include "getpowerlevelmsgresp.h"
#include "harmonicsanalyzer.h"
#include "operatingmodeusersetting.h"
#include "settingstestfixture.h"
#include "vantorbusmsg.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
// Builds a result response with power at payload byte 47, the 2nd level at byte 49 and the 3rd at
// byte 50. Index 50 needs at least 51 bytes, so a payload of 50 bytes or fewer stays all zero;
// ignoresShortResults relies on this.
VantorBusMsg result(int power, int level2nd, int level3rd, int length = 51)
{
    QByteArray payload(length, 0);
    if (length > 50) {
        payload[47] = char(power);
        payload[49] = char(level2nd);
        payload[50] = char(level3rd);
    }
    return VantorBusMsg(MsgResultResponse, 69, 0, payload);
}

using State = HarmonicsAnalyzer::DetectionState;
} // namespace

// Each slot is one test case; the _data slots supply the rows for the slot of the same name.
class TestHarmonicsAnalyzer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void classifies_data();
    void classifies();
    void reportsLevelsAndAnnouncesChangesOnce();
    void silentTransmitterReadsZero();
    void ignoresShortResults();
    void freqScanModeDropsResultsAndReannounces();
    void transmitterOffReplyZeroesTheDisplays();
    void readingsGoStaleOnlyInSearchMode_data();
    void readingsGoStaleOnlyInSearchMode();
    void nextResultAfterStaleReadingsRestoresAtOnce();

private:
    // Supplies the settings store and the bus capture that the tests deliver to and read back
    // from.
    SettingsTestFixture m_fixture;
};

void TestHarmonicsAnalyzer::init()
{
    m_fixture.reset();
    // A test that leaves the analyzer in frequency scan mode would otherwise make the next test
    // drop every result.
    HarmonicsAnalyzer::Get()->SetFreqScanModeOff();
}

void TestHarmonicsAnalyzer::classifies_data()
{
    QTest::addColumn<int>("level2nd");
    QTest::addColumn<int>("level3rd");
    QTest::addColumn<int>("tripLevel");
    QTest::addColumn<int>("state");

    // A level counts only when it is strictly above the threshold that goes with the trip level.
    // With trip 10, 2nd level 128 is semiconductor and 127 is indeterminate.
    QTest::newRow("2nd above threshold 127") << 128 << 20 << 10 << int(HarmonicsAnalyzer::StateSemiconductor);
    QTest::newRow("2nd at threshold 127") << 127 << 20 << 10 << int(HarmonicsAnalyzer::StateIndeterminate);
    QTest::newRow("3rd above threshold 12") << 5 << 13 << 1 << int(HarmonicsAnalyzer::StateCorrosive);
    QTest::newRow("3rd at threshold 12") << 5 << 12 << 1 << int(HarmonicsAnalyzer::StateIndeterminate);
    // Rows with different trip levels pin the threshold for each: trip 5 gives 63 for the 2nd
    // level, so 64 is already semiconductor.
    QTest::newRow("trip 5: threshold 63") << 64 << 0 << 5 << int(HarmonicsAnalyzer::StateSemiconductor);
    // Neither harmonic wins when the levels are equal, even at the top of the byte range.
    QTest::newRow("equal levels, however high") << 255 << 255 << 1 << int(HarmonicsAnalyzer::StateIndeterminate);
    QTest::newRow("both zero") << 0 << 0 << 3 << int(HarmonicsAnalyzer::StateIndeterminate);
    // With a trip level of zero nothing is detected, even with the 2nd level at 255 and the 3rd at
    // 0.
    QTest::newRow("trip level 0") << 255 << 0 << 0 << int(HarmonicsAnalyzer::StateIndeterminate);
}

void TestHarmonicsAnalyzer::classifies()
{
    QFETCH(int, level2nd);
    QFETCH(int, level3rd);
    QFETCH(int, tripLevel);
    QFETCH(int, state);
    // The trip level is narrowed to unsigned char to match the type classify takes.
    QCOMPARE(int(HarmonicsAnalyzer::classify(level2nd, level3rd, static_cast<unsigned char>(tripLevel))), state);
}

void TestHarmonicsAnalyzer::reportsLevelsAndAnnouncesChangesOnce()
{
    auto* analyzer = HarmonicsAnalyzer::Get();
    SettingsTestFixture::storeSettings({{"tripLevel", 4}});
    QSignalSpy data(analyzer, &HarmonicsAnalyzer::HarmonicData);
    QSignalSpy semi(analyzer, &HarmonicsAnalyzer::SemiconductorDetected);
    QSignalSpy corrosive(analyzer, &HarmonicsAnalyzer::CorrosiveDetected);

    // With trip level 4, the first two results are both semiconductor and the third is corrosive.
    // All three emit HarmonicData, but SemiconductorDetected fires only for the first.
    m_fixture.bus.deliver(result(12, 90, 10), 75);
    m_fixture.bus.deliver(result(12, 80, 30), 75);
    m_fixture.bus.deliver(result(12, 10, 90), 72);
    QCOMPARE(data.count(), 3);
    // HarmonicData carries power, 2nd level and 3rd level in that order.
    QCOMPARE(data.at(1), (QList<QVariant> {12, 80, 30}));
    QCOMPARE(semi.count(), 1);
    QCOMPARE(corrosive.count(), 1);
    QCOMPARE(analyzer->detectionState(), HarmonicsAnalyzer::StateCorrosive);
}

void TestHarmonicsAnalyzer::silentTransmitterReadsZero()
{
    auto* analyzer = HarmonicsAnalyzer::Get();
    // This first result sets the state to semiconductor before the spies exist, so the spies see
    // only what the silent result causes.
    m_fixture.bus.deliver(result(9, 200, 10), 75);
    QSignalSpy data(analyzer, &HarmonicsAnalyzer::HarmonicData);
    QSignalSpy indeterminate(analyzer, &HarmonicsAnalyzer::IndeterminateStateDetected);
    // A power of zero zeroes all three readings and makes the state indeterminate, even though the
    // 2nd level of 200 would otherwise count as semiconductor.
    m_fixture.bus.deliver(result(0, 200, 10), 75);
    QCOMPARE(data.count(), 1);
    QCOMPARE(data.at(0), (QList<QVariant> {0, 0, 0}));
    QCOMPARE(indeterminate.count(), 1);
}

void TestHarmonicsAnalyzer::ignoresShortResults()
{
    QSignalSpy data(HarmonicsAnalyzer::Get(), &HarmonicsAnalyzer::HarmonicData);
    // A 50-byte payload is one byte short of the 3rd level, and a 0-byte payload is empty; neither
    // is reported.
    m_fixture.bus.deliver(result(9, 200, 10, 50), 75);
    m_fixture.bus.deliver(result(9, 200, 10, 0), 75);
    QCOMPARE(data.count(), 0);
}

void TestHarmonicsAnalyzer::freqScanModeDropsResultsAndReannounces()
{
    auto* analyzer = HarmonicsAnalyzer::Get();
    m_fixture.bus.deliver(result(9, 200, 10), 75);
    QCOMPARE(analyzer->detectionState(), HarmonicsAnalyzer::StateSemiconductor);

    QSignalSpy data(analyzer, &HarmonicsAnalyzer::HarmonicData);
    QSignalSpy semi(analyzer, &HarmonicsAnalyzer::SemiconductorDetected);
    QSignalSpy exited(analyzer, &HarmonicsAnalyzer::ExitedFreqScanMode);
    // Entering frequency scan mode replaces the semiconductor state, and results delivered while
    // it is on produce no HarmonicData.
    analyzer->SetFreqScanModeOn(true);
    QCOMPARE(analyzer->detectionState(), HarmonicsAnalyzer::StateFreqScan);
    m_fixture.bus.deliver(result(9, 200, 10), 75);
    QCOMPARE(data.count(), 0);

    analyzer->SetFreqScanModeOn(false);
    // SetFreqScanModeOn(false) and SetFreqScanModeOff each emit ExitedFreqScanMode, so two exits
    // in a row count 2.
    analyzer->SetFreqScanModeOff();
    QCOMPARE(exited.count(), 2);
    m_fixture.bus.deliver(result(9, 200, 10), 75);
    QCOMPARE(data.count(), 1);
    // The state went through frequency scan, so the same semiconductor result is announced again
    // after leaving it.
    QCOMPARE(semi.count(), 1);
}

void TestHarmonicsAnalyzer::transmitterOffReplyZeroesTheDisplays()
{
    auto* analyzer = HarmonicsAnalyzer::Get();
    m_fixture.bus.deliver(result(9, 200, 10), 75);
    // Puts the analyzer into frequency scan mode, which shows that the power-level reply below
    // zeroes the readings even there.
    analyzer->SetFreqScanModeOn();
    QSignalSpy data(analyzer, &HarmonicsAnalyzer::HarmonicData);
    // A set-power-level reply whose first byte is 0 zeroes the displays.
    m_fixture.bus.deliver(VantorBusMsg(MsgSetPowerLevelResp, 69, 0, QByteArray(1, 0)));
    m_fixture.bus.deliver(VantorBusMsg(MsgSetPowerLevelResp, 69, 0, QByteArray()));
    // An empty payload and a nonzero first byte each emit nothing, so data holds only the one
    // zeroed row.
    m_fixture.bus.deliver(VantorBusMsg(MsgSetPowerLevelResp, 69, 0, QByteArray(1, 7)));
    QCOMPARE(data.count(), 2);
    QCOMPARE(data.at(0), (QList<QVariant> {0, 0, 0}));
    // The zeroing leaves the detection state alone.
    QCOMPARE(analyzer->detectionState(), HarmonicsAnalyzer::StateFreqScan);
}

void TestHarmonicsAnalyzer::readingsGoStaleOnlyInSearchMode_data()
{
    QTest::addColumn<int>("operatingMode");
    QTest::addColumn<bool>("freqScan");
    QTest::addColumn<bool>("stale");
    // Only search mode without frequency scan lets the readings go stale; standby, and search with
    // frequency scan on, keep them live.
    QTest::newRow("search") << int(OperatingModeSearch) << false << true;
    QTest::newRow("standby") << int(OperatingModeStandby) << false << false;
    QTest::newRow("search, frequency scan on") << int(OperatingModeSearch) << true << false;
}

void TestHarmonicsAnalyzer::readingsGoStaleOnlyInSearchMode()
{
    QFETCH(int, operatingMode);
    QFETCH(bool, freqScan);
    QFETCH(bool, stale);
    // Trip level 5 makes the result below semiconductor: 2nd level 200 is above the threshold of
    // 63 given by the classify rows.
    m_fixture.storeSettings({{"operatingMode", operatingMode}, {"tripLevel", 5}});
    HarmonicsAnalyzer* analyzer = HarmonicsAnalyzer::Get();
    // Calls the slot directly instead of going through the bus, so no sender id is involved.
    analyzer->onNewRawMsg(result(10, 200, 0));
    QCOMPARE(analyzer->detectionState(), HarmonicsAnalyzer::StateSemiconductor);
    analyzer->SetFreqScanModeOn(freqScan);
    QSignalSpy staleChanges(analyzer, &HarmonicsAnalyzer::ReadingsStaleChanged);

    // Results every half second keep the readings live.
    for (int i = 0; i < 3; ++i) {
        // Each wait is half the stale time, so a result arrives before the timeout; three rounds
        // cover 1.5 stale periods without a change.
        QTest::qWait(HarmonicsAnalyzer::kStaleAfterMs / 2);
        analyzer->onNewRawMsg(result(10, 200, 0));
    }
    QVERIFY(staleChanges.isEmpty());
    QVERIFY(!analyzer->readingsStale());

    // Then the radio falls silent.
    QSignalSpy levels(analyzer, &HarmonicsAnalyzer::HarmonicData);
    // Waits up to 2.5 stale periods so that a single timeout has time to fire even on a slow
    // machine. The return value is false where staleness never comes.
    const bool changed = staleChanges.wait(HarmonicsAnalyzer::kStaleAfterMs * 5 / 2);
    QCOMPARE(changed, stale);
    QCOMPARE(analyzer->readingsStale(), stale);
    if (stale) {
        QCOMPARE(staleChanges.size(), 1);
        QCOMPARE(staleChanges.first().first().toBool(), true);
        // Going stale clears the detection class to none.
        QCOMPARE(analyzer->detectionState(), HarmonicsAnalyzer::StateNone);
        // Stale readings are shown as they were, not zeroed.
        QVERIFY(levels.isEmpty());
    }
    // Leaves frequency scan mode for the following rows, since the analyzer is shared.
    analyzer->SetFreqScanModeOff();
}

void TestHarmonicsAnalyzer::nextResultAfterStaleReadingsRestoresAtOnce()
{
    m_fixture.storeSettings({{"operatingMode", int(OperatingModeSearch)}, {"tripLevel", 5}});
    HarmonicsAnalyzer* analyzer = HarmonicsAnalyzer::Get();
    // Level 200 on the 3rd harmonic at trip level 5 gives a corrosive reading.
    analyzer->onNewRawMsg(result(10, 0, 200));
    QSignalSpy staleChanges(analyzer, &HarmonicsAnalyzer::ReadingsStaleChanged);
    // The first stale change must arrive within 2.5 stale periods, or the test fails here.
    QVERIFY(staleChanges.wait(HarmonicsAnalyzer::kStaleAfterMs * 5 / 2));

    // Staying silent announces nothing more.
    QTest::qWait(HarmonicsAnalyzer::kStaleAfterMs * 3 / 2);
    // After a further 1.5 stale periods the spy still holds only the first change.
    QCOMPARE(staleChanges.size(), 1);

    QSignalSpy corrosive(analyzer, &HarmonicsAnalyzer::CorrosiveDetected);
    QSignalSpy levels(analyzer, &HarmonicsAnalyzer::HarmonicData);
    analyzer->onNewRawMsg(result(10, 0, 200));
    // A single result clears staleness at once: ReadingsStaleChanged(false) is emitted without
    // waiting for a second result.
    QCOMPARE(staleChanges.size(), 2);
    QCOMPARE(staleChanges.last().first().toBool(), false);
    QVERIFY(!analyzer->readingsStale());
    // The same class as before the silence is announced again.
    QCOMPARE(corrosive.size(), 1);
    QCOMPARE(levels.size(), 1);
}

// No GUI is needed, so the test runs on a QCoreApplication.
QTEST_GUILESS_MAIN(TestHarmonicsAnalyzer)
#include "tst_harmonicsanalyzer.moc"
