// Builds an update package for the instrument's SD card on a workstation.
#include "seteeprommsgreq.h"
#include "updatepackagewriter.h"
#include "updatesectiontable.h"
#include "updatesignature.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace {
// The help text for --help; section names given on the command line are checked against
// UpdateSectionTable, not against this text.
const char* const kDescription
    = "Writes an SD-card update package (qvx_vantor_update.bin) for the instrument.\n"
      "\n"
      "The package holds the offered version, an optional root file-system image\n"
      "(installed by the card's update script as squash.sqfs) and firmware\n"
      "sections, each a file that starts with its 8-byte header. The manifest\n"
      "and the keyed digest are computed.\n"
      "\n"
      "Section names (the unit's band picks the ones it takes):\n"
      "  ha24 ha900              head (HCC, HCC900)\n"
      "  ka ka_any_xc7s6 ka_any_xc7s25   keypad controller (KEY, KEY_7S6, KEY_7S25)\n"
      "  radio24 radio900        radio (RCC, RCC900)\n"
      "  master                  master (MST)\n"
      "  OR2BA OR2HA             battery board (BBM), head display (HDC)\n"
      "\n"
      "With --sign, the signature file qvx_vantor_update.sig is written beside\n"
      "the package: the unit installs nothing without a valid one. A package\n"
      "with an image also needs --script, the update script that goes beside it.\n"
      "\n"
      "Examples:\n"
      "  make_update_package --make-key release    (writes release.key, release.pem)\n"
      "  make_update_package --version 1.4.12 --section ha24=head.bin \\\n"
      "      --section ka=keypad.bin --sign release.key -o /media/card/qvx_vantor_update.bin";

// Prints the tool's name and the message to stderr and returns exit status 1, so callers can
// return its result straight from main.
int failWith(const QString& message)
{
    QTextStream(stderr) << "make_update_package: " << message << "\n";
    return 1;
}

// Reads the whole file; on failure it fills error with the path and Qt's reason and leaves bytes
// untouched.
bool readFile(const QString& path, QByteArray* bytes, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    *bytes = file.readAll();
    return true;
}

bool writeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QFile file(path);
    // A short write fails as well, by comparing the bytes written with the buffer's size.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

// Writes <prefix>.key, limits it to owner read and write, then writes <prefix>.pem, and returns an
// exit status.
int makeKeyPair(const QString& prefix)
{
    QByteArray privateKey;
    QByteArray publicKey;
    QString error;
    if (!UpdateSignature::makeKeyPair(&privateKey, &publicKey))
        return failWith(QStringLiteral("cannot make a key pair"));
    if (!writeFile(prefix + QStringLiteral(".key"), privateKey, &error)
        || !QFile::setPermissions(prefix + QStringLiteral(".key"), QFile::ReadOwner | QFile::WriteOwner)
        || !writeFile(prefix + QStringLiteral(".pem"), publicKey, &error))
        return failWith(error.isEmpty() ? QStringLiteral("cannot protect %1.key").arg(prefix) : error);
    return 0;
}

// Band and downgrade claims: both bands unless one is named.
bool signPackage(const QCommandLineParser& parser, const UpdatePackageWriter& writer, QString* error)
{
    QByteArray key;
    QByteArray script;
    // The script is read only when --script is given; otherwise an empty script goes into the
    // claims.
    if (!readFile(parser.value(QStringLiteral("sign")), &key, error)
        || (parser.isSet(QStringLiteral("script"))
            && !readFile(parser.value(QStringLiteral("script")), &script, error)))
        return false;
    UpdateSignature::Claims claims = UpdateSignature::claimsFor(writer.package(), script);
    const QString band = parser.value(QStringLiteral("band"));
    // The default "both" claims both bands, "900" only 900 and "2400" only 2400; any other value
    // claims both.
    claims.band2400 = band != QLatin1String("900");
    claims.band900 = band != QLatin1String("2400");
    claims.downgrade = parser.isSet(QStringLiteral("downgrade"));
    const QByteArray signature = UpdateSignature::make(claims, key, error);
    // The signature goes beside the output package, under a fixed name in the same directory.
    const QString path
        = QFileInfo(parser.value(QStringLiteral("output"))).absolutePath() + QStringLiteral("/qvx_vantor_update.sig");
    // An empty signature fails without writing a file, and error holds whatever make set.
    return !signature.isEmpty() && writeFile(path, signature, error);
}

