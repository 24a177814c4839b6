/*
 * Tests the update-package code end to end: the HMAC-SHA1 digest, section sizing in 65536-byte
 * erase blocks, manifest parsing into a section table, bounds checks, the write plan chosen from
 * type codes, and the writer/reader round trip. The helpers build packages by hand as one leading
 * byte, a 20-byte digest, then the hashed bytes, so a test can pass or fail the reader's digest
 * check on purpose. Each data-driven test pairs a _data function with its runner. Rows only set
 * fields on a fresh UpdateSectionTable or UpdateSection, so the tests share no state.
 */
#include "hmacsha1.h"
#include "updatemanifest.h"
#include "updatepackagereader.h"
#include "updatepackagewriter.h"
#include "updateplan.h"
#include "updatesectiontable.h"

#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <cstdio>

namespace {
// Builds one section: the header is padded with NUL or cut to exactly 8 bytes, then dataLength
// bytes of the pattern i*7+1, truncated to char, follow. A section is therefore always 8 +
// dataLength bytes; for example, section("HEAD", 300) is 308 bytes.
QByteArray section(const QByteArray& header, int dataLength)
{
    QByteArray bytes = header.leftJustified(8, '\0', true);
    for (int i = 0; i < dataLength; ++i)
        bytes.append(static_cast<char>(i * 7 + 1));
    return bytes;
}

// A package whose digest matches whatever follows it.
QByteArray signedPackage(const QByteArray& hashed)
{
    // The digest covers only the bytes after it, so the leading byte lies outside it;
    // damagedPackagesAreRefused relies on this when it changes byte 0 and still expects a valid
    // package.
    return QByteArray(1, '\0') + HmacSha1::Generate(hashed, UpdatePackageHeader::hashKey()) + hashed;
}

// Hand-builds a signed package from the fixed five header bytes, four zero bytes, the manifest
// text, the NUL that ends the manifest, and the section data. The rows in
// damagedPackagesAreRefused_data treat the 28 bytes of data as the whole area that sections must
// fit in.
QByteArray manifestPackage(const QByteArray& manifest, const QByteArray& data)
{
    return signedPackage(QByteArray("\x01\x02\x03\x00\x01", 5) + QByteArray(4, '\0') + manifest + '\0' + data);
}

// Joins the table names of the steps that will write, with spaces, in plan order; skipped steps
// are left out, so an empty string means the plan writes nothing.
QString writtenNames(const QVector<UpdatePlan::Step>& steps)
{
    QStringList names;
    for (const UpdatePlan::Step& step : steps) {
        if (step.write)
            names << QString::fromLatin1(UpdateSectionTable::kind(step.id).name);
    }
    return names.join(' ');
}
} // namespace

class TestUpdatePackage : public QObject
{
    Q_OBJECT
private slots:
    void digestIsHmacSha1();
    void digestOfStreamMatchesDigestOfBytes();
    void sectionFillsWholeBlocks_data();
    void sectionFillsWholeBlocks();
    void manifest_data();
    void manifest();
    void sectionsMustLieInsideThePackage_data();
    void sectionsMustLieInsideThePackage();
    void planFollowsTheTypeCodes_data();
    void planFollowsTheTypeCodes();
    void skippedStepsReportTheirProgress();
    void typeCodeIsReadAtColumns17And18_data();
    void typeCodeIsReadAtColumns17And18();
    void writtenPackageReadsBack();
    void damagedPackagesAreRefused_data();
    void damagedPackagesAreRefused();
    void everyTruncationIsRefused();
};

void TestUpdatePackage::digestIsHmacSha1()
{
    // A published HMAC-SHA1 test vector.
    QCOMPARE(HmacSha1::Generate(QByteArray("what do ya want for nothing?"), QByteArray("Jefe")).toHex(),
        QByteArray("effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"));
}

