// Re-creates every image of the SetupPanel resource collection and the
// contact sheet that shows them for review. Run by hand; the results are
// committed so that building the program needs none of the fonts used here.

#include "artwork.h"
#include "contactsheet.h"
#include "ink.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QTextStream>

namespace {

// The font file used when --icon-font is not given.
const char* defaultIconFont = "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

bool loadFonts(const QString& iconFontFile, QTextStream& err)
{
    // A negative id means the font file could not be loaded.
    const int id = QFontDatabase::addApplicationFont(iconFontFile);
    if (id < 0) {
        err << "cannot load the icon font " << iconFontFile
            << " (Debian package fonts-material-design-icons-iconfont)\n";
        return false;
    }
    // The font's first family becomes the icon family; an empty list gives an empty name.
    Ink::setIconFamily(QFontDatabase::applicationFontFamilies(id).value(0));
    if (!QFontDatabase().families().contains("DejaVu Sans")) {
        err << "DejaVu Sans is missing (Debian package fonts-dejavu-core)\n";
        return false;
    }
    return true;
}

QImage render(const Artwork& artwork)
{
    // Painting is done on a premultiplied image cleared to transparent, so pixels nobody paints
    // stay clear. The result is converted to straight ARGB before saving.
    QImage image(artwork.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    artwork.paint(painter, artwork.size);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

bool save(const QImage& image, const QString& file, QTextStream& err)
{
    // Creates any missing parent folders. A failure there shows up as the save failing.
    QDir().mkpath(QFileInfo(file).path());
    if (image.save(file, "PNG"))
        return true;
    err << "cannot write " << file << "\n";
    return false;
}

// Finds the background by path suffix. A null image is returned when no artwork matches.
QImage screenBackground(const QVector<Artwork>& table, const QVector<QImage>& images)
{
    for (int i = 0; i < table.size(); ++i) {
        if (table[i].path.endsWith("/main_backgrd_lower"))
            return images[i];
    }
    return QImage();
}

bool writeAll(const QDir& resources, QTextStream& err)
{
    const QVector<Artwork> table = artworkTable();
    QVector<QImage> images;
    for (const Artwork& artwork : table) {
        images.append(render(artwork));
        // The first failed write stops the run, and files already written stay in place.
        if (!save(images.last(), resources.filePath(artwork.path + ".png"), err))
            return false;
    }
    // The sheet is built from the images just rendered, in table order.
    const QImage sheet = contactSheet(table, images, screenBackground(table, images));
    return save(sheet, resources.filePath("artwork/contact_sheet.png"), err);
}

} // namespace

int main(int argc, char* argv[])
{
    // Uses the offscreen platform unless the caller chose one, so the tool runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Writes the SetupPanel images and the contact sheet.");
    parser.addHelpOption();
    const QCommandLineOption iconFont("icon-font", "Material Icons font file.", "file", defaultIconFont);
    parser.addOption(iconFont);
    parser.addPositionalArgument("resources", "The resources folder to write into.", "[resources]");
    parser.process(app);

    QTextStream err(stderr);
    if (!loadFonts(parser.value(iconFont), err))
        return 1;
    // The first positional argument, or else the folder fixed at build time in
    // ARTWORK_RESOURCES_DIR.
    const QDir resources(QDir::cleanPath(parser.positionalArguments().value(0, ARTWORK_RESOURCES_DIR)));

    if (!writeAll(resources, err))
        return 1;
    QTextStream(stdout) << "wrote " << artworkTable().size() << " images and the contact sheet into "
                        << resources.path() << "\n";
    return 0;
}
