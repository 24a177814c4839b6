#include "buspayloadfields.h"
#include "buspcapreader.h"
#include "instrumentrun.h"
#include "rtcgetdatetimemsg.h"
#include "storecheck.h"
#include "tsharkdecode.h"
#include "vantorbusmsg.h"
#include "vantorbusvocabulary.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QList<BusPcapRecord> readCapture(const QString& path, QString* error)
{
    QFile file(path);
    QList<BusPcapRecord> records;
    BusPcapReader reader;
    if (!file.open(QIODevice::ReadOnly) || !reader.open(&file)) {
        *error = QStringLiteral("cannot read the capture: ") + reader.error();
        return records;
    }
    BusPcapRecord record;
    while (reader.next(&record))
        records.append(record);
    *error = reader.error();
    return records;
}

// The last line of the program's driver that starts with `prefix`.
QString lastShown(InstrumentRun& run, const QString& prefix)
{
    const QStringList lines = run.programOutput().split(QLatin1Char('\n')).filter(prefix);
    return lines.isEmpty() ? QString() : lines.last();
}

QSet<int> commandsIn(const QList<BusPcapRecord>& records)
{
    QSet<int> commands;
    for (const BusPcapRecord& record : records)
        commands.insert(VantorBusMsg(record.bytes).GetMsgType());
    return commands;
}

// The field tshark must show for a frame, and the value the catalogue reads
// from the same bytes: a payload number where the catalogue has one, else
// the clock, else the length.
QPair<QString, QString> checkedField(const VantorBusMsg& msg)
{
    if (!msg.GetPayload().isEmpty()) {
        for (const BusPayloadFields::Field& field : BusPayloadFields::all()) {
            if (field.commands.contains(msg.GetMsgType()))
                return {QStringLiteral("detbus.") + QLatin1String(field.name), QString::number(field.read(msg))};
        }
        if (BusPayloadFields::carriesClock(msg.GetMsgType()))
            return {QStringLiteral("detbus.clock"),
                RtcGetDateTimeMsg(msg).GetDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
    }
    return {QStringLiteral("detbus.len"), QString::number(msg.GetPayload().size())};
}
} // namespace

// A run of the program against the simulator, captured by the simulator, and
// decoded by Wireshark's tshark with our generated dissector.
class TestBusCapture : public QObject
{
    Q_OBJECT
private slots:
    void tsharkDecodesEveryFrameOfARun();
    void replayLeavesTheSameStoreAndScreen();
};

