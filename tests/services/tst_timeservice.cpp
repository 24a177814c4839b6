/*
 * Tests the time service against a captured bus and a fake date program under a temporary root.
 * Clock readings arrive as bus messages from the battery board, and the service decides whether
 * the system clock is far enough off to run date. The fake program appends each run's argument
 * count and first argument to a log. The service is a singleton created once, and the log grows
 * across slots in declaration order, so later slots count earlier runs.
 */
#include "buscapture.h"
#include "devicepaths.h"
#include "rtcclockregisters.h"
#include "timeservice.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestTimeService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void toleranceRule_data();
    void toleranceRule();
    void invalidReadingKeepsTheRetriesGoing_data();
    void invalidReadingKeepsTheRetriesGoing();
    void retriesUntilTheClockAnswers();
    void readingsSetTheClockOnlyWhenFarOff();
    void setDateTimeRunsDateThenWritesTheClock();

private:
    // Arguments "date" was started with, one line per run: "<count>:<first>".
    QStringList dateRuns() const;
    // Encodes the time as clock registers and delivers them as the battery board's answer.
    void deliverReading(const QDateTime& time, bool oscillatorStopped = false);

    QTemporaryDir m_root;
    BusCapture m_bus;
    TimeService* m_service = nullptr;
};

QStringList TestTimeService::dateRuns() const
{
    // No log yet means date never ran, giving an empty list.
    QFile log(m_root.filePath(QStringLiteral("date.log")));
    if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromLatin1(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void TestTimeService::deliverReading(const QDateTime& time, bool oscillatorStopped)
{
    QByteArray registers = RtcClockRegisters::encode(time);
    if (oscillatorStopped)
        registers[0] = static_cast<char>(registers.at(0) | 0x80);
    m_bus.deliver(VantorBusMsg(MsgRtcGetDateTime, NodeTouchScreen, 0, registers), NodeBatteryBoard);
}

void TestTimeService::initTestCase()
{
    // A stand-in for the platform's "date" that only records how it was called.
    DevicePaths::setRoot(m_root.path());
    QVERIFY(QDir().mkpath(m_root.filePath(QStringLiteral("bin"))));
    QFile script(DevicePaths::dateProgram());
    // Makes sure the script lands inside the temporary root before anything is written.
    QVERIFY(script.fileName().startsWith(m_root.path()));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Each run appends one line: the argument count, a colon and the first argument.
    script.write(QStringLiteral("#!/bin/sh\necho \"$#:$1\" >> '%1'\n")
                     .arg(m_root.filePath(QStringLiteral("date.log")))
                     .toUtf8());
    script.close();
    // The service could not start the script without the owner's execute bit.
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);

    // Creating the service sends one clock request to the battery board at once.
    m_service = TimeService::Get();
    const QList<VantorBusMsg> requests = m_bus.sentOfType(MsgRtcGetDateTime);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(int(requests.first().GetDestId()), int(NodeBatteryBoard));
}

void TestTimeService::toleranceRule_data()
{
    QTest::addColumn<qint64>("offsetSecs");
    QTest::addColumn<bool>("sets");
    // Differences of up to 50 s either way keep the clock; 51 s sets it.
    QTest::newRow("same") << qint64(0) << false;
    QTest::newRow("50 s ahead") << qint64(50) << false;
    QTest::newRow("51 s ahead") << qint64(51) << true;
    QTest::newRow("50 s behind") << qint64(-50) << false;
    QTest::newRow("51 s behind") << qint64(-51) << true;
    // The base sits on the leap day near midnight. So +51 s lands on 1 March 00:00:21, and a year
    // ahead is 2025-02-28 23:59:30; the rule must compare full date-times.
    QTest::newRow("a year ahead") << qint64(365 * 86400) << true;
}

void TestTimeService::toleranceRule()
{
    QFETCH(qint64, offsetSecs);
    QFETCH(bool, sets);
    const QDateTime system(QDate(2024, 2, 29), QTime(23, 59, 30));
    QCOMPARE(TimeService::differsNoticeably(system, system.addSecs(offsetSecs)), sets);
}

void TestTimeService::invalidReadingKeepsTheRetriesGoing_data()
{
    QTest::addColumn<QByteArray>("registers");
    // Each row is a reading the service must reject, from no bytes at all to out-of-range register
    // values.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("month 13") << QByteArray::fromHex("00000003011325");
    QTest::newRow("hour 25") << QByteArray::fromHex("00002503010625");
    QTest::newRow("31 February") << QByteArray::fromHex("00001203310225");
    QTest::newRow("erased clock") << QByteArray::fromHex("7fffffffffffff");
}

void TestTimeService::invalidReadingKeepsTheRetriesGoing()
{
    QFETCH(QByteArray, registers);
    QSignalSpy timeChanged(m_service, &TimeService::TimeChanged);
    QTest::ignoreMessage(QtDebugMsg,
        qPrintable(QStringLiteral("RTC reading holds no valid date and time: \"%1\"")
                       .arg(QString::fromLatin1(registers.toHex()))));
    m_bus.deliver(VantorBusMsg(MsgRtcGetDateTime, NodeTouchScreen, 0, registers), NodeBatteryBoard);
    m_bus.clear();
    QTest::ignoreMessage(QtDebugMsg, "Hit TimeService::InitialTimeRetry()!");
    // A retry after a rejected reading still asks the clock again, and the time is never set.
    m_service->InitialSyncRetry();
    QCOMPARE(m_bus.sentOfType(MsgRtcGetDateTime).size(), 1);
    QCOMPARE(timeChanged.size(), 0);
    QCOMPARE(dateRuns(), QStringList());
}

void TestTimeService::retriesUntilTheClockAnswers()
{
    m_bus.clear();
    QTest::ignoreMessage(QtDebugMsg, "Hit TimeService::InitialTimeRetry()!");
    // No call is made here: the service's own retry timer must send a request within 3 s.
    QTRY_COMPARE_WITH_TIMEOUT(m_bus.sentOfType(MsgRtcGetDateTime).size(), 1, 3000);

    // Readings from anyone but the battery board do not count.
    m_bus.deliver(
        VantorBusMsg(MsgRtcGetDateTime, NodeTouchScreen, 0, RtcClockRegisters::encode(QDateTime::currentDateTime())),
        NodeMaster);
    m_bus.clear();
    QTest::ignoreMessage(QtDebugMsg, "Hit TimeService::InitialTimeRetry()!");
    // The service is still retrying, so the master's reading was ignored.
    m_service->InitialSyncRetry();
    QCOMPARE(m_bus.sentOfType(MsgRtcGetDateTime).size(), 1);

    deliverReading(QDateTime::currentDateTime());
    m_bus.clear();
    m_service->InitialSyncRetry();
    // After an accepted reading a retry sends nothing, and nothing follows within 1.7 s, so the
    // retries have stopped.
    QTest::qWait(1700);
    QCOMPARE(m_bus.sentOfType(MsgRtcGetDateTime).size(), 0);
    // The reading matched the system clock, so date never ran.
    QCOMPARE(dateRuns(), QStringList());
}

void TestTimeService::readingsSetTheClockOnlyWhenFarOff()
{
    QSignalSpy timeChanged(m_service, &TimeService::TimeChanged);
    QSignalSpy oscillatorLost(m_service, &TimeService::RtcLostOscillator);
    // 20 s off is within tolerance, so the clock is not set, yet the stopped oscillator is still
    // reported once.
    deliverReading(QDateTime::currentDateTime().addSecs(20), true);
    QCOMPARE(timeChanged.size(), 0);
    QCOMPARE(oscillatorLost.size(), 1);
    QVERIFY(m_service->DidRtcLoseOscillator());

    const QDateTime farOff(QDate(2031, 7, 14), QTime(6, 5, 4));
    deliverReading(farOff, true);
    // The far-off reading sets the clock; with the flag already raised, no second oscillator
    // signal is seen.
    QCOMPARE(timeChanged.size(), 1);
    QCOMPARE(oscillatorLost.size(), 1);
    // date gets a single argument, formatted as yyyy.MM.dd-hh:mm:ss.
    QTRY_COMPARE(dateRuns(), QStringList {QStringLiteral("1:2031.07.14-06:05:04")});

    // The board's echo of a set is checked the same way.
    const QDateTime echoed(QDate(2030, 1, 2), QTime(3, 4, 5));
    m_bus.deliver(
        VantorBusMsg(MsgRtcSetDateTime, NodeTouchScreen, 0, RtcClockRegisters::encode(echoed)), NodeBatteryBoard);
    QCOMPARE(timeChanged.size(), 2);
    QTRY_COMPARE(dateRuns().size(), 2);
    QCOMPARE(dateRuns().last(), QStringLiteral("1:2030.01.02-03:04:05"));

    // A reading that holds no date and time never sets the clock.
    m_bus.deliver(VantorBusMsg(MsgRtcGetDateTime, NodeTouchScreen, 0, QByteArray()), NodeBatteryBoard);
    // The count stays at 2, and the next slot expects two date runs so far.
    QCOMPARE(timeChanged.size(), 2);
}

void TestTimeService::setDateTimeRunsDateThenWritesTheClock()
{
    QSignalSpy timeChanged(m_service, &TimeService::TimeChanged);
    m_bus.clear();
    const QDateTime chosen(QDate(2027, 3, 5), QTime(7, 8, 9));
    m_service->SetDateTime(chosen);
    // TimeChanged is already emitted when SetDateTime returns, while the date run is polled for
    // below.
    QCOMPARE(timeChanged.size(), 1);
    const QList<VantorBusMsg> sets = m_bus.sentOfType(MsgRtcSetDateTime);
    QCOMPARE(sets.size(), 1);
    QCOMPARE(int(sets.first().GetDestId()), int(NodeBatteryBoard));
    // The clock receives exactly the registers the encoder makes from the chosen time.
    QCOMPARE(sets.first().GetPayload(), RtcClockRegisters::encode(chosen));
    // Third run overall, after the two in the previous slot.
    QTRY_COMPARE(dateRuns().size(), 3);
    QCOMPARE(dateRuns().last(), QStringLiteral("1:2027.03.05-07:08:09"));
}

QTEST_GUILESS_MAIN(TestTimeService)
#include "tst_timeservice.moc"
