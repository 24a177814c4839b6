/*
 * Checks the information screen's pages, version labels and battery page against messages
 * delivered through the fixture's bus. init gives each test a fresh fixture and a new screen,
 * which cleanup deletes. Battery registers are answered as MsgSmb messages from the battery board,
 * with the register number in the subtype. registersRequested reads back which registers the
 * screen asked for.
 */
#include "getsmbmsg.h"
#include "informationsubscreen.h"
#include "settingstestfixture.h"

#include <QLabel>
#include <QTabWidget>
#include <QTextBrowser>
#include <QtTest>

class TestInformationSubscreen : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pagesAndContact();
    void beforeRegistersAreRead();
    void afterStatusAndRegisters();
    void textsFromTheBusAreShownAsTheyCame();

private:
    // Looks the label up by object name on every call, so it always reads the current text.
    QString text(const char* label) const { return m_screen->findChild<QLabel*>(label)->text(); }
    QList<int> registersRequested() const;
    void answerRegister(quint8 smbRegister, const QByteArray& value);

    SettingsTestFixture m_fixture;
    InformationSubscreen* m_screen = nullptr;
};

void TestInformationSubscreen::init()
{
    m_fixture.reset();
    m_screen = new InformationSubscreen(nullptr);
}

void TestInformationSubscreen::cleanup()
{
    delete m_screen;
}

// Collects the subtype of every MsgSmb sent so far, in sending order; the subtype is the register
// asked for.
QList<int> TestInformationSubscreen::registersRequested() const
{
    QList<int> registers;
    for (const VantorBusMsg& msg : m_fixture.bus.sentOfType(MsgSmb))
        registers << msg.GetSubType();
    return registers;
}

void TestInformationSubscreen::answerRegister(quint8 smbRegister, const QByteArray& value)
{
    m_fixture.bus.deliver(
        VantorBusMsg(MsgSmb, NodeTouchScreen, static_cast<char>(smbRegister), value), NodeBatteryBoard);
}

void TestInformationSubscreen::pagesAndContact()
{
    auto* tabs = m_screen->findChild<QTabWidget*>("tabWidget");
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Version"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Battery"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("Contact"));
    const QString contact = m_screen->findChild<QTextBrowser*>("textBrowser")->toPlainText();
    QVERIFY(contact.contains("Northfield Detection Systems"));
    QVERIFY(contact.contains("www.northfield-detection.example"));
    QVERIFY(contact.contains("+1 555 0134 200"));
}

// Before any register answer: the battery monitor is a singleton and has read nothing yet.
void TestInformationSubscreen::beforeRegistersAreRead()
{
    QCOMPARE(text("swVerTscLabel"), QStringLiteral("TSC 1.0.467"));
    // Clearing after construction means only what showing the screen sends is counted: just the
    // cycle count register.
    m_fixture.bus.clear();
    m_screen->show();
    QCOMPARE(registersRequested(), QList<int> {GetSmbMsg::CycleCount});
    QCOMPARE(text("batChemType"), QStringLiteral("Chem: "));
    QCOMPARE(text("batCycleCount"), QStringLiteral("Cycle Cnt: 0"));
    // With nothing read yet, the date shows year 1980 and zero month and day.
    QCOMPARE(text("batMfgDate"), QStringLiteral("1980/0/0"));
    QCOMPARE(text("batMfgModel"), QStringLiteral("Model"));
    QCOMPARE(text("batMfgName"), QStringLiteral("Name"));
    QCOMPARE(text("batMfgSN"), QStringLiteral("SN: SerialNum"));
    QCOMPARE(text("batRawStatus"), QStringLiteral("Sts: 0"));
    QCOMPARE(text("batCharge"), QStringLiteral("Charge: 0%"));
    for (const char* label :
        {"swVerMstLabel", "swVerRadLabel", "swVerBbmLabel", "swVerHdcLabel", "swVerHeadLabel", "swVerKccLabel"})
        QVERIFY2(text(label).isEmpty(), label);
}

