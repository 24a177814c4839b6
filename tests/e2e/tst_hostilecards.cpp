/*
 * End-to-end tests that put update cards into the simulated instrument and check that only a
 * package signed for this unit is installed. Each test starts the simulator and the program
 * through InstrumentRun, writes a package, signature and script onto the simulated card, reports
 * the card inserted, then watches the program's output and bus frames. A refused card must leave
 * no erase frame, the version file at 1.0.467, no script mark and a running program. An accepted
 * card must show the signed bytes in its erase and the signed script's mark.
 */
#include "instrumentrun.h"
#include "updatepackagewriter.h"
#include "updatesignature.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {
const char* const kCard = "/sim/sdcard";
const char* const kVersionFile = "/media/mmcblk0p1/version.txt";
const char* const kInstalledVersion = "1.0.467\n";
const QByteArray kGenuineHeader = "HCC-GOOD";
const QByteArray kHostileHeader = "HCC-EVIL";

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so the comparisons against it fail rather than
    // abort.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The section is the 8-byte header plus 1024 bytes, 1032 in all. Byte i is i*5 plus the header's
// fifth character, truncated to a char. Two headers therefore give bodies of equal length but
// different content.
QByteArray section(const QByteArray& header)
{
    QByteArray bytes = header;
    for (int i = 0; i < 1024; ++i)
        bytes.append(static_cast<char>(i * 5 + header.at(4)));
    return bytes;
}

QByteArray package(quint8 minor, const QByteArray& header)
{
    UpdatePackageWriter writer;
    writer.setVersion(1, minor, 0);
    writer.setImage(QByteArray(512, '\x5a'));
    writer.addSection(QStringLiteral("ha24"), section(header));
    return writer.package();
}

// The script leaves a mark wherever it runs.
QByteArray script(const InstrumentRun& run, const char* says)
{
    // The script appends its word to /sim/script-ran under the run's root, so the file's content
    // shows which script ran and how often.
    return "#!/bin/sh\necho " + QByteArray(says) + " >> \"" + QFile::encodeName(run.path("/sim/script-ran")) + "\"\n";
}

QStringList erasesFromProgram(const InstrumentRun& run)
{
    QStringList erases;
    for (const QString& line : run.framesFromProgram()) {
        // Only frames the program sent with command 32 and sub-type 2 are counted as erases.
        if (InstrumentRun::commandOf(line) == 32 && line.contains(QRegularExpression(QStringLiteral("sub +2 "))))
            erases << line;
    }
    return erases;
}
} // namespace

// Cards an attacker could bring: nothing on them is installed, flashed or
// run unless the maker signed exactly it for this unit.
class TestHostileCards : public QObject
{
    Q_OBJECT
private slots:
    void refusedBeforeAnythingIsTouched_data();
    void refusedBeforeAnythingIsTouched();
    void rewrittenAfterTheVersionPageInstallsWhatWasChecked();
    void signedCardInstalls();

private:
    static bool startForUpdate(InstrumentRun& run, const QStringList& steps);
    static bool writeCard(const InstrumentRun& run, const QByteArray& bytes, const QByteArray& scriptText,
        UpdateSignature::Claims claims, const QByteArray& key);
    // The maker's card: version 1.1.0, signed with the key the unit trusts.
    static bool insertGenuineCard(InstrumentRun& run);
    static bool completes(InstrumentRun& run);
    // The key is read on each call from the path in DETECTOR_DEVELOPMENT_KEY; if the file cannot
    // be read, the key is empty.
    static QByteArray developmentKey() { return readFile(QStringLiteral(DETECTOR_DEVELOPMENT_KEY)); }
};

bool TestHostileCards::startForUpdate(InstrumentRun& run, const QStringList& steps)
{
    // The steps are short-circuited: the simulator first, then the program with its scripted
    // clicks, then up to 15 s for the program to report it is listening.
    return run.startSimulator() && run.startProgram(steps)
        && InstrumentRun::waitFor([&] { return run.programOutput().contains("listening for data"); }, 15000);
}