// Generate on a FILE* must hash from the stream's current position to the end. The file is 12305
// bytes, not a multiple of 4096, and reading starts at byte 21, so the result must equal the
// digest of data.mid(21).
void TestUpdatePackage::digestOfStreamMatchesDigestOfBytes()
{
    QByteArray data;
    for (int i = 0; i < 3 * 4096 + 17; ++i)
        data.append(static_cast<char>(i * 31));
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(data);
    // Flushing puts the bytes in the file before a second, separate handle opens it; without the
    // flush, fopen could see a short or empty file.
    file.flush();
    FILE* stream = std::fopen(QFile::encodeName(file.fileName()).constData(), "rb");
    QVERIFY(stream);
    std::fseek(stream, 21, SEEK_SET);
    const QByteArray fromStream = HmacSha1::Generate(stream, UpdatePackageHeader::hashKey());
    std::fclose(stream);
    QCOMPARE(fromStream, HmacSha1::Generate(data.mid(21), UpdatePackageHeader::hashKey()));
    // Pins the key that the reader and writer share, so a changed key fails here and not only in
    // the package tests.
    QCOMPARE(UpdatePackageHeader::hashKey(), QByteArray("Seven wild geese go\n"));
}

// Fill is the padding from the end of the data up to whole 65536-byte blocks, counting the data
// without its 8-byte header: 300 bytes leave 65536 - 300 = 65236. A header-only section still
// takes one block with a full 65536 of fill, and each block holds 256 records.
void TestUpdatePackage::sectionFillsWholeBlocks_data()
{
    QTest::addColumn<qint64>("dataLength");
    QTest::addColumn<qint64>("fill");
    QTest::addColumn<qint64>("blocks");
    QTest::addColumn<qint64>("records");
    QTest::newRow("header only") << qint64(0) << qint64(65536) << qint64(1) << qint64(256);
    QTest::newRow("300 bytes") << qint64(300) << qint64(65236) << qint64(1) << qint64(256);
    QTest::newRow("one block") << qint64(65536) << qint64(0) << qint64(1) << qint64(256);
    QTest::newRow("one byte more") << qint64(65537) << qint64(65535) << qint64(2) << qint64(512);
}

void TestUpdatePackage::sectionFillsWholeBlocks()
{
    QFETCH(qint64, dataLength);
    QFETCH(qint64, fill);
    QFETCH(qint64, blocks);
    QFETCH(qint64, records);
    UpdateSection section;
    // The length includes the 8-byte header, which the expected values leave out.
    section.length = dataLength + 8;
    QCOMPARE(section.fill(), fill);
    QCOMPARE(section.eraseBlocks(), blocks);
    QCOMPARE(section.recordCount(), records);
}

// Known members map to table names: ha24 to HCC, ha900 to HCC900, ka to KEY and OR2HA to HDC. Only
// the band chosen by band900 is looked at, so ha24 is ignored when band900 is true and ha900 when
// it is false. Every member must be an array, but only known members of the chosen band must hold
// integers, and a zero length leaves the section absent.
void TestUpdatePackage::manifest_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("band900");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("present");
    QTest::newRow("empty object") << QByteArray("{}") << false << true << "";
    QTest::newRow("members of both bands, 2.4 GHz")
        << QByteArray(R"({"ha24": [0, 100, 7], "ha900": [100, 50, 0], "ka": [150, 8, 0]})") << false << true
        << "HCC KEY";
    QTest::newRow("members of both bands, 900 MHz")
        << QByteArray(R"({"ha24": [0, 100, 7], "ha900": [100, 50, 0], "ka": [150, 8, 0]})") << true << true
        << "HCC900 KEY";
    QTest::newRow("zero length is absent") << QByteArray(R"({"master": [0, 0, 0]})") << false << true << "";
    QTest::newRow("unknown member not looked into")
        << QByteArray(R"({"bootloader": ["x"], "OR2HA": [0, 9, 0]})") << false << true << "HDC";
    QTest::newRow("other band not looked into") << QByteArray(R"({"radio900": [1.5]})") << false << true << "";
    QTest::newRow("member not an array") << QByteArray(R"({"ka": 5})") << false << false << "";
    QTest::newRow("unknown member not an array") << QByteArray(R"({"note": "hello"})") << false << false << "";
    QTest::newRow("element not an integer") << QByteArray(R"({"ka": [0, "8", 0]})") << false << false << "";
    QTest::newRow("not JSON") << QByteArray("{\"ka\": [0, 8") << false << false << "";
    QTest::newRow("top level not an object") << QByteArray("[1, 2, 3]") << false << false << "";
    QTest::newRow("empty text") << QByteArray("") << false << false << "";
}

