#include "devicepaths.h"
#include "serialbusport.h"
#include "simconfig.h"
#include "simframecodec.h"
#include "siminstrument.h"
#include "simpseudoterminal.h"
#include "vantorbus.h"
#include "vantorbusmsgtype.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {
// The program's end of the line as its port opens it: raw, at the bus's
// rate, and then not read until the test reads it.
int openAsProgram(const QString& device)
{
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios settings {};
    ::tcgetattr(fd, &settings);
    ::cfmakeraw(&settings);
    ::cfsetspeed(&settings, B921600);
    ::tcsetattr(fd, TCSANOW, &settings);
    return fd;
}

QByteArray readAvailable(int fd)
{
    QByteArray bytes;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<int>(n));
    return bytes;
}

QByteArray record(int number)
{
    const VantorBusMsg msg(MsgSetEeprom, static_cast<char>(NodeTouchScreen), 3, QByteArray(256, char(number)));
    return SimFrameCodec::encode(msg, NodeKeypad);
}
} // namespace

// The simulator on a real pseudo-terminal, with the program's bus link on
// the other end, as detector_ui runs against it.
class TestSimLine : public QObject
{
    Q_OBJECT

private slots:
    void requestReachesTheSimulatorAndItsAnswerComesBack();
    void bytesMoveAtTheBaudRateTheProgramSet_data();
    void bytesMoveAtTheBaudRateTheProgramSet();
    void bytesPastTheProgramsBufferAreLostMidFrame();
    void bytesForAClosedLineAreGone();
};

void TestSimLine::requestReachesTheSimulatorAndItsAnswerComesBack()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    DevicePaths::setRoot(root.path());
    SimInstrument instrument {SimConfig()};
    QString error;
    {
        SimPseudoTerminal line;
        QVERIFY2(line.open(DevicePaths::serialDevice(), &error), qPrintable(error));
        connect(&line, &SimPseudoTerminal::received, &instrument, &SimInstrument::receive);
        connect(&instrument, &SimInstrument::transmitted, &line, &SimPseudoTerminal::write);
        QSignalSpy received(&instrument, &SimInstrument::frameReceived);

        VantorBus bus(new SerialBusPort(DevicePaths::serialDevice()), nullptr);
        QSignalSpy answers(&bus, &VantorBus::newMsg);
        bus.sendMsg(VantorBusMsg(MsgGetSystemData, static_cast<char>(NodeMaster), 0, QByteArray()));

        QTRY_COMPARE(answers.count(), 1);
        QCOMPARE(received.count(), 1);
        const VantorBusMsg answer = answers.first().first().value<VantorBusMsg>();
        QCOMPARE(int(answer.GetMsgType()), int(MsgGetSystemDataResp));
        QCOMPARE(answer.GetSourceId(), quint8(NodeMaster));
        QVERIFY(answer.GetPayload().startsWith("QVX0"));
    }
    // The line's link goes with it.
    QVERIFY(!QFileInfo(DevicePaths::serialDevice()).isSymLink());
}

void TestSimLine::bytesMoveAtTheBaudRateTheProgramSet_data()
{
    QTest::addColumn<bool>("slowedDown");
    QTest::addColumn<bool>("toProgram");
    QTest::newRow("921600 from the program") << false << false;
    QTest::newRow("921600 to the program") << false << true;
    QTest::newRow("115200 from the program") << true << false;
    QTest::newRow("115200 to the program") << true << true;
}

