#include "buspayloadfields.h"
#include "buspcapreader.h"
#include "instrumentrun.h"
#include "rtcgetdatetimemsg.h"
#include "tsharkdecode.h"
#include "vantorbusmsg.h"
#include "vantorbusvocabulary.h"

#include <QFile>
#include <QSet>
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
    QVERIFY(InstrumentRun::waitFor([&] {
        const QList<BusPcapRecord> records = readCapture(capture, &error);
        return records.size() > 200 && commandsIn(records).contains(wanted);
    }, 60000));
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

QTEST_GUILESS_MAIN(TestBusCapture)
#include "tst_buscapture.moc"