void TestInformationSubscreen::afterStatusAndRegisters()
{
    m_screen->show();
    m_fixture.bus.deliver(VantorBusMsg(MsgSelectId, NodeTouchScreen, 0, "  MST   2.4.1 "), NodeMaster);

    // The battery status follows at once, while the screen exists.
    QByteArray ping(17, '\0');
    // Bytes 8 and 9, high byte first, make 0x0a30, which is shown as a30. Byte 16 gives the 57 %
    // charge.
    ping[7] = char(0x80);
    ping[8] = char(0x0A);
    ping[9] = char(0x30);
    ping[16] = char(57);
    m_fixture.bus.deliver(VantorBusMsg(MsgPing, NodeTouchScreen, 0, ping), NodeBatteryBoard);
    QCOMPARE(text("batRawStatus"), QStringLiteral("Sts: a30"));
    QCOMPARE(text("batCharge"), QStringLiteral("Charge: 57%"));
    // The leading, trailing and inner runs of spaces collapse, leaving MST 2.4.1.
    QCOMPARE(text("swVerMstLabel"), QStringLiteral("MST 2.4.1"));
    // Only the master has answered, so the radio label stays empty.
    QVERIFY(text("swVerRadLabel").isEmpty());

    // Two-byte values come low byte first: 2a01 is 0x012a, or 298 cycles, and 3412 is 0x1234, or
    // serial 4660.
    answerRegister(GetSmbMsg::CycleCount, QByteArray::fromHex("2a01"));
    answerRegister(GetSmbMsg::ManufactureDate, QByteArray::fromHex("214a")); // 2017/1/1
    answerRegister(GetSmbMsg::SerialNumber, QByteArray::fromHex("3412"));
    answerRegister(GetSmbMsg::ManufacturerName, "Northfield Cells");
    answerRegister(GetSmbMsg::DeviceName, "NC-2400");
    answerRegister(GetSmbMsg::DeviceChemistry, "LION");
    m_fixture.bus.clear();
    m_screen->hide();
    m_screen->show();
    // After a fresh show no register is asked for again, yet every label holds its answer, so all
    // six answers were kept.
    QVERIFY(registersRequested().isEmpty());
    QCOMPARE(text("batChemType"), QStringLiteral("Chem: LION"));
    QCOMPARE(text("batCycleCount"), QStringLiteral("Cycle Cnt: 298"));
    QCOMPARE(text("batMfgDate"), QStringLiteral("2017/1/1"));
    QCOMPARE(text("batMfgModel"), QStringLiteral("NC-2400"));
    QCOMPARE(text("batMfgName"), QStringLiteral("Northfield Cells"));
    QCOMPARE(text("batMfgSN"), QStringLiteral("SN: 4660"));
}

void TestInformationSubscreen::textsFromTheBusAreShownAsTheyCame()
{
    m_screen->show();
    const QString marked = QStringLiteral("<font size=1>MST</font>");
    // The version arrives as Latin-1 bytes with markup in them.
    m_fixture.bus.deliver(VantorBusMsg(MsgSelectId, NodeTouchScreen, 0, marked.toLatin1()), NodeMaster);
    answerRegister(GetSmbMsg::DeviceName, "<img src=x>");
    m_screen->hide();
    m_screen->show();
    auto* version = m_screen->findChild<QLabel*>("swVerMstLabel");
    QCOMPARE(version->text(), marked);
    // The tags take room on the screen: they are shown, not obeyed.
    QVERIFY(version->sizeHint().width() >= version->fontMetrics().horizontalAdvance(marked));
    auto* model = m_screen->findChild<QLabel*>("batMfgModel");
    // The model label is likewise at least as wide as the raw tag text.
    QVERIFY(model->sizeHint().width() >= model->fontMetrics().horizontalAdvance("<img src=x>"));
}

QTEST_MAIN(TestInformationSubscreen)
#include "tst_informationsubscreen.moc"