void TestBusCapture::tsharkDecodesEveryFrameOfARun()
{
    if (TsharkDecode::program().isEmpty())
        QSKIP("tshark is not installed: scripts/install-deps.sh installs it with the other host tools");
    InstrumentRun run;
    const QString capture = run.path(QStringLiteral("/sim/bus.pcap"));
    QVERIFY(run.startSimulator({"--pcap", capture}));
    QVERIFY(run.startProgram());
    // Start-up done (clock, system information, settings, frequency, regions,
    // battery) and results coming for a while.
    const QSet<int> wanted {MsgRtcGetDateTime, MsgSmb, MsgGetSysInformationResp, MsgGetSystemDataResp,
        MsgGetFreqValueResp, MsgGetZoneListResp, MsgResultResponse};
    QString error;
    QVERIFY(InstrumentRun::waitFor(
        [&] {
            const QList<BusPcapRecord> records = readCapture(capture, &error);
            return records.size() > 200 && commandsIn(records).contains(wanted);
        },
        60000));
    run.stop();

    const QList<BusPcapRecord> records = readCapture(capture, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QStringList fields {"frame.number", "_ws.malformed", "_ws.expert.message", "detbus.cmd", "detbus.name",
        "detbus.src", "detbus.dst", "detbus.len", "detbus.clock"};
    for (const BusPayloadFields::Field& field : BusPayloadFields::all()) {
        if (!fields.contains(QStringLiteral("detbus.") + QLatin1String(field.name)))
            fields.append(QStringLiteral("detbus.") + QLatin1String(field.name));
    }
    const QList<QStringList> rows = TsharkDecode::fields(capture, QStringLiteral(BUS_DISSECTOR), fields, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(rows.size(), records.size());

    QSet<int> kindsChecked;
    for (int i = 0; i < records.size(); ++i) {
        const VantorBusMsg msg(records.at(i).bytes);
        const QStringList& row = rows.at(i);
        const QString context = QStringLiteral("frame %1: %2").arg(i + 1).arg(row.join(QLatin1Char('|')));
        QVERIFY2(row.size() == fields.size(), qPrintable(context));
        QVERIFY2(row.at(1).isEmpty() && row.at(2).isEmpty(), qPrintable(context)); // not malformed, no error
        const VantorBusVocabulary::Word* word = VantorBusVocabulary::find(msg.GetMsgType());
        QVERIFY2(word, qPrintable(context));
        QCOMPARE(row.at(3), QString::number(msg.GetMsgType()));
        QCOMPARE(row.at(4), QLatin1String(word->name));
        QCOMPARE(row.at(5), QString::number(msg.GetSourceId()));
        QCOMPARE(row.at(6), QString::number(msg.GetDestId()));
        if (!kindsChecked.contains(msg.GetMsgType())) {
            const QPair<QString, QString> checked = checkedField(msg);
            QVERIFY2(row.at(fields.indexOf(checked.first)) == checked.second,
                qPrintable(context + QStringLiteral(" expected %1 = %2").arg(checked.first, checked.second)));
            kindsChecked.insert(msg.GetMsgType());
        }
    }
    QVERIFY(kindsChecked.contains(wanted));
}

// A field capture reproduces what the unit stored and showed: the instrument's
// frames of a run, played back to a fresh program, leave it with the same
// settings (changed twice by the instrument's own keys) and the same detection
// state as the run itself.
void TestBusCapture::replayLeavesTheSameStoreAndScreen()
{
    QTemporaryDir keep;
    QVERIFY(keep.isValid());
    const QString capture = keep.filePath(QStringLiteral("field.pcap"));
    const QString icon = QStringLiteral("e2e: detection icon");
    StoreCheck::Values expected;
    QString iconShown;
    {
        InstrumentRun run;
        QVERIFY(run.startSimulator({"--pcap", capture, "--target", "semiconductor"}));
        QVERIFY(run.startProgram({"click:btnBarGraph"}));
        QVERIFY(InstrumentRun::waitFor([&] { return StoreCheck::stored(run, "volume") == 10; }, 15000));
        QVERIFY(run.command("key volup").startsWith("ok"));
        QVERIFY(InstrumentRun::waitFor([&] { return StoreCheck::stored(run, "volume") == 11; }, 10000));
        QVERIFY(run.command("key up").startsWith("ok"));
        QVERIFY(run.command("key volup").startsWith("ok"));
        QVERIFY(InstrumentRun::waitFor([&] { return StoreCheck::stored(run, "volume") == 12; }, 10000));
        QVERIFY2(InstrumentRun::waitFor([&] { return StoreCheck::storeVersusMaster(run).isEmpty(); }, 10000),
            qPrintable(StoreCheck::storeVersusMaster(run)));
        QTest::qWait(1000);
        expected = StoreCheck::valuesOf(StoreCheck::masterBlock(run));
        iconShown = lastShown(run, icon);
        QVERIFY(!iconShown.isEmpty());
    }

    InstrumentRun replay;
    QVERIFY(replay.startSimulator({"--replay", capture}));
    QVERIFY(replay.startProgram({"click:btnBarGraph"}));
    QVERIFY(InstrumentRun::waitFor(
        [&] { return replay.busLog().filter(QStringLiteral("replay: every frame played")).size() == 1; }, 60000));
    // The program's state when the capture's last frame has reached it.
    QCOMPARE(lastShown(replay, icon), iconShown);
    QVERIFY2(InstrumentRun::waitFor([&] { return StoreCheck::differences(replay, expected).isEmpty(); }, 5000),
        qPrintable(StoreCheck::differences(replay, expected)));
    QVERIFY(replay.programRunning());
}

QTEST_GUILESS_MAIN(TestBusCapture)
#include "tst_buscapture.moc"
