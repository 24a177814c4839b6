// Shows one web page over the whole screen, without frame or context menu.
#include <QApplication>
#include <QUrl>
#include <QWebView>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "You need to pass the URL you want to view\n");
        return 1;
    }
    QWebView view;
    view.load(QUrl(arguments.at(1)));
    view.setContextMenuPolicy(Qt::NoContextMenu);
    view.setWindowFlags(Qt::FramelessWindowHint);
    view.showMaximized();
    view.setVisible(true);
    return application.exec();
}
