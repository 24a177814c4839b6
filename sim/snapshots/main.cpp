// screen_snapshots: writes a PNG of the whole screen of a (virtual) display at
// a fixed period, so that a headless run of the instrument can be looked at.

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Saves the screen as PNG files at a fixed period."));
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder for the pictures."),
        QStringLiteral("dir"), QStringLiteral("screenshots"));
    const QCommandLineOption every(
        QStringLiteral("every"), QStringLiteral("Period in seconds."), QStringLiteral("s"), QStringLiteral("3"));
    const QCommandLineOption keep(QStringLiteral("keep"),
        QStringLiteral("Numbered pictures kept (oldest overwritten)."), QStringLiteral("n"), QStringLiteral("100"));
    parser.addOptions({out, every, keep});
    parser.process(app);

    const QDir folder(parser.value(out));
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "screen_snapshots: cannot create %s\n", qPrintable(folder.path()));
        return 1;
    }
    const int keepCount = qMax(1, parser.value(keep).toInt());
    int taken = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        if (screen.isNull())
            return;
        screen.save(folder.filePath(QStringLiteral("screen-%1.png").arg(taken % keepCount, 3, 10, QLatin1Char('0'))));
        screen.save(folder.filePath(QStringLiteral("latest.png")));
        ++taken;
    });
    timer.start(qMax(1, parser.value(every).toInt()) * 1000);
    return app.exec();
}
