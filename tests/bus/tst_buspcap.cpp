/*
 * Round-trips bus captures through BusPcapWriter and BusPcapReader. The sample records cover every
 * origin, the bad flag, an empty payload and a 276-byte one, and readAll feeds raw bytes through a
 * QBuffer to the reader, collecting records until next fails and then handing back reader.error().
 * The tests compare records field by field, pin the exact bytes of the file and record headers,
 * read a big-endian capture, feed damaged files that must yield their leading good records and a
 * reason for stopping, and open an unwritable path.
 */
#include "buspcapreader.h"
#include "buspcapwriter.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {
// Payload of the second sample record, which oneGoodRecord encodes; the damaged-file rows
// therefore expect every surviving record to carry these bytes.
const QByteArray kResult = QByteArray::fromHex("828a454b950000002501");

BusPcapRecord record(qint64 microseconds, BusPcapOrigin origin, bool bad, const QByteArray& bytes)
{
    BusPcapRecord r;
    r.microseconds = microseconds;
    r.origin = origin;
    r.bad = bad;
    r.bytes = bytes;
    return r;
}

QList<BusPcapRecord> sampleRecords()
{
    // Timestamps are in microseconds, so the first record falls 123456 us into its second; the
    // last record has time 0 and no bytes.
    return {record(1'700'000'000'123'456, BusPcapOrigin::FromTouchScreen, false,
                QByteArray::fromHex("828a48457800000005 01")),
        record(1'700'000'000'200'001, BusPcapOrigin::ToTouchScreen, false, kResult),
        record(1'700'000'001'000'000, BusPcapOrigin::FirstDevice, true, QByteArray::fromHex("828a48")),
        record(1'700'000'002'999'999, BusPcapOrigin::SecondDevice, false, QByteArray(276, '\x5a')),
        record(0, BusPcapOrigin::ToTouchScreen, true, QByteArray())};
}

QList<BusPcapRecord> readAll(QByteArray file, QString* error)
{
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    BusPcapReader reader;
    QList<BusPcapRecord> records;
    if (reader.open(&buffer)) {
        BusPcapRecord r;
        // next returning false ends the loop both at a clean end and on damage; only the error
        // text tells the two apart.
        while (reader.next(&r))
            records.append(r);
    }
    *error = reader.error();
    return records;
}

QByteArray le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray be32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray oneGoodRecord()
{
    return BusPcapWriter::encode(sampleRecords().at(1));
}

bool sameRecords(const QList<BusPcapRecord>& a, const QList<BusPcapRecord>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].microseconds != b[i].microseconds || a[i].origin != b[i].origin || a[i].bad != b[i].bad
            || a[i].bytes != b[i].bytes)
            return false;
    }
    return true;
}
} // namespace

class TestBusPcap : public QObject
{
    Q_OBJECT
private slots:
    void writesWhatItReadsBack();
    void writesClassicPcapWithOurLinkType();
    void readsABigEndianCapture();
    void stopsSafelyOnHostileFiles_data();
    void stopsSafelyOnHostileFiles();
    void reportsAnUnwritablePath();
};

void TestBusPcap::writesWhatItReadsBack()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The run folder does not exist yet, so open must create it.
    const QString path = dir.filePath(QStringLiteral("run/bus.pcap"));
    BusPcapWriter writer;
    QString error;
    QVERIFY2(writer.open(path, &error), qPrintable(error));
    for (const BusPcapRecord& r : sampleRecords())
        QVERIFY(writer.write(r));

    // Flushed record by record: readable while the writer still holds it.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<BusPcapRecord> back = readAll(file.readAll(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(sameRecords(back, sampleRecords()));
}