void TestUpdatePackage::manifest()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, band900);
    QFETCH(bool, valid);
    QFETCH(QString, present);
    UpdateSectionTable table;
    // Present names are collected even when parse fails, and every failing row expects none, so a
    // refused manifest must not leave sections marked present.
    QCOMPARE(UpdateManifest::parse(text, band900, &table), valid);
    QStringList names;
    for (int id = 0; id < UpdateSectionTable::Count; ++id) {
        if (table.isPresent(static_cast<UpdateSectionTable::Id>(id)))
            names << UpdateSectionTable::kind(static_cast<UpdateSectionTable::Id>(id)).name;
    }
    QCOMPARE(names.join(' '), present);
}

// fitsIn needs offset >= 0, a length of at least the 8-byte header, offset + length <= available,
// and at most 255 full blocks of data after the header: 255 * 65536 + 8 fits, one byte more does
// not. The huge-offset row expects false, so offset + length must not wrap round and pass.
void TestUpdatePackage::sectionsMustLieInsideThePackage_data()
{
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<qint64>("available");
    QTest::addColumn<bool>("fits");
    QTest::newRow("exactly the area") << qint64(0) << qint64(108) << qint64(108) << true;
    QTest::newRow("header only") << qint64(100) << qint64(8) << qint64(108) << true;
    QTest::newRow("one byte past the end") << qint64(1) << qint64(108) << qint64(108) << false;
    QTest::newRow("negative offset") << qint64(-8) << qint64(8) << qint64(108) << false;
    QTest::newRow("shorter than its header") << qint64(0) << qint64(7) << qint64(108) << false;
    QTest::newRow("negative length") << qint64(0) << qint64(-8) << qint64(108) << false;
    QTest::newRow("huge offset") << std::numeric_limits<qint64>::max() << qint64(8) << qint64(108) << false;
    QTest::newRow("255 blocks") << qint64(0) << qint64(255 * 65536 + 8) << qint64(1LL << 40) << true;
    QTest::newRow("more than one erase takes") << qint64(0) << qint64(255 * 65536 + 9) << qint64(1LL << 40) << false;
}

void TestUpdatePackage::sectionsMustLieInsideThePackage()
{
    QFETCH(qint64, offset);
    QFETCH(qint64, length);
    QFETCH(qint64, available);
    QFETCH(bool, fits);
    UpdateSectionTable table;
    // Only Mst is set; every other section keeps its default, which fitsIn must accept because the
    // first row expects true.
    table.section(UpdateSectionTable::Mst).offset = offset;
    table.section(UpdateSectionTable::Mst).length = length;
    QCOMPARE(table.fitsIn(available), fits);
}

