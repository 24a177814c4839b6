/*
 * Checks the update-signature format against the openssl command line as an outside reference:
 * openssl makes the keys and signs and verifies text in a temporary directory, and UpdateTrust
 * judges the result against facts about the unit. initTestCase must run first. It makes the maker
 * and stranger Ed25519 key pairs and puts only the maker's public key in the trusted directory
 * that every UpdateTrust here is built on. Signed text is a fixed sequence of newline-ended lines,
 * followed by a base64 signature line. The tests need an openssl program that QProcess can find.
 */
#include "updatesignature.h"
#include "updatetrust.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Fixed SHA-256 digests shared by the signed lines and the unit facts; rows that should match use
// them, and other rows swap one out.
const QByteArray kPackageDigest = QCryptographicHash::hash("the package", QCryptographicHash::Sha256);
const QByteArray kScriptDigest = QCryptographicHash::hash("the script", QCryptographicHash::Sha256);

// The openssl command line in `dir`; its standard output.
QByteArray openssl(const QString& dir, const QStringList& arguments, bool* ok)
{
    QProcess process;
    process.setWorkingDirectory(dir);
    process.start(QStringLiteral("openssl"), arguments);
    *ok = process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return process.readAllStandardOutput();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Also false when fewer bytes are written than were given.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

// Signature files made and checked by the openssl command line, not by our
// own code, against the unit's decision.
class TestUpdateSignature : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void judgesSignaturesMadeByTheOpensslCommandLine_data();
    void judgesSignaturesMadeByTheOpensslCommandLine();
    void ourSignatureVerifiesWithTheOpensslCommandLine();
    void missingSignatureIsAllowedOnlyWhereTheUnitSaysSo();

private:
    // A key pair in `name`.key / `name`.pem; its key id as the format gives it.
    QByteArray makeKey(const QString& name);
    // Signs the lines as raw input with the named private key and returns them followed by the
    // signature line, or an empty array on failure.
    QByteArray signWithOpenssl(const QString& keyName, const QByteArray& lines);
    // Builds the signed lines in the fixed order the format uses, each ending in a newline.
    static QByteArray lines(const QByteArray& keyId, const QByteArray& version, const QByteArray& bands,
        const QByteArray& downgrade, const QByteArray& script);
    // Facts of a unit that the good row trusts: matching digests, an image, the signed version
    // 1.4.12 and an older installed 1.2.0.
    static UpdateTrust::Facts facts();

    // Holds the keys and scratch files of all the tests; QTemporaryDir removes it when the test
    // object goes.
    QTemporaryDir m_dir;
    // The directory UpdateTrust reads trusted public keys from.
    QString m_trusted;
    // Key ids as makeKey computes them, written into the key line of the signed text.
    QByteArray m_keyId;
    QByteArray m_strangerId;
};

void TestUpdateSignature::initTestCase()
{
    m_trusted = m_dir.filePath("trusted");
    QVERIFY(QDir().mkpath(m_trusted));
    m_keyId = makeKey("maker");
    m_strangerId = makeKey("stranger");
    QVERIFY(!m_keyId.isEmpty() && !m_strangerId.isEmpty());
    // Only the maker's public key is copied, which is what turns the stranger's signatures into
    // NotSigned.
    QVERIFY(QFile::copy(m_dir.filePath("maker.pem"), m_trusted + "/maker.pem"));
}

QByteArray TestUpdateSignature::makeKey(const QString& name)
{
    bool ok = false;
    openssl(m_dir.path(), {"genpkey", "-algorithm", "ed25519", "-out", name + ".key"}, &ok);
    if (!ok)
        return QByteArray();
    openssl(m_dir.path(), {"pkey", "-in", name + ".key", "-pubout", "-out", name + ".pem"}, &ok);
    const QByteArray der = openssl(m_dir.path(), {"pkey", "-in", name + ".key", "-pubout", "-outform", "DER"}, &ok);
    // The key id is the first 16 hex characters of the SHA-256 of the DER public key, the form the
    // key line must carry.
    return ok ? QCryptographicHash::hash(der, QCryptographicHash::Sha256).toHex().left(16) : QByteArray();
}

