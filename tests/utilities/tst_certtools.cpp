/*
 * Checks the certificate tools two ways. In process, initTestCase calls generateCertificate once
 * into a temporary folder and captures its output and progress marks through memory streams. The
 * other tests inspect those files with the openssl command and call printCertificateInfo or
 * exportPublicKey on that folder or on copies. The last test runs the three built programs against
 * the device home folder. It first moves existing key files aside and afterwards restores them and
 * removes any folders it created. Every test after initTestCase depends on its files and saved
 * output.
 */
#include "certgenerate.h"
#include "certinfo.h"
#include "devicepaths.h"
#include "pubkeyexport.h"

#include <QLocale>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {
// The text exportPublicKey writes right after the key path when it cannot load a key; outputs are
// compared byte for byte.
const QByteArray noKeyMessage = " can't be opened. Plese run Certificate Genrataion demo first\n";

std::string folderName(const QString& folder)
{
    // Encodes the path in the file system's local encoding, the form the tool functions take as a
    // std::string.
    return QFile::encodeName(folder).toStdString();
}

// Runs one of the tools with an in-memory stream for its output.
QPair<int, QByteArray> runWithOutput(const std::function<int(FILE*)>& tool)
{
    // open_memstream grows a buffer as the tool writes. data and size are only final after fclose,
    // so the copy follows it and the buffer is freed afterwards.
    char* data = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&data, &size);
    const int status = tool(out);
    std::fclose(out);
    const QByteArray text(data, static_cast<int>(size));
    std::free(data);
    return {status, text};
}

// The openssl command's standard output; its errors instead when it fails.
QByteArray openssl(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return "openssl failed: " + process.readAllStandardError();
    return process.readAllStandardOutput();
}

QByteArray fileContents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The certificate's subject as "key=value" lines, in the certificate's order.
QStringList subjectEntries(const QString& certificate)
{
    // With sep_multiline, each subject entry gets a line of its own. The first line is dropped and
    // the rest trimmed, leaving entries such as "C=US".
    const QString text = QString::fromUtf8(
        openssl({"x509", "-in", certificate, "-noout", "-subject", "-nameopt", "sep_multiline,utf8"}));
    QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.removeFirst();
    for (QString& line : lines)
        line = line.trimmed();
    return lines;
}

QDateTime certificateDate(const QString& certificate, const QString& option)
{
    const QString text = QString::fromUtf8(openssl({"x509", "-in", certificate, "-noout", option})).simplified();
    // simplified() collapses any doubled spaces so the single-space C-locale format matches, and
    // the text after '=' is parsed as the date.
    return QLocale::c().toDateTime(text.section(QLatin1Char('='), 1), QStringLiteral("MMM d HH:mm:ss yyyy 'GMT'"));
}
} // namespace

// The certificate tools checked with the openssl command: in process in a
// temporary folder, and as programs in the build's own device root.
class TestCertTools : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void generatesSelfSignedCertificate();
    void storesMatchingPrivateKey();
    void printsWhatItStores();
    void describesCertificate();
    void describeWithoutCertificate_data();
    void describeWithoutCertificate();
    void exportsPublicKey();
    void exportWithoutKey_data();
    void exportWithoutKey();
    void programsUseDeviceHome();

private:
    QString generated(const QString& name) const { return m_generated.filePath(name); }

    // Holds the key and certificate generated once in initTestCase for all later tests.
    QTemporaryDir m_generated;
    QByteArray m_output;
    QByteArray m_progress;
};

void TestCertTools::initTestCase()
{
    QVERIFY(m_generated.isValid());
    QPair<int, QByteArray> progress;
    // The outer stream takes the tool's normal output and the inner one its progress marks. The
    // status comes from the inner call and is passed back through the outer one.
    const auto result = runWithOutput([&](FILE* out) {
        progress = runWithOutput(
            [&](FILE* marks) { return generateCertificate(folderName(m_generated.path()), out, marks); });
        return progress.first;
    });
    QCOMPARE(result.first, 0);
    m_output = result.second;
    m_progress = progress.second;
}

