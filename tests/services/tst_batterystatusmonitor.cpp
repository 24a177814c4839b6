/*
 * Drives the battery status monitor through a bus capture: messages the monitor sends are recorded
 * in m_bus, and test answers are delivered to it as if from the battery board. The monitor is a
 * singleton obtained once in initTestCase, so its state carries from slot to slot in the declared
 * order. changeRules leaves charge, mains and status values behind, registerChain walks the whole
 * register chain, and the last two tests answer single registers into a chain that has already
 * finished. Requests are told from answers by their empty payload.
 */
#include "batterystatusmonitor.h"
#include "buscapture.h"
#include "getsmbmsg.h"

#include <QSignalSpy>
#include <QtTest>

class TestBatteryStatusMonitor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void changeRules();
    void registerChain();
    void registerChainIgnoresOtherRegisters();
    void missingRegisterIsAskedAgainThenPassedOver();

private:
    // The battery board's ping answer: mains flag in bit 7 of byte 7, the
    // manufacturer status high byte first in bytes 8 and 9, the charge in byte 16.
    static QByteArray pingPayload(int charge, bool mains, quint16 mfgStatus);
    // A word register as the board sends it: low byte first.
    static QByteArray wordBytes(quint16 word);
    // Builds an SMB answer with the register as subtype and the value as payload, delivered as
    // coming from the battery board.
    void answerRegister(quint8 smbRegister, const QByteArray& value);
    // Registers the monitor has asked the battery board for since the last clear; only SMB
    // messages without a payload count, since answers carry a value.
    QList<int> registersRequested() const;

    BusCapture m_bus;
    // Set once by initTestCase from the shared instance and never deleted here.
    BatteryStatusMonitor* m_monitor = nullptr;
};

QByteArray TestBatteryStatusMonitor::pingPayload(int charge, bool mains, quint16 mfgStatus)
{
    // Zero-filled 17 bytes, so byte 16, the charge, is the last one present.
    QByteArray payload(17, '\0');
    payload[7] = static_cast<char>(mains ? 0x80 : 0x00);
    // High byte first: 0x0A30 puts 0x0A in byte 8 and 0x30 in byte 9.
    payload[8] = static_cast<char>(mfgStatus >> 8);
    payload[9] = static_cast<char>(mfgStatus & 0xFF);
    payload[16] = static_cast<char>(charge);
    return payload;
}

QByteArray TestBatteryStatusMonitor::wordBytes(quint16 word)
{
    QByteArray bytes;
    // Low byte first: 0x0102 becomes the bytes 02 01, the cycle count answer in registerChain.
    bytes.append(static_cast<char>(word & 0xFF));
    bytes.append(static_cast<char>(word >> 8));
    return bytes;
}

void TestBatteryStatusMonitor::answerRegister(quint8 smbRegister, const QByteArray& value)
{
    m_bus.deliver(VantorBusMsg(MsgSmb, NodeTouchScreen, static_cast<char>(smbRegister), value), NodeBatteryBoard);
}

QList<int> TestBatteryStatusMonitor::registersRequested() const
{
    QList<int> registers;
    for (const VantorBusMsg& msg : m_bus.sentOfType(MsgSmb)) {
        if (msg.GetDestId() == NodeBatteryBoard && msg.GetPayload().isEmpty())
            registers << msg.GetSubType();
    }
    return registers;
}

void TestBatteryStatusMonitor::initTestCase()
{
    m_monitor = BatteryStatusMonitor::Get();
    // Creating the monitor must send exactly one ping, with no payload, to the battery board.
    const QList<VantorBusMsg> pings = m_bus.sentOfType(MsgPing);
    QCOMPARE(pings.size(), 1);
    QCOMPARE(int(pings.first().GetDestId()), int(NodeBatteryBoard));
    QVERIFY(pings.first().GetPayload().isEmpty());
    QCOMPARE(int(m_monitor->GetBatteryPercent()), 0);
    QVERIFY(!m_monitor->IsAcPowerConnected());
    // The register chain starts by itself a second after creation.
    QVERIFY(registersRequested().isEmpty());
    // Within 3 seconds the chain must have asked for the cycle count alone.
    QTRY_COMPARE_WITH_TIMEOUT(registersRequested(), QList<int> {GetSmbMsg::CycleCount}, 3000);
}

