/*
 * Tests how the version service walks the processors one by one, asking the master for each
 * processor's version and the external nodes for their status texts. It watches the requests the
 * service sends on a captured bus. Each answer is a select-id message whose sub-type carries the
 * processor id, and the test reads back the requests that answer triggers. The service is a
 * singleton and the slots run in order, so each relies on the texts and chain position the
 * previous one left.
 */
#include "buscapture.h"
#include "versioninfo.h"

#include <QtTest>

class TestVersionInfo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void chainCollectsEveryProcessor();
    void unknownAnswersStoreNothing();
    void doubledAnswerAsksOnce();
    void missingAnswersAreAskedAgainThenPassedOver();

private:
    // Requests sent since the last clear, as "command>destination/sub-type".
    QStringList requests() const;
    void answer(quint8 source, quint8 cpuId, const QByteArray& text);
    QStringList storedTexts() const;

    BusCapture m_bus;
    VersionInfo* m_info = nullptr;
};

QStringList TestVersionInfo::requests() const
{
    QStringList sent;
    // A request with a payload adds a marker entry before it, so any unexpected payload shows up
    // in the comparison.
    for (const VantorBusMsg& msg : m_bus.sent()) {
        if (!msg.GetPayload().isEmpty())
            sent << QStringLiteral("payload!");
        sent << QStringLiteral("%1>%2/%3").arg(msg.GetMsgType()).arg(msg.GetDestId()).arg(msg.GetSubType());
    }
    return sent;
}

void TestVersionInfo::answer(quint8 source, quint8 cpuId, const QByteArray& text)
{
    // Clearing first leaves only the requests this answer triggers.
    m_bus.clear();
    m_bus.deliver(VantorBusMsg(MsgSelectId, NodeTouchScreen, static_cast<char>(cpuId), text), source);
}

QStringList TestVersionInfo::storedTexts() const
{
    // This order sets the order of the expected lists, with the keypad's version before the head
    // controller's.
    return {m_info->masterVersion(), m_info->batteryBoardVersion(), m_info->headDisplayVersion(),
        m_info->radioVersion(), m_info->keypadVersion(), m_info->headControllerVersion(), m_info->radioStatusText(),
        m_info->headStatusText(), m_info->keypadStatusText()};
}

void TestVersionInfo::initTestCase()
{
    m_info = VersionInfo::Get();
    QCOMPARE(m_info->tscVersion(), QStringLiteral("TSC 1.0.467"));
    // Construction sends the first request and stores no text yet.
    QCOMPARE(requests(), QStringList {QStringLiteral("1>72/0")});
    QCOMPARE(storedTexts().join(QString()), QString());
}

void TestVersionInfo::chainCollectsEveryProcessor()
{
    // Versions are trimmed, inner whitespace runs collapse to one space, and anything from the
    // first NUL on is dropped.
    answer(NodeMaster, SelectCpuMaster, QByteArray("  MST   2.1.7 \0junk", 19));
    QCOMPARE(requests(), QStringList {QStringLiteral("1>72/1")});
    answer(NodeMaster, SelectCpuBatteryBoard, "BBM\t1.0");
    QCOMPARE(requests(), QStringList {QStringLiteral("1>72/2")});
    answer(NodeMaster, SelectCpuHeadDisplay, "HDC 3.3");
    // From this answer on, each step also asks one external node directly with a type-0 request.
    QCOMPARE(requests(), (QStringList {QStringLiteral("1>72/3"), QStringLiteral("0>75/0")}));
    answer(NodeMaster, SelectCpuRadio, "RCC 4.0\n");
    QCOMPARE(requests(), (QStringList {QStringLiteral("1>72/5"), QStringLiteral("0>74/0")}));
    answer(NodeMaster, SelectCpuHeadController, "HCC 5.1");
    // The master is asked for sub-types 0, 1, 2, 3, 5 and 4 in that order, and the keypad's answer
    // ends the chain with no request.
    QCOMPARE(requests(), (QStringList {QStringLiteral("1>72/4"), QStringLiteral("0>71/0")}));
    answer(NodeMaster, SelectCpuKeypad, "KCC 6.2");
    QCOMPARE(requests(), QStringList());

    // The nodes' own texts keep their spaces: the update reads the type code at 17 and 18.
    answer(NodeRadio, 0, " radio  status ");
    answer(NodeHead, 0, "HEAD  status text04 end");
    answer(NodeKeypad, 0, QByteArray("keypad status   02\0", 19));
    QCOMPARE(requests(), QStringList());

    const QStringList expected {QStringLiteral("MST 2.1.7"), QStringLiteral("BBM 1.0"), QStringLiteral("HDC 3.3"),
        QStringLiteral("RCC 4.0"), QStringLiteral("KCC 6.2"), QStringLiteral("HCC 5.1"),
        QStringLiteral(" radio  status "), QStringLiteral("HEAD  status text04 end"),
        QStringLiteral("keypad status   02")};
    QCOMPARE(storedTexts(), expected);
    // In "HEAD  status text04 end", index 17 is '0' and 18 is '4', which holds only because the
    // inner double spaces are kept.
    QCOMPARE(m_info->headStatusText().mid(17, 2), QStringLiteral("04"));
}