QByteArray TestUpdateSignature::signWithOpenssl(const QString& keyName, const QByteArray& signedLines)
{
    const QString message = m_dir.filePath("message");
    bool ok = writeFile(message, signedLines);
    const QByteArray signature
        = openssl(m_dir.path(), {"pkeyutl", "-sign", "-inkey", keyName + ".key", "-rawin", "-in", message}, &ok);
    // The signature line has the form "signature <base64>" and ends the file.
    return ok ? signedLines + "signature " + signature.toBase64() + "\n" : QByteArray();
}

QByteArray TestUpdateSignature::lines(const QByteArray& keyId, const QByteArray& version, const QByteArray& bands,
    const QByteArray& downgrade, const QByteArray& script)
{
    // The first line names the format and its version 1; the script line takes a hex digest, or
    // other text such as none.
    return "detector-ui update signature 1\nkey " + keyId + "\npackage-sha256 " + kPackageDigest.toHex()
        + "\nscript-sha256 " + script + "\nversion " + version + "\nbands " + bands + "\ndowngrade " + downgrade + "\n";
}

UpdateTrust::Facts TestUpdateSignature::facts()
{
    UpdateTrust::Facts facts;
    facts.packageSha256 = kPackageDigest;
    facts.scriptSha256 = kScriptDigest;
    facts.hasImage = true;
    facts.version = "1.4.12";
    facts.installedVersion = "1.2.0";
    return facts;
}

void TestUpdateSignature::judgesSignaturesMadeByTheOpensslCommandLine_data()
{
    QTest::addColumn<QString>("signer");
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QByteArray>("bands");
    QTest::addColumn<QByteArray>("downgrade");
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("installed");
    QTest::addColumn<bool>("tamper");
    QTest::addColumn<int>("verdict");
    const QByteArray script = kScriptDigest.toHex();
    const QByteArray otherScript = QCryptographicHash::hash("evil", QCryptographicHash::Sha256).toHex();
    // Bands that include 2400 are trusted, while 900 alone gives OtherBand, so the unit judged
    // here counts as a 2400 unit.
    QTest::newRow("good") << "maker" << QByteArray("1.4.12") << QByteArray("2400,900") << QByteArray("no") << script
                          << "1.2.0" << false << int(UpdateTrust::Trusted);
    QTest::newRow("this band only") << "maker" << QByteArray("1.4.12") << QByteArray("2400") << QByteArray("no")
                                    << script << "1.2.0" << false << int(UpdateTrust::Trusted);
    QTest::newRow("other band") << "maker" << QByteArray("1.4.12") << QByteArray("900") << QByteArray("no") << script
                                << "1.2.0" << false << int(UpdateTrust::OtherBand);
    // The installed 1.5.0 is newer than the signed 1.4.12, which gives Older unless downgrade is
    // yes.
    QTest::newRow("older") << "maker" << QByteArray("1.4.12") << QByteArray("2400") << QByteArray("no") << script
                           << "1.5.0" << false << int(UpdateTrust::Older);
    QTest::newRow("older, downgrade signed")
        << "maker" << QByteArray("1.4.12") << QByteArray("2400") << QByteArray("yes") << script << "1.5.0" << false
        << int(UpdateTrust::Trusted);
    // Each of the rows from here breaks one link (key, signed text, script digest or version), and
    // each gives NotSigned rather than a more specific verdict.
    QTest::newRow("unknown key") << "stranger" << QByteArray("1.4.12") << QByteArray("2400") << QByteArray("no")
                                 << script << "1.2.0" << false << int(UpdateTrust::NotSigned);
    QTest::newRow("lines changed after signing")
        << "maker" << QByteArray("1.4.12") << QByteArray("2400") << QByteArray("no") << script << "1.2.0" << true
        << int(UpdateTrust::NotSigned);
    QTest::newRow("another script") << "maker" << QByteArray("1.4.12") << QByteArray("2400") << QByteArray("no")
                                    << otherScript << "1.2.0" << false << int(UpdateTrust::NotSigned);
    QTest::newRow("no script named") << "maker" << QByteArray("1.4.12") << QByteArray("2400") << QByteArray("no")
                                     << QByteArray("none") << "1.2.0" << false << int(UpdateTrust::NotSigned);
    QTest::newRow("another version") << "maker" << QByteArray("1.4.13") << QByteArray("2400") << QByteArray("no")
                                     << script << "1.2.0" << false << int(UpdateTrust::NotSigned);
}