// Neither end sees bytes sooner than the line carries them (10 bits a byte).
void TestSimLine::bytesMoveAtTheBaudRateTheProgramSet()
{
    QFETCH(bool, slowedDown);
    QFETCH(bool, toProgram);
    QTemporaryDir root;
    DevicePaths::setRoot(root.path());
    SimInstrument instrument {SimConfig()};
    QString error;
    SimPseudoTerminal line;
    QVERIFY2(line.open(DevicePaths::serialDevice(), &error), qPrintable(error));
    VantorBus bus(new SerialBusPort(DevicePaths::serialDevice()), nullptr);
    if (slowedDown)
        bus.onBusSlowDownRequested();
    const qint32 baud = slowedDown ? 115200 : 921600;
    QCOMPARE(line.baudRate(), baud);

    // Records as an update sends them: 266 bytes each on the line. Towards
    // the program no more than the simulator queues; from it, over 2 s.
    const VantorBusMsg record(MsgSetEeprom, static_cast<char>(NodeTouchScreen), 3, QByteArray(256, char(0x5a)));
    const int frames = toProgram ? 60 : (slowedDown ? 100 : 800);
    const qint64 bytes = qint64(frames) * 266;
    QSignalSpy atProgram(&bus, &VantorBus::newMsg);
    qint64 fromProgram = 0;
    connect(&line, &SimPseudoTerminal::received, &line,
        [&fromProgram](const QByteArray& chunk) { fromProgram += chunk.size(); });
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < frames; ++i) {
        if (toProgram)
            line.write(SimFrameCodec::encode(record, NodeKeypad));
        else
            bus.sendMsg(VantorBusMsg(MsgSetEeprom, static_cast<char>(NodeKeypad), 3, QByteArray(256, char(0x5a))));
    }
    qint64 fastestSecond = 0;
    QVERIFY(QTest::qWaitFor(
        [&] {
            fastestSecond = qMax(fastestSecond, line.bytesPerSecondFromProgram());
            return toProgram ? atProgram.count() == frames : fromProgram == bytes;
        },
        10000));
    const double lineMs = bytes * 10 * 1000.0 / baud;
    QVERIFY2(clock.elapsed() >= lineMs * 0.95,
        qPrintable(QString("%1 ms for %2 ms of line").arg(clock.elapsed()).arg(lineMs)));
    // What the simulator's status reports: the bytes of its last whole second.
    if (!toProgram) {
        QVERIFY2(fastestSecond >= baud / 10 * 8 / 10 && fastestSecond <= baud / 10 * 11 / 10,
            qPrintable(QString::number(fastestSecond)));
    }
}

// A UART does not queue whole frames for a program that does not read: the
// line goes on carrying bytes, and those that find the buffer full are lost.
void TestSimLine::bytesPastTheProgramsBufferAreLostMidFrame()
{
    constexpr int kBufferBytes = 1000;
    QTemporaryDir root;
    DevicePaths::setRoot(root.path());
    SimPseudoTerminal line;
    QString error;
    QVERIFY2(line.open(DevicePaths::serialDevice(), &error), qPrintable(error));
    line.setReceiveBufferBytes(kBufferBytes);
    const int program = openAsProgram(DevicePaths::serialDevice());
    QVERIFY(program >= 0);

    QByteArray sent;
    for (int i = 0; i < 20; ++i) {
        sent += record(i);
        line.write(record(i));
    }
    // Until the line has carried everything: what waits for the program and
    // what was lost make up what was sent.
    const auto unread = [program] {
        int count = 0;
        ::ioctl(program, FIONREAD, &count);
        return count;
    };
    QTRY_COMPARE(line.bytesOverrun() + unread(), qint64(sent.size()));
    const QByteArray got = readAvailable(program);
    // The oldest bytes reach the program; the rest is lost, cut off inside a
    // frame. (The pseudo-terminal counts the bytes it holds a little late on
    // a busy machine, so a few later bytes may slip in as well.)
    QVERIFY(got.startsWith(sent.left(kBufferBytes)));
    QVERIFY2(got.size() < sent.size(), qPrintable(QString::number(got.size())));
    QCOMPARE(line.bytesOverrun(), sent.size() - got.size());

    // Read again, the line delivers again.
    line.write(record(42));
    QByteArray after;
    QTRY_COMPARE((after += readAvailable(program)), record(42));
    ::close(program);
}

void TestSimLine::bytesForAClosedLineAreGone()
{
    QTemporaryDir root;
    DevicePaths::setRoot(root.path());
    SimPseudoTerminal line;
    QString error;
    QVERIFY2(line.open(DevicePaths::serialDevice(), &error), qPrintable(error));
    line.setReceiveBufferBytes(4096);
    QVERIFY(!line.programHasLine());
    line.write(record(1));
    QCOMPARE(line.bytesLostWhileClosed(), qint64(record(1).size()));

    int program = openAsProgram(DevicePaths::serialDevice());
    QVERIFY(line.programHasLine());
    line.write(record(2));
    QByteArray got;
    QTRY_COMPARE((got += readAvailable(program)), record(2));
    ::close(program);
    QVERIFY(!line.programHasLine());
    line.write(record(3));

    // What came while it was closed is not there when it opens again.
    program = openAsProgram(DevicePaths::serialDevice());
    line.write(record(4));
    got.clear();
    QTRY_COMPARE((got += readAvailable(program)), record(4));
    QCOMPARE(line.bytesLostWhileClosed(), qint64(2 * record(1).size()));
    ::close(program);
}

QTEST_GUILESS_MAIN(TestSimLine)
#include "tst_simline.moc"
