/*
 * Runs the bus_monitor program against pseudo-terminals and checks what it prints and captures.
 * Each test opens a line, starts the monitor on the slave path with options, and waits until it
 * reports "listening" on standard error. It then writes raw frames and collects standard output
 * once the monitor exits by count, duration or end of input. Frames cover good messages, a failed
 * checksum and rejected length bounds, and the pcap it writes is read back with BusPcapReader.
 * Other cases check filters, refused options or devices, and a tap on two lines at once.
 */
#include "buscapture.h"
#include "buspcapreader.h"
#include "pseudoterminal.h"
#include "pseudoterminalpair.h"
#include "rtcclockregisters.h"
#include "systemdatablock.h"
#include "vantorbusmsg.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

namespace {
QByteArray frame(int command, quint8 source, quint8 dest, const QByteArray& payload = QByteArray())
{
    return BusCapture::frameFrom(VantorBusMsg(VantorBusMsgType(command), char(dest), 0, payload), source, dest);
}

QByteArray resultPayload()
{
    // Filled with 1s instead of zeros. Offsets 47, 49 and 50 hold the values the monitor must
    // print as powerLevel=12, secondHarmonic=200 and thirdHarmonic=40.
    QByteArray payload(51, '\x01');
    payload[47] = 12;
    payload[49] = char(200);
    payload[50] = 40;
    return payload;
}

QByteArray systemData()
{
    // The nonzero values set here must appear in the decoded line. Fields left untouched appear as
    // 0 there, such as audioSource and dspGainLevel.
    SystemDataBlock block;
    block.freqValue = 2'450'000'000u;
    block.volume = 100;
    block.mute = true;
    block.tripLevel = 7;
    block.region = 3;
    return block.toBytes();
}

QByteArray withBadChecksum(QByteArray bytes)
{
    bytes[bytes.size() - 1] = char(bytes.at(bytes.size() - 1) ^ 0x40);
    return bytes;
}

// Returns true once standard error has contained "listening", and false if the process does not
// start or 10 seconds pass with no new output. It then switches back to standard output so later
// waitForReadyRead calls see printed frames.
bool waitUntilListening(QProcess& monitor)
{
    if (!monitor.waitForStarted())
        return false;
    monitor.setReadChannel(QProcess::StandardError);
    QByteArray err;
    // Accumulates the text because the word may arrive split over several reads.
    while (!err.contains("listening")) {
        if (!monitor.waitForReadyRead(10000))
            return false;
        err += monitor.readAllStandardError();
    }
    monitor.setReadChannel(QProcess::StandardOutput);
    return true;
}

// Starts bus_monitor on the slave of `line` and waits until it listens.
bool startMonitor(QProcess& monitor, const PseudoTerminal& line, const QStringList& options)
{
    monitor.start(QStringLiteral(BUS_MONITOR), options + QStringList {line.slavePath()});
    return waitUntilListening(monitor);
}

QStringList finish(QProcess& monitor)
{
    // Gives the monitor 20 seconds to exit on its own before killing it, then splits its output
    // into non-empty lines. Output of a killed monitor is still returned, and the callers' exit
    // and count checks catch that case.
    if (!monitor.waitForFinished(20000)) {
        monitor.kill();
        monitor.waitForFinished(5000);
    }
    return QString::fromLocal8Bit(monitor.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
} // namespace

class TestBusMonitor : public QObject
{
    Q_OBJECT
private slots:
    void showsEveryFrameGoodOrBad();
    void filtersByNodeOrCommand_data();
    void filtersByNodeOrCommand();
    void refusesWhatItCannotOpen_data();
    void refusesWhatItCannotOpen();
    void endsWhenTheLineCloses();
    void stopsAfterItsDuration();
    void listensToBothDirectionsOfATappedLine();
};

// What the line carries, and what the monitor must make of each piece.
void TestBusMonitor::showsEveryFrameGoodOrBad()
{
    const QByteArray toMaster = frame(MsgSetVolume, 69, 72, QByteArray::fromHex("55"));
    const QByteArray brokenResult = withBadChecksum(frame(MsgResultResponse, 75, 69, resultPayload()));
    // Eight raw bytes the monitor must report at once with its length-bounds message, as the
    // expected line shows, rather than wait for more.
    const QByteArray overBounds = QByteArray::fromHex("828a454b71000c01");
    // Each piece pairs the bytes written with a fragment its output line must contain, and says
    // whether the pcap must mark it bad. The third piece has two stray bytes before a frame, so
    // good records are compared with endsWith, not equality.
    const struct
    {
        QByteArray bytes;
        const char* shown;
        bool bad;
    } pieces[] = {
        {frame(MsgGetFreqValueResp, 72, 69, QByteArray::fromHex("80 08 08 92")),
            "72 MST  -> 69 TSC  GetFreqValueResp         cmd  49 sub   0 len   4 : 80 08 08 92  frequency=2450000000Hz",
            false},
        {brokenResult, "BAD 61 bytes (Received Msg Checksum failed): 82 8a 45 4b 95", true},
        {QByteArray::fromHex("0011") + toMaster, "69 TSC  -> 72 MST  SetVolume", false},
        {frame(MsgResultResponse, 75, 69, resultPayload()), "powerLevel=12 secondHarmonic=200 thirdHarmonic=40", false},
        {frame(MsgRtcGetDateTime, 70, 69, RtcClockRegisters::encode(QDateTime(QDate(2026, 3, 14), QTime(15, 9, 26)))),
            "clock 2026-03-14 15:09:26", false},
        {overBounds, "BAD 8 bytes (msg seems to exceed crazy length bounds): 82 8a 45 4b 71 00 0c 01", true},
        {frame(MsgGetSystemDataResp, 72, 69, systemData()),
            "freqValue=2450000000Hz audioSource=0 dspGainLevel=0 volume=100 mute=1 tripLevel=7", false},
        {frame(MsgPing, 70, 69), "70 BBM  -> 69 TSC  Ping", false},
    };
    // One output line and one pcap record are expected per piece.
    const int count = int(std::size(pieces));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    PseudoTerminal line;
    QVERIFY(line.isValid());
    QProcess monitor;
    const QString pcap = dir.filePath(QStringLiteral("line.pcap"));
    // --count makes the monitor exit after exactly one line per piece, so finish() returns without
    // a kill.
    QVERIFY(startMonitor(monitor, line, {"--count", QString::number(count), "--pcap", pcap}));
    // Pieces go out back to back; the monitor has to split them itself.
    for (const auto& piece : pieces)
        line.write(piece.bytes);

    const QStringList shown = finish(monitor);
    QCOMPARE(monitor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(monitor.exitCode(), 0);
    QCOMPARE(shown.size(), count);
    for (int i = 0; i < count; ++i)
        QVERIFY2(shown.at(i).contains(QLatin1String(pieces[i].shown)), qPrintable(shown.at(i)));

    QFile file(pcap);
    QVERIFY(file.open(QIODevice::ReadOnly));
    BusPcapReader reader;
    QVERIFY2(reader.open(&file), qPrintable(reader.error()));
    BusPcapRecord record;
    for (int i = 0; i < count; ++i) {
        QVERIFY2(reader.next(&record), qPrintable(reader.error()));
        // Only one line is monitored, so every record's origin is FirstDevice.
        QCOMPARE(record.bad, pieces[i].bad);
        QCOMPARE(record.origin, BusPcapOrigin::FirstDevice);
        if (!pieces[i].bad)
            QVERIFY(pieces[i].bytes.endsWith(record.bytes));
    }
    // After the loop, record holds the last one read, and the final ping must be stored whole.
    QCOMPARE(record.bytes, pieces[count - 1].bytes);
    // There is no extra record, and reaching the end of the file is not an error.
    QVERIFY(!reader.next(&record));
    QVERIFY(reader.error().isEmpty());
}

void TestBusMonitor::filtersByNodeOrCommand_data()
{
    QTest::addColumn<QStringList>("filter");
    QTest::addColumn<QStringList>("names");

    // Each row gives the --filter options and, in order, a fragment of every line that must be
    // printed for the five frames filtersByNodeOrCommand writes. The bad-checksum frame appears in
    // every row.
    QTest::newRow("radio") << QStringList {"--filter", "node:RAD"} << QStringList {"ResultResponse", "BAD"};
    QTest::newRow("master by id") << QStringList {"--filter", "node:72"}
                                  << QStringList {"SetVolume ", "GetVolumeResp", "BAD"};
    QTest::newRow("two commands") << QStringList {"--filter", "cmd:17,cmd:resultresponse"}
                                  << QStringList {"ResultResponse", "Ping", "BAD"};
    QTest::newRow("node and command") << QStringList {"--filter", "node:TSC", "--filter", "cmd:SetVolume"}
                                      << QStringList {"SetVolume ", "BAD"};
}

void TestBusMonitor::filtersByNodeOrCommand()
{
    QFETCH(QStringList, filter);
    QFETCH(QStringList, names);

    PseudoTerminal line;
    QVERIFY(line.isValid());
    QProcess monitor;
    // --count is the number of lines expected. Too many matches end the run with the wrong lines;
    // too few leave finish() to kill the monitor short.
    QVERIFY(startMonitor(monitor, line, filter + QStringList {"--count", QString::number(names.size())}));
    // Five frames in one write: a request and its answer between nodes 69 and 72, a result from
    // 75, a ping from 70, and that ping with a bad checksum.
    line.write(frame(MsgSetVolume, 69, 72, QByteArray::fromHex("55")) + frame(MsgGetVolumeResp, 72, 69, "\x55")
        + frame(MsgResultResponse, 75, 69, resultPayload()) + frame(MsgPing, 70, 69)
        + withBadChecksum(frame(MsgPing, 70, 69)));

    const QStringList shown = finish(monitor);
    QCOMPARE(monitor.exitCode(), 0);
    QCOMPARE(shown.size(), names.size());
    for (int i = 0; i < names.size(); ++i)
        QVERIFY2(shown.at(i).contains(names.at(i)), qPrintable(shown.at(i)));
}

void TestBusMonitor::refusesWhatItCannotOpen_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("lineInUse");
    QTest::addColumn<QString>("message");

    // Rows give the options, whether another monitor already holds the line, and a fragment of the
    // expected error.
    QTest::newRow("missing device") << QStringList {"/nonexistent/ttyO1"} << false
                                    << "cannot open /nonexistent/ttyO1: no such device";
    QTest::newRow("busy device") << QStringList {} << true << "busy";
    QTest::newRow("unknown baud rate") << QStringList {"--baud", "9600"} << false << "--baud takes 921600 or 115200";
    QTest::newRow("unknown node") << QStringList {"--filter", "node:XYZ"} << false << "names no node or command";
    // The capture's folder is a file.
    QTest::newRow("capture not writable") << QStringList {"--pcap", "FILE/x.pcap"} << false << "/x.pcap";
}

void TestBusMonitor::refusesWhatItCannotOpen()
{
    QFETCH(QStringList, options);
    QFETCH(bool, lineInUse);
    QFETCH(QString, message);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A plain file in the temporary folder. "FILE" in the options is replaced by its path, so no
    // capture can be created beneath it.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    options.replaceInStrings(QStringLiteral("FILE"), blocker.fileName());
    PseudoTerminal line;
    QVERIFY(line.isValid());
    QProcess holder;
    if (lineInUse)
        QVERIFY(startMonitor(holder, line, {}));
    QProcess monitor;
    // The line's slave path goes last, except in the row that names a missing device itself.
    if (!options.contains(QStringLiteral("/nonexistent/ttyO1")))
        options.append(line.slavePath());
    monitor.start(QStringLiteral(BUS_MONITOR), options);
    QVERIFY(monitor.waitForFinished(10000));
    const QString error = QString::fromLocal8Bit(monitor.readAllStandardError());
    QCOMPARE(monitor.exitCode(), 1);
    // Every refusal exits with status 1 and an error prefixed with the program's name.
    QVERIFY2(error.startsWith(QLatin1String("bus_monitor: ")) && error.contains(message), qPrintable(error));
    if (lineInUse) {
        // Only the holding monitor is still running and must be stopped.
        holder.terminate();
        QVERIFY(holder.waitForFinished(10000));
    }
}

// A replay piped through a pseudo-terminal ends when its writer closes it.
void TestBusMonitor::endsWhenTheLineCloses()
{
    QProcess monitor;
    {
        // Leaving this block destroys the pair, which the test relies on to end the monitor's
        // input.
        PseudoTerminalPair line;
        QVERIFY(line.isValid());
        // The monitor must not inherit the far end, or closing it would not end the line.
        QVERIFY(
            ::fcntl(line.masterFd(), F_SETFD, FD_CLOEXEC) == 0 && ::fcntl(line.slaveFd(), F_SETFD, FD_CLOEXEC) == 0);
        monitor.start(QStringLiteral(BUS_MONITOR), {line.slavePath()});
        QVERIFY(waitUntilListening(monitor));
        const QByteArray ping = frame(MsgPing, 70, 69);
        QCOMPARE(::write(line.masterFd(), ping.constData(), size_t(ping.size())), ssize_t(ping.size()));
        // Waits until the ping has been printed before the line is closed, so the frame cannot be
        // lost.
        QVERIFY(monitor.waitForReadyRead(10000));
    }
    const QStringList shown = finish(monitor);
    QCOMPARE(monitor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(monitor.exitCode(), 0);
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.first().contains(QLatin1String("Ping")));
    // The monitor gives the reason it stopped on standard error.
    QVERIFY(QString::fromLocal8Bit(monitor.readAllStandardError()).contains(QLatin1String("end of input")));
}

void TestBusMonitor::stopsAfterItsDuration()
{
    PseudoTerminal line;
    QVERIFY(line.isValid());
    QProcess monitor;
    // Nothing is written: after 0.2 seconds the monitor must exit by itself with status 0 and no
    // output.
    QVERIFY(startMonitor(monitor, line, {"--duration", "0.2"}));
    QVERIFY(monitor.waitForFinished(10000));
    QCOMPARE(monitor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(monitor.exitCode(), 0);
    QVERIFY(monitor.readAllStandardOutput().isEmpty());
}

// One receiver per line: a frame split over the two lines' reads is never
// mixed up, and each line says where it was heard.
void TestBusMonitor::listensToBothDirectionsOfATappedLine()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    PseudoTerminal toMaster;
    PseudoTerminal toTouchScreen;
    QVERIFY(toMaster.isValid() && toTouchScreen.isValid());
    const QString pcap = dir.filePath(QStringLiteral("tap.pcap"));
    QProcess monitor;
    // Two device paths make the monitor listen to both lines. The first is tagged [1] and
    // FirstDevice, the second [2] and SecondDevice.
    monitor.start(
        QStringLiteral(BUS_MONITOR), {"--count", "3", "--pcap", pcap, toMaster.slavePath(), toTouchScreen.slavePath()});
    QVERIFY(waitUntilListening(monitor));
    const QByteArray request = frame(MsgSetVolume, 69, 72, QByteArray::fromHex("55"));
    const QByteArray answer = frame(MsgSetVolumeResp, 72, 69, QByteArray::fromHex("55"));
    // Half of each frame on each line before the rest.
    toMaster.write(request.left(5));
    toTouchScreen.write(answer.left(6));
    toMaster.write(request.mid(5));
    toTouchScreen.write(answer.mid(6));
    // Waits for output before sending the bad frame.
    QVERIFY(monitor.waitForReadyRead(10000));
    toTouchScreen.write(withBadChecksum(answer));

    QStringList shown = finish(monitor);
    QCOMPARE(monitor.exitCode(), 0);
    QCOMPARE(shown.size(), 3);
    // The two receivers' lines can arrive in any order, so they are sorted on everything after the
    // first word. "[1]" sorts before "[2]", and "72 MST" before "BAD".
    std::sort(shown.begin(), shown.end(), [](const QString& a, const QString& b) {
        return a.section(QLatin1Char(' '), 1, -1, QString::SectionSkipEmpty)
            < b.section(QLatin1Char(' '), 1, -1, QString::SectionSkipEmpty);
    });
    QVERIFY2(shown.at(0).contains(QLatin1String("[1] 69 TSC  -> 72 MST  SetVolume ")), qPrintable(shown.at(0)));
    QVERIFY2(shown.at(1).contains(QLatin1String("[2] 72 MST  -> 69 TSC  SetVolumeResp ")), qPrintable(shown.at(1)));
    QVERIFY2(shown.at(2).contains(QLatin1String("[2] BAD 11 bytes")), qPrintable(shown.at(2)));

    QFile file(pcap);
    QVERIFY(file.open(QIODevice::ReadOnly));
    BusPcapReader reader;
    QVERIFY(reader.open(&file));
    // Keyed by bytes, so the bad answer, which differs from the good one only in its last byte, is
    // a third entry.
    QMap<QByteArray, BusPcapOrigin> origins;
    BusPcapRecord record;
    while (reader.next(&record))
        origins.insert(record.bytes, record.origin);
    QCOMPARE(origins.value(request), BusPcapOrigin::FirstDevice);
    QCOMPARE(origins.value(answer), BusPcapOrigin::SecondDevice);
    QCOMPARE(origins.size(), 3);
}

QTEST_GUILESS_MAIN(TestBusMonitor)
#include "tst_busmonitor.moc"
