// Builds an update package for the instrument's SD card on a workstation.
#include "seteeprommsgreq.h"
#include "updatepackagewriter.h"
#include "updatesectiontable.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace {
const char* const kDescription = "Writes an SD-card update package (qvx_vantor_update.bin) for the instrument.\n"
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
                                 "Example:\n"
                                 "  make_update_package --version 1.4.12 --section ha24=head.bin \\\n"
                                 "      --section ka=keypad.bin -o /media/card/qvx_vantor_update.bin";

int failWith(const QString& message)
{
    QTextStream(stderr) << "make_update_package: " << message << "\n";
    return 1;
}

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

bool knownMember(const QString& member)
{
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
    parser.addOptions({version, image, section, manifest, output});
    parser.process(app);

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
    writer.setVersion(
        static_cast<quint8>(numbers[0]), static_cast<quint8>(numbers[1]), static_cast<quint8>(numbers[2]));
    QString error;
    if (parser.isSet(image)) {
        QByteArray bytes;
        if (!readFile(parser.value(image), &bytes, &error))
            return failWith(error);
        writer.setImage(bytes);
    }
    writer.setManifestFlag(parser.isSet(manifest));
    for (const QString& value : parser.values(section)) {
        const int separator = value.indexOf(QLatin1Char('='));
        const QString member = value.left(separator);
        if (separator <= 0 || !knownMember(member))
            return failWith(QStringLiteral("unknown section \"%1\" (see --help)").arg(value));
        QByteArray bytes;
        if (!readFile(value.mid(separator + 1), &bytes, &error))
            return failWith(error);
        if (bytes.size() < 8)
            return failWith(QStringLiteral("section %1 is shorter than its 8-byte header").arg(member));
        if (bytes.size() - 8 > qint64(SetEepromMsgReq::kMaxEraseBlocks) * SetEepromMsgReq::kEraseBlockSize)
            return failWith(QStringLiteral("section %1 is larger than one erase request can take").arg(member));
        writer.addSection(member, bytes);
    }
    if (!writer.write(parser.value(output), &error))
        return failWith(QStringLiteral("cannot write %1: %2").arg(parser.value(output), error));
    return 0;
}
