#include "maximisedmessagebox.h"

#include <QEvent>
#include <QLabel>
#include <QScreen>

MaximisedMessageBox::MaximisedMessageBox(
    Icon icon, const QString& title, const QString& text, StandardButtons buttons, QWidget* parent)
    : QMessageBox(icon, title, text, buttons, parent)
{
    setModal(true);
    setWindowState(windowState() | Qt::WindowMaximized);
}

bool MaximisedMessageBox::event(QEvent* event)
{
    const QSize before = size();
    const bool handled = QMessageBox::event(event);
    switch (event->type()) {
    case QEvent::Show:
        fillScreen();
        break;
    case QEvent::LayoutRequest:
        // The base class has just fixed the size to its contents again.
        letGoOfSize();
        resize(before);
        break;
    default:
        break;
    }
    return handled;
}

void MaximisedMessageBox::letGoOfSize()
{
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The base class wraps the text only when it is wider than the screen it
    // measured; the box's width is the screen's now, whatever it measured.
    if (auto* text = findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        text->setWordWrap(true);
}

void MaximisedMessageBox::fillScreen()
{
    letGoOfSize();
    // Set outright: without a window manager (a virtual display) the maximised
    // state alone moves nothing.
    setGeometry(screen()->availableGeometry());
}