void TestUpdateSignature::judgesSignaturesMadeByTheOpensslCommandLine()
{
    QFETCH(QString, signer);
    QFETCH(QByteArray, version);
    QFETCH(QByteArray, bands);
    QFETCH(QByteArray, downgrade);
    QFETCH(QByteArray, script);
    QFETCH(QString, installed);
    QFETCH(bool, tamper);
    QFETCH(int, verdict);
    const QByteArray keyId = signer == "maker" ? m_keyId : m_strangerId;
    QByteArray file = signWithOpenssl(signer, lines(keyId, version, bands, downgrade, script));
    QVERIFY(!file.isEmpty());
    if (tamper)
        file.replace("bands 2400", "bands 2400,900");
    UpdateTrust::Facts unit = facts();
    unit.installedVersion = installed;
    // false: unsigned files are not allowed.
    QCOMPARE(int(UpdateTrust(m_trusted, false).judge(file, unit)), verdict);
}

void TestUpdateSignature::ourSignatureVerifiesWithTheOpensslCommandLine()
{
    UpdateSignature::Claims claims;
    claims.packageSha256 = kPackageDigest;
    claims.scriptSha256 = kScriptDigest;
    claims.version = "1.4.12";
    claims.band2400 = true;
    QString error;
    // make takes the PEM text of maker.key as the private key and fills error when it returns an
    // empty array.
    const QByteArray file = UpdateSignature::make(claims, readFile(m_dir.filePath("maker.key")), &error);
    QVERIFY2(!file.isEmpty(), qPrintable(error));
    // The start of the signature line: the index just past the newline before it.
    const int signatureLine = file.lastIndexOf("\nsignature ") + 1;
    // With band900 and downgrade left at their defaults, make writes bands 2400 and downgrade no,
    // byte for byte what lines() produces.
    QCOMPARE(file.left(signatureLine), lines(m_keyId, "1.4.12", "2400", "no", kScriptDigest.toHex()));
    // Skips the 10 characters of "signature " to reach the base64 text.
    const int at = signatureLine + 10;
    QVERIFY(writeFile(m_dir.filePath("ours.msg"), file.left(signatureLine)));
    QVERIFY(writeFile(m_dir.filePath("ours.sig"), QByteArray::fromBase64(file.mid(at).trimmed())));
    bool ok = false;
    // openssl checks the signed lines against the maker's PEM public key, apart from UpdateTrust's
    // own check.
    openssl(m_dir.path(),
        {"pkeyutl", "-verify", "-pubin", "-inkey", "maker.pem", "-rawin", "-in", "ours.msg", "-sigfile", "ours.sig"},
        &ok);
    QVERIFY(ok);
    QCOMPARE(int(UpdateTrust(m_trusted, false).judge(file, facts())), int(UpdateTrust::Trusted));
}

void TestUpdateSignature::missingSignatureIsAllowedOnlyWhereTheUnitSaysSo()
{
    // The second constructor argument says whether unsigned files are allowed; an empty file gives
    // NotSigned without it and UnsignedAllowed with it.
    QCOMPARE(int(UpdateTrust(m_trusted, false).judge(QByteArray(), facts())), int(UpdateTrust::NotSigned));
    QCOMPARE(int(UpdateTrust(m_trusted, true).judge(QByteArray(), facts())), int(UpdateTrust::UnsignedAllowed));
    // A bad signature is refused on a development unit too.
    QCOMPARE(int(UpdateTrust(m_trusted, true).judge("detector-ui update signature 1\n", facts())),
        int(UpdateTrust::NotSigned));

    const QString defaults = m_dir.filePath("detector-ui");
    // unsignedAllowedBy reads a defaults file: no file gives false,
    // DETECTOR_UI_UNSIGNED_UPDATES=allow gives true with a comment line before it, and =no gives
    // false.
    QVERIFY(!UpdateTrust::unsignedAllowedBy(defaults));
    QVERIFY(writeFile(defaults, "# development unit\nDETECTOR_UI_UNSIGNED_UPDATES=allow\n"));
    QVERIFY(UpdateTrust::unsignedAllowedBy(defaults));
    QVERIFY(writeFile(defaults, "DETECTOR_UI_UNSIGNED_UPDATES=no\n"));
    QVERIFY(!UpdateTrust::unsignedAllowedBy(defaults));
}

QTEST_GUILESS_MAIN(TestUpdateSignature)
#include "tst_updatesignature.moc"