void TestVersionInfo::unknownAnswersStoreNothing()
{
    const QStringList before = storedTexts();
    QTest::ignoreMessage(QtDebugMsg, "Unknown cpu Id received in version info handling");
    // Processor id 6 is outside the chain, so it is logged and dropped.
    answer(NodeMaster, 6, "???");
    // The battery board sends no versions: the bus does not deliver it.
    QTest::ignoreMessage(QtDebugMsg, "VantorBus: msg 1 from an unexpected node: 70");
    answer(NodeBatteryBoard, SelectCpuMaster, "BBM says hello");
    m_bus.clear();
    // A ping carrying a master sub-type is not taken as a version answer.
    m_bus.deliver(VantorBusMsg(MsgPing, NodeTouchScreen, SelectCpuMaster, "not a version"), NodeMaster);
    QCOMPARE(storedTexts(), before);
    QCOMPARE(requests(), QStringList());
}

void TestVersionInfo::doubledAnswerAsksOnce()
{
    m_bus.clear();
    m_info->AcquireIdFromMaster(SelectCpuHeadController);
    answer(NodeMaster, SelectCpuHeadController, "HCC 5.2");
    // The same answer delivered twice triggers the follow-on requests only once.
    m_bus.deliver(VantorBusMsg(MsgSelectId, NodeTouchScreen, SelectCpuHeadController, "HCC 5.2"), NodeMaster);
    QCOMPARE(requests(), (QStringList {QStringLiteral("1>72/4"), QStringLiteral("0>71/0")}));

    answer(NodeMaster, SelectCpuKeypad, "KCC 6.3");
    answer(NodeKeypad, 0, "keypad status   02");
    // Two retry intervals pass with no request, so each answered request has stopped retrying.
    QTest::qWait(2 * RetriedRequest::kIntervalMs);
    QCOMPARE(requests(), QStringList());
    QCOMPARE(m_info->headControllerVersion(), QStringLiteral("HCC 5.2"));
    QCOMPARE(m_info->keypadVersion(), QStringLiteral("KCC 6.3"));
}

// The chain restarts at the radio; the master answers nothing, the head at once.
void TestVersionInfo::missingAnswersAreAskedAgainThenPassedOver()
{
    m_bus.clear();
    m_info->AcquireIdFromMaster(SelectCpuRadio);
    m_info->AcquireFromExternalMicro(NodeHead);
    // The head answers at once, so its request is not repeated.
    m_bus.deliver(VantorBusMsg(MsgSelectId, NodeTouchScreen, 0, "HEAD  status text04 end"), NodeHead);

    QTest::ignoreMessage(QtDebugMsg, "No answer from the master for processor 3");
    const QStringList askedAgainThenPassedOver {QStringLiteral("1>72/3"), QStringLiteral("0>74/0"),
        QStringLiteral("1>72/3"), QStringLiteral("1>72/3"), QStringLiteral("1>72/3"), QStringLiteral("1>72/5"),
        QStringLiteral("0>74/0")};
    // The radio is asked four times in all, then logged and passed over. The chain then moves on
    // with the same requests a real answer would trigger.
    QTRY_COMPARE_WITH_TIMEOUT(requests(), askedAgainThenPassedOver, 6 * RetriedRequest::kIntervalMs);

    // A late answer for the processor passed over is still stored, and asks nothing.
    answer(NodeMaster, SelectCpuRadio, "RCC 4.1");
    QCOMPARE(m_info->radioVersion(), QStringLiteral("RCC 4.1"));
    // The chain is already past the radio, so the late answer triggers nothing.
    QCOMPARE(requests(), QStringList());
}

QTEST_GUILESS_MAIN(TestVersionInfo)
#include "tst_versioninfo.moc"