bool TestHostileCards::writeCard(const InstrumentRun& run, const QByteArray& bytes, const QByteArray& scriptText,
    UpdateSignature::Claims claims, const QByteArray& key)
{
    QString error;
    const QByteArray signature = UpdateSignature::make(claims, key, &error);
    const QString card = run.path(kCard);
    // The chain stops at the first failure, and an empty signature fails it at once. Permissions
    // use the host path from run.path, so the script is executable by its owner.
    return !signature.isEmpty() && run.writeFile(QString(kCard) + "/qvx_vantor_update.bin", bytes)
        && run.writeFile(QString(kCard) + "/qvx_vantor_update.sig", signature)
        && run.writeFile(QString(kCard) + "/__up__vantor.sh", scriptText)
        && QFile::setPermissions(card + "/__up__vantor.sh", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool TestHostileCards::insertGenuineCard(InstrumentRun& run)
{
    const QByteArray genuine = package(1, kGenuineHeader);
    const QByteArray genuineScript = script(run, "genuine");
    // The claims are computed from exactly these package and script bytes, before anything is
    // written to the card.
    return writeCard(run, genuine, genuineScript, UpdateSignature::claimsFor(genuine, genuineScript), developmentKey())
        && run.command("card insert").startsWith("ok");
}

bool TestHostileCards::completes(InstrumentRun& run)
{
    return InstrumentRun::waitFor(
        [&] { return run.programOutput().contains("e2e: update page Software Update is complete"); }, 60000);
}

void TestHostileCards::refusedBeforeAnythingIsTouched_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("page");
    const QString notSigned = "Update refused: the package is not signed by the maker.";
    QTest::newRow("unsigned package") << "unsigned" << notSigned;
    QTest::newRow("signed by an unknown key") << "unknown key" << notSigned;
    QTest::newRow("genuine package, swapped script") << "swapped script" << notSigned;
    QTest::newRow("for the other band") << "other band"
                                        << "Update refused: the package is for the other frequency band.";
    QTest::newRow("older version") << "older"
                                   << "Update refused: the package is older than the installed software.";
    QTest::newRow("a link to /dev/zero") << "device link"
                                         << "Update refused: the update file on the card is not a plain file.";
}

void TestHostileCards::refusedBeforeAnythingIsTouched()
{
    QFETCH(QString, card);
    QFETCH(QString, page);
    InstrumentRun run;
    // Consent; the versions page is never reached.
    QVERIFY(startForUpdate(run, {"click:okButton"}));
    // For "older", minor 0 gives version 1.0.0, below the installed 1.0.467; every other row uses
    // 1.1.0.
    const QByteArray genuine = package(card == "older" ? 0 : 1, kGenuineHeader);
    const QByteArray genuineScript = script(run, "genuine");
    UpdateSignature::Claims claims = UpdateSignature::claimsFor(genuine, genuineScript);
    // The simulator plays a 2.4 GHz unit.
    claims.band2400 = card != "other band";
    QByteArray key = developmentKey();
    if (card == "unknown key") {
        QByteArray publicKey;
        // The private key is replaced by a new one and its public half is thrown away. The
        // signature is well formed but made by a key the unit does not hold.
        QVERIFY(UpdateSignature::makeKeyPair(&key, &publicKey));
    }
    QVERIFY(writeCard(run, genuine, genuineScript, claims, key));
    const QString cardPath = run.path(kCard);
    // The signature is removed after a full card is written, so only its absence differs from a
    // genuine card.
    if (card == "unsigned")
        QVERIFY(QFile::remove(cardPath + "/qvx_vantor_update.sig"));
    // The script is replaced after the claims were signed, so the package matches but the script
    // does not.
    if (card == "swapped script")
        QVERIFY(run.writeFile(QString(kCard) + "/__up__vantor.sh", script(run, "hostile")));
    if (card == "device link") {
        QVERIFY(QFile::remove(cardPath + "/qvx_vantor_update.bin"));
        // The package name now points at a device rather than a regular file.
        QVERIFY(QFile::link("/dev/zero", cardPath + "/qvx_vantor_update.bin"));
    }
    QVERIFY(run.command("card insert").startsWith("ok"));

    // On timeout, the last 1500 characters of output show where the program stopped.
    QVERIFY2(InstrumentRun::waitFor([&] { return run.programOutput().contains("e2e: update page " + page); }, 30000),
        qPrintable(run.programOutput().right(1500)));
    // The half-second grace lets a late erase or script run appear before the checks.
    QTest::qWait(500);
    QCOMPARE(erasesFromProgram(run), QStringList());
    QCOMPARE(run.readFile(kVersionFile), QByteArray(kInstalledVersion));
    QVERIFY(!QFile::exists(run.path("/sim/script-ran")));
    QVERIFY(run.programRunning());
}

// What is read after the check is the checked copy: bytes written to the
// card later never reach a node.
void TestHostileCards::rewrittenAfterTheVersionPageInstallsWhatWasChecked()
{
    InstrumentRun run;
    // The second click on the versions page waits for /sim/go, so the card can be rewritten while
    // that page is shown.
    QVERIFY(startForUpdate(run, {"click:okButton", "await:/sim/go", "click:okButton"}));
    QVERIFY(insertGenuineCard(run));
    QVERIFY2(InstrumentRun::waitFor(
                 [&] { return run.programOutput().contains("e2e: update page Here's the version info."); }, 30000),
        qPrintable(run.programOutput().right(1500)));
    const QByteArray hostile = package(1, kHostileHeader);
    // Equal sizes mean the rewritten package cannot be told apart from the checked one by its
    // length.
    QCOMPARE(hostile.size(), package(1, kGenuineHeader).size());
    QVERIFY(run.writeFile(QString(kCard) + "/qvx_vantor_update.bin", hostile));
    QVERIFY(run.writeFile(QString(kCard) + "/__up__vantor.sh", script(run, "hostile")));
    // Writing /sim/go releases the waiting click, but only after both hostile files are on the
    // card.
    QVERIFY(run.writeFile("/sim/go", QByteArray()));

    QVERIFY2(completes(run), qPrintable(run.programOutput().right(1500)));
    const QStringList erases = erasesFromProgram(run);
    QCOMPARE(erases.size(), 1);
    // The single erase carries the genuine header in hex, so the installed bytes are the checked
    // copy.
    QVERIFY2(erases.first().contains(kGenuineHeader.toHex(' ')), qPrintable(erases.first()));
    // The mark holds "genuine" once and nothing from the hostile script.
    QCOMPARE(readFile(run.path("/sim/script-ran")), QByteArray("genuine\n"));
}

void TestHostileCards::signedCardInstalls()
{
    InstrumentRun run;
    QVERIFY(startForUpdate(run, {"click:okButton", "click:okButton"}));
    QVERIFY(insertGenuineCard(run));
    QVERIFY2(completes(run), qPrintable(run.programOutput().right(1500)));
    // The version file moves from 1.0.467 to 1.1.0 as the signed package claims.
    QCOMPARE(run.readFile(kVersionFile), QByteArray("1.1.0\n"));
    QCOMPARE(readFile(run.path("/sim/script-ran")), QByteArray("genuine\n"));
}

QTEST_GUILESS_MAIN(TestHostileCards)
#include "tst_hostilecards.moc"
