/*
 * PaintCounter counts the paint events that reach a widget through an event filter, and showsIcon
 * compares a button's icon with a resource image at the button's icon size.
 */
#pragma once

#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

// Counts the paint events a widget receives while the counter lives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget)
        : m_widget(widget)
    {
        m_widget->installEventFilter(this);
    }
    ~PaintCounter() override { m_widget->removeEventFilter(this); }

    int count() const { return m_count; }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_count;
        // Returning false lets every event still reach the widget, so counting never changes what
        // is drawn.
        return false;
    }

private:
    QWidget* const m_widget;
    int m_count = 0;
};

inline bool showsIcon(const QPushButton* button, const QString& name)
{
    const QSize size = button->iconSize();
    return button->icon().pixmap(size).toImage()
        == QIcon(QStringLiteral(":/:/images/images/") + name).pixmap(size).toImage();
}