void TestBatteryStatusMonitor::changeRules()
{
    struct Step
    {
        const char* what;
        QByteArray payload;
        int changes;
        int percent;
        bool mains;
        quint16 mfgStatus;
    };
    // Each step starts from the state the previous one left. The status word is kept only when the
    // charge or mains flag changes, which is why 0x1234 and 0x1111 are not stored. Five bytes
    // reach neither byte 7 nor byte 16, so everything reads 0 and the charge drop from 49 gives
    // one signal. The nine-byte step sets mains from byte 7 and gives status 0x1200 from high byte
    // 0x12 with the missing low byte as 0.
    const Step steps[] = {
        {"nothing differs from the empty start", pingPayload(0, false, 0x1234), 0, 0, false, 0},
        {"charge", pingPayload(50, false, 0x0A30), 1, 50, false, 0x0A30},
        {"status word alone is not stored", pingPayload(50, false, 0x1111), 0, 50, false, 0x0A30},
        {"mains alone", pingPayload(50, true, 0x2222), 1, 50, true, 0x2222},
        {"both at once, one signal", pingPayload(49, false, 0x3333), 1, 49, false, 0x3333},
        {"too short for anything reads 0", QByteArray(5, '\x7f'), 1, 0, false, 0},
        {"ends after the status high byte", QByteArray::fromHex("000000000000008012"), 1, 0, true, 0x1200},
    };
    QSignalSpy changed(m_monitor, &BatteryStatusMonitor::StatusChanged);
    for (const Step& step : steps) {
        changed.clear();
        // Only the command counts, not who sent it.
        m_bus.deliver(VantorBusMsg(MsgPing, NodeTouchScreen, 0, step.payload), NodeBatteryBoard);
        // Several fields changing in one ping still give a single StatusChanged.
        QVERIFY2(changed.size() == step.changes, step.what);
        QVERIFY2(m_monitor->GetBatteryPercent() == step.percent, step.what);
        QVERIFY2(m_monitor->IsAcPowerConnected() == step.mains, step.what);
        QVERIFY2(m_monitor->MfgRawStatus() == step.mfgStatus, step.what);
    }
}

void TestBatteryStatusMonitor::registerChain()
{
    // Placeholders before any register is answered; the date default comes from a zero date word.
    QCOMPARE(m_monitor->MfgDateString(), QStringLiteral("1980/0/0"));
    QCOMPARE(m_monitor->deviceName(), QStringLiteral("Model"));
    QCOMPARE(m_monitor->manufacturerName(), QStringLiteral("Name"));
    QCOMPARE(m_monitor->serialNumber(), QStringLiteral("SerialNum"));
    QVERIFY(m_monitor->chemistry().isEmpty());

    QSignalSpy changed(m_monitor, &BatteryStatusMonitor::StatusChanged);
    m_bus.clear();
    // Restarts the chain by hand; the bus was cleared first, so only requests from this call are
    // counted.
    m_monitor->InitiateSmartBatteryRegisterInfoGather();
    QCOMPARE(registersRequested(), QList<int> {GetSmbMsg::CycleCount});

    // Year 37 after 1980, January, the 1st.
    const quint16 date = 37 << 9 | 1 << 5 | 1;
    struct Answer
    {
        quint8 smbRegister;
        QByteArray value;
        const char* debugLine;
        int next;
    };
    // Each answer must bring exactly the next request, and the chemistry answer none. A bad size
    // for the serial number or device name only logs the debug line and does not stop the chain.
    const Answer answers[] = {
        {GetSmbMsg::CycleCount, QByteArray::fromHex("0201"), nullptr, GetSmbMsg::ManufactureDate},
        {GetSmbMsg::ManufactureDate, wordBytes(date), nullptr, GetSmbMsg::SerialNumber},
        {GetSmbMsg::SerialNumber, QByteArray::fromHex("393000"), "GetSmbMsg::GetWordResult() -- invalid size!!",
            GetSmbMsg::ManufacturerName},
        {GetSmbMsg::ManufacturerName, QByteArray("Cell Works\0xyz", 14), nullptr, GetSmbMsg::DeviceName},
        {GetSmbMsg::DeviceName, QByteArray("B7"), "GetSmbMsg::GetStringResult() -- unexpected size!!",
            GetSmbMsg::DeviceChemistry},
        {GetSmbMsg::DeviceChemistry, QByteArray("LION"), nullptr, -1},
    };
    for (const Answer& answer : answers) {
        m_bus.clear();
        if (answer.debugLine)
            QTest::ignoreMessage(QtDebugMsg, answer.debugLine);
        answerRegister(answer.smbRegister, answer.value);
        QCOMPARE(registersRequested(), answer.next < 0 ? QList<int>() : QList<int> {answer.next});
    }

    // The answer 02 01, read low byte first, is 0x0102 = 258.
    QCOMPARE(int(m_monitor->cycleCount()), 0x0102);
    QCOMPARE(int(m_monitor->manufactureDate()), int(date));
    QCOMPARE(m_monitor->MfgDateString(), QStringLiteral("2017/1/1"));
    // The three-byte serial answer is rejected and reads as "0", replacing the placeholder.
    QCOMPARE(m_monitor->serialNumber(), QStringLiteral("0"));
    // The name stops at the NUL, so the trailing "xyz" is dropped.
    QCOMPARE(m_monitor->manufacturerName(), QStringLiteral("Cell Works"));
    // Two bytes log an unexpected size but are still stored as the name.
    QCOMPARE(m_monitor->deviceName(), QStringLiteral("B7"));
    QCOMPARE(m_monitor->chemistry(), QStringLiteral("LION"));
    // Register answers never emit StatusChanged.
    QCOMPARE(changed.size(), 0);
}