void TestCertTools::generatesSelfSignedCertificate()
{
    const QString certificate = generated("certificate.pem");
    const QByteArray text = openssl({"x509", "-in", certificate, "-noout", "-text"});
    // Fixed properties of the generated certificate, as openssl's text form prints them.
    for (const char* expected : {"Version: 3 (0x2)", "Serial Number: 0 (0x0)",
             "Signature Algorithm: md5WithRSAEncryption", "Public-Key: (1024 bit)", "Exponent: 65537 (0x10001)"})
        QVERIFY2(text.contains(expected), expected);

    const QStringList subject = subjectEntries(certificate);
    QStringList keys;
    for (const QString& entry : subject)
        keys << entry.section(QLatin1Char('='), 0, 0);
    // The subject must hold exactly these six keys in this order, with the email address inside
    // the last value.
    QCOMPARE(keys, (QStringList {"C", "ST", "L", "O", "OU", "CN"}));
    QCOMPARE(subject.constFirst(), QStringLiteral("C=US"));
    QVERIFY(subject.constLast().contains(QRegularExpression("/emailAddress=[^@/]+@[^@/]+$")));
    // Self-signed: issuer and subject text are equal once each prefix is cut off.
    QCOMPARE(openssl({"x509", "-in", certificate, "-noout", "-issuer"}).mid(int(qstrlen("issuer="))),
        openssl({"x509", "-in", certificate, "-noout", "-subject"}).mid(int(qstrlen("subject="))));

    const QDateTime notBefore = certificateDate(certificate, "-startdate");
    const QDateTime notAfter = certificateDate(certificate, "-enddate");
    QVERIFY(notBefore.isValid());
    // Valid for exactly 365 days.
    QCOMPARE(notBefore.secsTo(notAfter), 365LL * 24 * 60 * 60);
}

