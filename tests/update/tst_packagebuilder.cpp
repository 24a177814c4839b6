/*
 * Runs the package-builder program as a separate process and checks its results. A valid run must
 * write a package that UpdatePackageReader accepts, with the given version, image length and
 * keypad section. Runs with an unknown section name, a two-part version, version 1.4.300 or a
 * missing input file must exit non-zero and leave no output file. A --help run must succeed and
 * print the --section usage.
 */
#include "updatepackageheader.h"
#include "updatepackagereader.h"
#include "updatesectiontable.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QByteArray section(const QByteArray& header, int dataLength)
{
    // Pads or cuts the header to exactly 8 bytes, then appends data bytes i*7+1 truncated to a
    // char, e.g. 1, 8, 15; the values wrap once i*7+1 passes 255.
    QByteArray bytes = header.leftJustified(8, '\0', true);
    for (int i = 0; i < dataLength; ++i)
        bytes.append(static_cast<char>(i * 7 + 1));
    return bytes;
}
} // namespace

// The package builder, run as its user runs it.
class TestPackageBuilder : public QObject
{
    Q_OBJECT
private slots:
    void builderWritesAPackage();
    void builderRefusesUnknownSections();
};

void TestPackageBuilder::builderWritesAPackage()
{
    QTemporaryDir dir;
    QFile keypad(dir.filePath("keypad.bin"));
    QVERIFY(keypad.open(QIODevice::WriteOnly));
    keypad.write(section("KEY", 40));
    keypad.close();
    QFile image(dir.filePath("root.sqfs"));
    QVERIFY(image.open(QIODevice::WriteOnly));
    image.write("squash");
    image.close();
    QProcess builder;
    builder.start(MAKE_UPDATE_PACKAGE,
        {"--version", "1.4.12", "--image", image.fileName(), "--section", "ka=" + keypad.fileName(), "-o",
            dir.filePath("qvx_vantor_update.bin")});
    QVERIFY(builder.waitForFinished(10000));
    QCOMPARE(builder.exitCode(), 0);
    QFile package(dir.filePath("qvx_vantor_update.bin"));
    QVERIFY(package.open(QIODevice::ReadOnly));
    const UpdatePackageReader::Contents contents
        = UpdatePackageReader::inspect(package.readAll(), UpdatePackageHeader::hashKey(), true);
    QVERIFY(contents.valid);
    // The version text read back carries a trailing newline.
    QCOMPARE(contents.header.versionText(), QString("1.4.12\n"));
    QCOMPARE(contents.imageLength, qint64(6));
    // The key section's length is the whole input file: 8 header bytes plus 40 data bytes.
    QCOMPARE(contents.table.section(UpdateSectionTable::Key).length, qint64(48));

    builder.start(MAKE_UPDATE_PACKAGE, {"--help"});
    QVERIFY(builder.waitForFinished(10000));
    QCOMPARE(builder.exitCode(), 0);
    // The same QProcess is reused; --help must succeed and document the name=file form of
    // --section.
    QVERIFY(builder.readAllStandardOutput().contains("--section <name=file>"));
}

void TestPackageBuilder::builderRefusesUnknownSections()
{
    QTemporaryDir dir;
    QFile firmware(dir.filePath("fw.bin"));
    QVERIFY(firmware.open(QIODevice::WriteOnly));
    firmware.write(section("X", 4));
    firmware.close();
    const QStringList badRuns[] = {
        {"--version", "1.4.12", "--section", "bootloader=" + firmware.fileName()},
        {"--version", "1.4", "--section", "ka=" + firmware.fileName()},
        {"--version", "1.4.300", "--section", "ka=" + firmware.fileName()},
        {"--version", "1.4.12", "--section", "ka=" + dir.filePath("missing.bin")},
    };
    for (const QStringList& arguments : badRuns) {
        QProcess builder;
        builder.start(MAKE_UPDATE_PACKAGE, arguments + QStringList {"-o", dir.filePath("out.bin")});
        QVERIFY(builder.waitForFinished(10000));
        QVERIFY2(builder.exitCode() != 0, qPrintable(arguments.join(' ')));
        // A refused run must not leave a partial output file behind, and this check runs once per
        // bad argument list.
        QVERIFY(!QFile::exists(dir.filePath("out.bin")));
    }
}

QTEST_GUILESS_MAIN(TestPackageBuilder)
#include "tst_packagebuilder.moc"