// Rows mark members present and expect the write order HCC KEY RCC MST BBM HDC. Keypad codes 02
// and 03 pick KEY_7S6 and KEY_7S25 instead of KEY, with no fallback to KEY when the picked image
// is missing. Head code 04 drops the head image, and empty codes, as when no status text arrived,
// give the same plan as 01.
void TestUpdatePackage::planFollowsTheTypeCodes_data()
{
    QTest::addColumn<QStringList>("members");
    QTest::addColumn<QString>("headCode");
    QTest::addColumn<QString>("keypadCode");
    QTest::addColumn<QString>("written");
    const QStringList all {"ha24", "ka", "ka_any_xc7s6", "ka_any_xc7s25", "radio24", "master", "OR2BA", "OR2HA"};
    QTest::newRow("plain keypad") << all << "01"
                                  << "01"
                                  << "HCC KEY RCC MST BBM HDC";
    QTest::newRow("keypad 02") << all << "01"
                               << "02"
                               << "HCC KEY_7S6 RCC MST BBM HDC";
    QTest::newRow("keypad 03") << QStringList {"ka", "ka_any_xc7s25"} << "01"
                               << "03"
                               << "KEY_7S25";
    QTest::newRow("keypad 03 without its image") << QStringList {"ka"} << "01"
                                                 << "03"
                                                 << "";
    QTest::newRow("head 04 takes no head image") << all << "04"
                                                 << "01"
                                                 << "KEY RCC MST BBM HDC";
    QTest::newRow("status texts never arrived") << all << ""
                                                << ""
                                                << "HCC KEY RCC MST BBM HDC";
}

void TestUpdatePackage::planFollowsTheTypeCodes()
{
    QFETCH(QStringList, members);
    QFETCH(QString, headCode);
    QFETCH(QString, keypadCode);
    QFETCH(QString, written);
    UpdateSectionTable table;
    for (const QString& member : members)
        table.section(static_cast<UpdateSectionTable::Id>(UpdateSectionTable::idForMember(member, false))).length = 8;
    QCOMPARE(writtenNames(UpdatePlan::steps(table, headCode, keypadCode)), written);
}

void TestUpdatePackage::skippedStepsReportTheirProgress()
{
    QList<int> skipped;
    // With an empty table no step writes, and each of the ten steps carries the progress value
    // that is reported when it is skipped.
    for (const UpdatePlan::Step& step : UpdatePlan::steps(UpdateSectionTable(), "01", "01"))
        skipped << step.skipProgress;
    QCOMPARE(skipped, (QList<int> {25, 35, 45, 45, 45, 45, 55, 65, 75, 85}));

    // A written head image jumps to the keypad rows: HCC900 is never reached.
    UpdateSectionTable table;
    table.section(UpdateSectionTable::Hcc).length = 8;
    table.section(UpdateSectionTable::Hcc900).length = 8;
    const QVector<UpdatePlan::Step> steps = UpdatePlan::steps(table, "01", "01");
    // Both head images are present, yet the plan has nine steps, one fewer than for the empty
    // table above.
    QCOMPARE(steps.size(), 9);
    QCOMPARE(steps.at(1).id, UpdateSectionTable::Key);
}

// typeCode takes the two characters at zero-based indices 17 and 18; text of 18 characters or
// fewer gives an empty code, which planFollowsTheTypeCodes plans like 01.
void TestUpdatePackage::typeCodeIsReadAtColumns17And18_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code");
    QTest::newRow("status text") << "HCC 2.0.3        04 READY"
                                 << "04";
    QTest::newRow("exactly long enough") << "KEY 1.4.0        03"
                                         << "03";
    QTest::newRow("one character short") << "KEY 1.4.0        0"
                                         << "";
    QTest::newRow("never arrived") << ""
                                   << "";
}

void TestUpdatePackage::typeCodeIsReadAtColumns17And18()
{
    QFETCH(QString, text);
    QFETCH(QString, code);
    QCOMPARE(UpdatePlan::typeCode(text), code);
}