void TestCertTools::storesMatchingPrivateKey()
{
    const QString key = generated("privatekey.pem");
    // Readable without a pass phrase, and the certificate's own key.
    QCOMPARE(
        openssl({"pkey", "-in", key, "-passin", "pass:", "-check", "-noout"}).trimmed(), QByteArray("Key is valid"));
    const QByteArray publicKey = openssl({"pkey", "-in", key, "-pubout"});
    QVERIFY(publicKey.startsWith("-----BEGIN PUBLIC KEY-----"));
    QCOMPARE(openssl({"x509", "-in", generated("certificate.pem"), "-noout", "-pubkey"}), publicKey);
    // The key file must be unreadable by group and others.
    QCOMPARE(QFile::permissions(key) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

void TestCertTools::printsWhatItStores()
{
    // The output must give the key's text, then the certificate's text, then the key PEM and
    // certificate PEM exactly as stored.
    const int keyText = m_output.indexOf("Private-Key: (1024 bit");
    const int certificateText = m_output.indexOf("Certificate:");
    const int keyPem = m_output.indexOf(fileContents(generated("privatekey.pem")));
    const int certificatePem = m_output.indexOf(fileContents(generated("certificate.pem")));
    QVERIFY(keyText >= 0);
    QVERIFY(keyText < certificateText);
    QVERIFY(certificateText < keyPem);
    QVERIFY(keyPem < certificatePem);

    QVERIFY(!m_progress.isEmpty());
    // Progress output may contain only the characters . + * B and newlines.
    for (char mark : m_progress)
        QVERIFY2(QByteArray(".+*\nB").contains(mark), m_progress.constData());
}

void TestCertTools::describesCertificate()
{
    // The one-line form escapes a "/" inside a value.
    QString subject;
    // Builds the expected one-line subject by prefixing each key=value entry with a slash.
    for (const QString& entry : subjectEntries(generated("certificate.pem")))
        subject += QLatin1Char('/') + entry.section(QLatin1Char('='), 0, 0) + QLatin1Char('=')
            + entry.section(QLatin1Char('='), 1).replace(QLatin1Char('/'), QLatin1String("\\/"));
    const auto result
        = runWithOutput([this](FILE* out) { return printCertificateInfo(folderName(m_generated.path()), out); });
    QCOMPARE(result.first, 0);
    QCOMPARE(QString::fromUtf8(result.second),
        QStringLiteral("Version: 3(0x2)\nSerialNumber: 0\nSignature Algorithm: md5WithRSAEncryption\n"
                       "Subject: %1\nIssuer: %1\n")
            .arg(subject));
}

void TestCertTools::describeWithoutCertificate_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("expectedOutput");

    // A missing file is reported on the output with status 0. A file that is not a certificate
    // fails with status 1 and prints nothing.
    QTest::newRow("missing") << QByteArray() << 0
                             << QByteArray("certificate.pem can't be opened. Please run Certificate Generation demo "
                                           "first\n");
    QTest::newRow("not a certificate") << QByteArray("-----BEGIN CERTIFICATE-----\nAAAA\n") << 1 << QByteArray();
}

void TestCertTools::describeWithoutCertificate()
{
    QFETCH(QByteArray, contents);
    QFETCH(int, status);
    QFETCH(QByteArray, expectedOutput);

    QTemporaryDir folder;
    // Empty contents mean no file is written at all.
    if (!contents.isEmpty()) {
        QFile file(folder.filePath("certificate.pem"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size());
    }
    const auto result
        = runWithOutput([&folder](FILE* out) { return printCertificateInfo(folderName(folder.path()), out); });
    QCOMPARE(result.first, status);
    QCOMPARE(result.second, expectedOutput);
}

void TestCertTools::exportsPublicKey()
{
    QTemporaryDir folder;
    // Works on a copy so the shared folder never gets a pubkey.pem.
    QVERIFY(QFile::copy(generated("privatekey.pem"), folder.filePath("privatekey.pem")));
    const auto result = runWithOutput([&folder](FILE* out) { return exportPublicKey(folderName(folder.path()), out); });
    QCOMPARE(result.first, 0);
    const QByteArray expected = openssl({"pkey", "-in", generated("privatekey.pem"), "-pubout"});
    QVERIFY(expected.startsWith("-----BEGIN PUBLIC KEY-----"));
    QCOMPARE(fileContents(folder.filePath("pubkey.pem")), expected);
    // The key is both written to pubkey.pem and printed, and both must equal openssl's own export
    // of the key.
    QCOMPARE(result.second, expected);
}

void TestCertTools::exportWithoutKey_data()
{
    QTest::addColumn<QStringList>("makeKey");

    QTest::newRow("missing") << QStringList();
    // Rows leave privatekey.pem absent, fill it with random base64 text, or write an RSA key
    // protected by a pass phrase. Each must give the same refusal.
    QTest::newRow("not a key") << QStringList {"rand", "-base64", "-out", "privatekey.pem", "64"};
    QTest::newRow("encrypted") << QStringList {"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:1024",
        "-aes128", "-pass", "pass:secret", "-out", "privatekey.pem"};
}

void TestCertTools::exportWithoutKey()
{
    QFETCH(QStringList, makeKey);

    QTemporaryDir folder;
    if (!makeKey.isEmpty()) {
        QProcess openssl;
        openssl.setWorkingDirectory(folder.path());
        openssl.start(QStringLiteral("openssl"), makeKey);
        // Runs in the folder so the relative -out path lands there.
        QVERIFY(openssl.waitForFinished(30000) && openssl.exitCode() == 0);
    }
    const auto result = runWithOutput([&folder](FILE* out) { return exportPublicKey(folderName(folder.path()), out); });
    QCOMPARE(result.first, 1);
    QCOMPARE(result.second, QFile::encodeName(folder.filePath("privatekey.pem")) + noKeyMessage);
    // A refused export leaves no pubkey.pem behind.
    QVERIFY(!QFile::exists(folder.filePath("pubkey.pem")));
}

void TestCertTools::programsUseDeviceHome()
{
    if (DevicePaths::isDeviceBuild())
        QSKIP("A device build's /home/root is this machine's own");
    const QDir home(DevicePaths::homeRoot());
    QString firstMade;
    // Walks up from the home folder and keeps the topmost level that does not exist yet, so
    // cleanup removes only folders this test made.
    for (QDir missing = home; !missing.exists(); missing.setPath(QFileInfo(missing.path()).path()))
        firstMade = missing.path();
    QVERIFY(QDir().mkpath(home.path()));
    // Files of an earlier run by hand are set aside and put back afterwards.
    QTemporaryDir aside;
    const QStringList names {"privatekey.pem", "certificate.pem", "pubkey.pem"};
    for (const QString& name : names)
        QFile::rename(home.filePath(name), aside.filePath(name));
    const auto restore = qScopeGuard([&] {
        for (const QString& name : names) {
            QFile::remove(home.filePath(name));
            QFile::rename(aside.filePath(name), home.filePath(name));
        }
        // Removes each level from the home folder up to firstMade. rmdir leaves any folder that is
        // not empty.
        for (QDir made = home; !firstMade.isEmpty() && made.path().startsWith(firstMade);
             made.setPath(QFileInfo(made.path()).path()))
            QDir().rmdir(made.path());
    });

    // Returns standard output only when the program ended normally with the expected status, and
    // "failed" otherwise, so a mismatch shows up in the comparison.
    const auto run = [](const char* program, int expectedStatus) {
        QProcess process;
        process.start(QString::fromLocal8Bit(program), QStringList());
        const bool finished = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit;
        return finished && process.exitCode() == expectedStatus ? process.readAllStandardOutput()
                                                                : QByteArray("failed");
    };
    // Before generation both programs report a missing file: the info tool with status 0, the
    // export tool with status 1.
    QCOMPARE(run(CERT_INFO_TOOL, 0),
        QByteArray("certificate.pem can't be opened. Please run Certificate Generation demo first\n"));
    QCOMPARE(run(PUBKEY_EXPORT_TOOL, 1), QFile::encodeName(home.filePath("privatekey.pem")) + noKeyMessage);

    // Generation must print the certificate it stored; the other two programs then find it in the
    // same home folder.
    const QByteArray generatedOutput = run(CERT_GENERATE_TOOL, 0);
    QVERIFY(generatedOutput.contains(fileContents(home.filePath("certificate.pem"))));
    QVERIFY(run(CERT_INFO_TOOL, 0).startsWith("Version: 3(0x2)\nSerialNumber: 0\n"));
    const QByteArray publicKey = run(PUBKEY_EXPORT_TOOL, 0);
    QVERIFY(publicKey.startsWith("-----BEGIN PUBLIC KEY-----"));
    QCOMPARE(fileContents(home.filePath("pubkey.pem")), publicKey);
}

QTEST_GUILESS_MAIN(TestCertTools)
#include "tst_certtools.moc"