bool knownMember(const QString& member)
{
    // A name counts as known when the table finds it under either value of its flag.
    return UpdateSectionTable::idForMember(member, false) >= 0 || UpdateSectionTable::idForMember(member, true) >= 0;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("make_update_package"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    parser.addHelpOption();
    const QCommandLineOption version(
        QStringLiteral("version"), QStringLiteral("Offered version, major.minor.build (each 0-255)."), "x.y.z");
    const QCommandLineOption image(
        QStringLiteral("image"), QStringLiteral("Root file-system image (squashfs) to include."), "file");
    const QCommandLineOption section(QStringLiteral("section"),
        QStringLiteral("Firmware section, header included; may be repeated. Members in the order given."), "name=file");
    const QCommandLineOption manifest(QStringLiteral("empty-manifest"),
        QStringLiteral("Write a manifest (\"{}\") even without sections: the head is still rebooted."));
    const QCommandLineOption output(
        QStringList {QStringLiteral("o"), QStringLiteral("output")}, QStringLiteral("Package file to write."), "file");
    const QCommandLineOption sign(QStringLiteral("sign"), QStringLiteral("Sign with this Ed25519 private key."), "key");
    const QCommandLineOption script(
        QStringLiteral("script"), QStringLiteral("The update script that installs the image (signed too)."), "file");
    const QCommandLineOption band(
        QStringLiteral("band"), QStringLiteral("Signed for 2400, 900 or both (default)."), "band", "both");
    const QCommandLineOption downgrade(
        QStringLiteral("downgrade"), QStringLiteral("Signed to replace a newer installed version too."));
    const QCommandLineOption makeKey(
        QStringLiteral("make-key"), QStringLiteral("Make a key pair: <prefix>.key and <prefix>.pem."), "prefix");
    parser.addOptions({version, image, section, manifest, output, sign, script, band, downgrade, makeKey});
    // process() exits for --help and for options it cannot parse.
    parser.process(app);
    // --make-key is handled on its own; every other option is ignored then.
    if (parser.isSet(makeKey))
        return makeKeyPair(parser.value(makeKey));

    // One to three digits each: "1.4.12" gives 1, 4 and 12, while 999 passes the pattern and the
    // range check below rejects it.
    const QRegularExpressionMatch versionMatch
        = QRegularExpression(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$")).match(parser.value(version));
    if (!versionMatch.hasMatch())
        return failWith(QStringLiteral("--version major.minor.build is required"));
    int numbers[3];
    for (int i = 0; i < 3; ++i) {
        numbers[i] = versionMatch.captured(i + 1).toInt();
        if (numbers[i] > 255)
            return failWith(QStringLiteral("version numbers go from 0 to 255"));
    }
    if (!parser.isSet(output))
        return failWith(QStringLiteral("-o <file> is required"));

    UpdatePackageWriter writer;
    // The range check above keeps each number within quint8.
    writer.setVersion(
        static_cast<quint8>(numbers[0]), static_cast<quint8>(numbers[1]), static_cast<quint8>(numbers[2]));
    QString error;
    if (parser.isSet(image)) {
        QByteArray bytes;
        if (!readFile(parser.value(image), &bytes, &error))
            return failWith(error);
        writer.setImage(bytes);
    }
    // The flag is recorded whether or not sections follow.
    writer.setManifestFlag(parser.isSet(manifest));
    for (const QString& value : parser.values(section)) {
        // Splits at the first '=': "ka=a=b.bin" gives member ka and file a=b.bin; a missing '='
        // gives -1 and a leading one gives 0, and the next check rejects both.
        const int separator = value.indexOf(QLatin1Char('='));
        const QString member = value.left(separator);
        if (separator <= 0 || !knownMember(member))
            return failWith(QStringLiteral("unknown section \"%1\" (see --help)").arg(value));
        QByteArray bytes;
        if (!readFile(value.mid(separator + 1), &bytes, &error))
            return failWith(error);
        // The 8-byte header must be present in the file, since the size limit below counts only
        // what follows it.
        if (bytes.size() < 8)
            return failWith(QStringLiteral("section %1 is shorter than its 8-byte header").arg(member));
        // The payload after the header must fit in kMaxEraseBlocks blocks of kEraseBlockSize; the
        // product is computed in qint64.
        if (bytes.size() - 8 > qint64(SetEepromMsgReq::kMaxEraseBlocks) * SetEepromMsgReq::kEraseBlockSize)
            return failWith(QStringLiteral("section %1 is larger than one erase request can take").arg(member));
        // Sections go into the package in the order they were given on the command line.
        writer.addSection(member, bytes);
    }
    if (!writer.write(parser.value(output), &error))
        return failWith(QStringLiteral("cannot write %1: %2").arg(parser.value(output), error));
    // The package has already been written to disk when this rejects the signing request.
    if (parser.isSet(image) && parser.isSet(sign) && !parser.isSet(script))
        return failWith(QStringLiteral("a package with an image needs --script to be signed"));
    // Signing runs only with --sign and reads the package contents back from the writer.
    if (parser.isSet(sign) && !signPackage(parser, writer, &error))
        return failWith(error);
    return 0;
}