void TestUpdatePackage::writtenPackageReadsBack()
{
    // Writes a package with a 1500-byte image and two sections, then reads it back with the same
    // key.
    UpdatePackageWriter writer;
    writer.setVersion(1, 4, 12);
    writer.setImage(QByteArray(1500, 'i'));
    writer.addSection("ha24", section("HEAD", 300));
    writer.addSection("ka", section("KEYPAD", 0));
    const QByteArray package = writer.package();

    const UpdatePackageReader::Contents contents
        = UpdatePackageReader::inspect(package, UpdatePackageHeader::hashKey(), false);
    QVERIFY(contents.valid);
    QCOMPARE(contents.header.versionText(), QString("1.4.12\n"));
    QVERIFY(contents.header.hasImage());
    QVERIFY(contents.header.hasManifest());
    QCOMPARE(contents.imageLength, qint64(1500));
    const UpdateSection& head = contents.table.section(UpdateSectionTable::Hcc);
    const UpdateSection& keypad = contents.table.section(UpdateSectionTable::Key);
    // Only the member name ha24 passed to addSection sets this target code.
    QCOMPARE(head.targetCode, quint8(0x20));
    QCOMPARE(head.length, qint64(308));
    // Section offsets count from dataBase, not from the start of the package; the bytes there must
    // be exactly what addSection was given.
    QCOMPARE(package.mid(contents.dataBase + head.offset, head.length), section("HEAD", 300));
    QCOMPARE(package.mid(contents.dataBase + keypad.offset, keypad.length), section("KEYPAD", 0));
    // Nothing follows the two sections: together they run from dataBase to the end of the package.
    QCOMPARE(contents.dataBase + head.length + keypad.length, qint64(package.size()));
}

void TestUpdatePackage::damagedPackagesAreRefused_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<bool>("valid");
    UpdatePackageWriter writer;
    writer.setVersion(2, 0, 1);
    writer.addSection("master", section("MST", 20));
    QTest::newRow("as written") << writer.package() << true;
    QByteArray firstByte = writer.package();
    firstByte[0] = '\x7f';
    QTest::newRow("first byte is not interpreted") << firstByte << true;
    // From here on the writer signs with this key, so its digest no longer matches the one the
    // reader checks with.
    writer.setKey("Seven wild geese go");
    QTest::newRow("another key") << writer.package() << false;

    const QByteArray data = section("MST", 20);
    // The section area is 28 bytes: offset 1 with length 28 ends at 29, one past it; offset -1 and
    // length 7 break the offset and header-length rules.
    QTest::newRow("section past the end") << manifestPackage(R"({"master": [1, 28, 0]})", data) << false;
    QTest::newRow("negative offset") << manifestPackage(R"({"master": [-1, 8, 0]})", data) << false;
    QTest::newRow("length below the header") << manifestPackage(R"({"master": [0, 7, 0]})", data) << false;
    // The manifest has no NUL after it, so the package must be refused.
    QTest::newRow("manifest without its end")
        << signedPackage(QByteArray("\x01\x02\x03\x00\x01", 5) + QByteArray(4, '\0') + "{}") << false;
    QTest::newRow("image longer than the package")
        << signedPackage(QByteArray("\x01\x02\x03\x01\x00", 5) + QByteArray("\x10\x00\x00\x00", 4) + "short") << false;
    // Only three header bytes follow the digest.
    QTest::newRow("header cut short") << signedPackage(QByteArray("\x01\x02\x03", 3)) << false;
}

void TestUpdatePackage::damagedPackagesAreRefused()
{
    QFETCH(QByteArray, package);
    QFETCH(bool, valid);
    QCOMPARE(UpdatePackageReader::inspect(package, UpdatePackageHeader::hashKey(), false).valid, valid);
}

void TestUpdatePackage::everyTruncationIsRefused()
{
    UpdatePackageWriter writer;
    writer.setVersion(1, 0, 0);
    writer.setImage("image");
    writer.addSection("ka", section("KEY", 3));
    const QByteArray package = writer.package();
    // Each proper prefix, from the empty package to one byte short, must be refused; the failure
    // message names the length that was accepted.
    for (int length = 0; length < package.size(); ++length) {
        QVERIFY2(!UpdatePackageReader::inspect(package.left(length), UpdatePackageHeader::hashKey(), false).valid,
            qPrintable(QString::number(length)));
    }
}

QTEST_GUILESS_MAIN(TestUpdatePackage)
#include "tst_updatepackage.moc"