// Wireshark knows the file by these bytes alone.
void TestBusPcap::writesClassicPcapWithOurLinkType()
{
    // Little-endian classic pcap header: magic 0xa1b2c3d4 stored as d4c3b2a1, version 2.4, zone
    // and accuracy 0, snap length 65535, link type 147, the first of pcap's user-defined types.
    QCOMPARE(BusPcapWriter::fileHeader().toHex(), QByteArray("d4c3b2a1020004000000000000000000ffff000093000000"));
    // 3'000'250 us gives 3 seconds and 250 (fa) microseconds; both lengths are 14, the 4-byte
    // prefix plus the 10-byte kResult; the prefix 01 01 01 00 holds version 1, origin
    // ToTouchScreen, bad set and a zero pad.
    QCOMPARE(BusPcapWriter::encode(record(3'000'250, BusPcapOrigin::ToTouchScreen, true, kResult)).toHex(),
        QByteArray("03000000fa0000000e0000000e000000") + "01010100" + kResult.toHex());
}

void TestBusPcap::readsABigEndianCapture()
{
    // The same header in big-endian order; its one record at 12 s plus 5 us must read back as
    // 12'000'005 us, with prefix 01 02 00 00 for FirstDevice and not bad.
    QByteArray file = be32(0xa1b2c3d4) + QByteArray::fromHex("00020004") + be32(0) + be32(0) + be32(65535) + be32(147);
    file += be32(12) + be32(5) + be32(4 + kResult.size()) + be32(4 + kResult.size()) + QByteArray::fromHex("01020000")
        + kResult;
    QString error;
    const QList<BusPcapRecord> back = readAll(file, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(sameRecords(back, {record(12'000'005, BusPcapOrigin::FirstDevice, false, kResult)}));
}

void TestBusPcap::stopsSafelyOnHostileFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("goodRecords");

    const QByteArray header = BusPcapWriter::fileHeader();
    const QByteArray good = oneGoodRecord();
    QTest::newRow("empty file") << QByteArray() << 0;
    QTest::newRow("header cut short") << header.left(20) << 0;
    // Rows and the good records they must yield: a GIF signature where the magic goes, link type 1
    // in place of 147, both lengths 0xffffffff, a snap length of 64 under a 65-byte record, a
    // 3-byte record too short for the prefix, truncated record data, version 7 in byte 16 and
    // origin 0xee in byte 17.
    QTest::newRow("not a pcap") << QByteArray("GIF89a").leftJustified(24, '\0') + good << 0;
    QTest::newRow("ethernet capture") << header.left(20) + le32(1) + good << 0;
    QTest::newRow("record header cut") << header + good + good.left(10) << 1;
    QTest::newRow("length 4 GiB") << header + good + le32(1) + le32(0) + le32(0xffffffff) + le32(0xffffffff) << 1;
    QTest::newRow("length past the snap length")
        << header.left(16) + le32(64) + header.mid(20) + le32(1) + le32(0) + le32(65) + le32(65) + QByteArray(65, '\1')
        << 0;
    QTest::newRow("too short for our header") << header + le32(1) + le32(0) + le32(3) + le32(3) + "\1\0\0" + good << 0;
    QTest::newRow("data cut short") << header + good + good.left(good.size() - 1) << 1;
    QByteArray otherVersion = good;
    otherVersion[16] = 7;
    QTest::newRow("unknown header version") << header + good + otherVersion << 1;
    QByteArray otherOrigin = good;
    otherOrigin[17] = char(0xee);
    QTest::newRow("unknown origin") << header + otherOrigin << 0;
}

void TestBusPcap::stopsSafelyOnHostileFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(int, goodRecords);

    QString error;
    const QList<BusPcapRecord> back = readAll(file, &error);
    QCOMPARE(back.size(), goodRecords);
    for (const BusPcapRecord& r : back)
        QCOMPARE(r.bytes, kResult);
    // Even when good records came first, a damaged file must leave an error text.
    QVERIFY2(!error.isEmpty(), "a damaged file must say why reading stopped");
}

void TestBusPcap::reportsAnUnwritablePath()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A plain file named file, so the writer cannot create a folder of that name for bus.pcap.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    BusPcapWriter writer;
    QString error;
    QVERIFY(!writer.open(dir.filePath(QStringLiteral("file/bus.pcap")), &error));
    QVERIFY(error.contains(QStringLiteral("bus.pcap")));
    // After a failed open, write must report failure.
    QVERIFY(!writer.write(sampleRecords().first()));
}

QTEST_GUILESS_MAIN(TestBusPcap)
#include "tst_buspcap.moc"