void TestBatteryStatusMonitor::registerChainIgnoresOtherRegisters()
{
    m_bus.clear();
    // An answer for register 0x16 changes no value read here and asks for nothing; only the serial
    // number answer moves the chain on.
    answerRegister(0x16, QByteArray::fromHex("3412"));
    answerRegister(GetSmbMsg::SerialNumber, QByteArray::fromHex("3930"));
    // Bytes 39 30 read low byte first give 0x3039 = 12345.
    QCOMPARE(m_monitor->serialNumber(), QStringLiteral("12345"));
    // The answer asks for its register's successor even though the chain had already finished.
    QCOMPARE(registersRequested(), QList<int> {GetSmbMsg::ManufacturerName});
}

// The board answers nothing for the device name; its placeholder stays and
// the chemistry is still read.
void TestBatteryStatusMonitor::missingRegisterIsAskedAgainThenPassedOver()
{
    m_bus.clear();
    answerRegister(GetSmbMsg::ManufacturerName, QByteArray("Cell Works"));
    const QString nameBefore = m_monitor->deviceName();
    QTest::ignoreMessage(QtDebugMsg, "No answer from the battery board for register 33");
    // Four requests for the device name in all, then the chain moves on to the chemistry.
    const QList<int> askedAgainThenPassedOver {GetSmbMsg::DeviceName, GetSmbMsg::DeviceName, GetSmbMsg::DeviceName,
        GetSmbMsg::DeviceName, GetSmbMsg::DeviceChemistry};
    // Six retry intervals leave room for the four tries and the move to the chemistry.
    QTRY_COMPARE_WITH_TIMEOUT(registersRequested(), askedAgainThenPassedOver, 6 * RetriedRequest::kIntervalMs);
    answerRegister(GetSmbMsg::DeviceChemistry, QByteArray("LION"));
    QCOMPARE(m_monitor->deviceName(), nameBefore);
    QCOMPARE(m_monitor->chemistry(), QStringLiteral("LION"));
    // Two more intervals with no new request show that the chain stops after the chemistry answer.
    QTest::qWait(2 * RetriedRequest::kIntervalMs);
    QCOMPARE(registersRequested(), askedAgainThenPassedOver);
}

QTEST_GUILESS_MAIN(TestBatteryStatusMonitor)
#include "tst_batterystatusmonitor.moc"
