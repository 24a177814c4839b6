#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;

// A test picture of red, green, blue and white bands over the whole screen;
// a tap closes it, and after a while it says so.
class ColorBarDisplayDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ColorBarDisplayDialog(QWidget* parent = nullptr);

public slots:
    void TimerExpired();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QTimer m_timer;
    QLabel* m_tapLabel = nullptr;
};
