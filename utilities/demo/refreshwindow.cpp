/*
 * Builds an empty 400 by 300 main window that closes itself 500 ms after construction.
 */
#include "refreshwindow.h"

#include <QTimer>

RefreshWindow::RefreshWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainWindow"));
    resize(400, 300);
    auto* centralWidget = new QWidget(this);
    centralWidget->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(centralWidget);
    setWindowTitle(QStringLiteral("MainWindow"));
    // Tied to `this`, so the pending close is dropped if the window is destroyed first.
    QTimer::singleShot(500, this, &QWidget::close);
}
