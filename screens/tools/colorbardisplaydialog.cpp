/*
 * Covers the primary screen with a modal dialog painted as four horizontal colour bands. A
 * single-shot ten-second timer adds a "Tap to close" label. Releasing a press anywhere on the
 * dialog accepts it.
 */
#include "colorbardisplaydialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace {
constexpr int kHintDelayMs = 10000;
constexpr int kHintPointSize = 22;
constexpr int kHintLeft = 20;
constexpr int kHintHeight = 40;
} // namespace

ColorBarDisplayDialog::ColorBarDisplayDialog(QWidget* parent)
    : QDialog(parent)
{
    setGeometry(QGuiApplication::primaryScreen()->geometry());
    setModal(true);
    setFocusPolicy(Qt::StrongFocus);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ColorBarDisplayDialog::TimerExpired);
    m_timer.start(kHintDelayMs);
}

void ColorBarDisplayDialog::TimerExpired()
{
    // The label is created at most once.
    if (m_tapLabel)
        return;
    m_tapLabel = new QLabel(QStringLiteral("Tap to close"), this);
    QFont hintFont = font();
    hintFont.setPointSize(kHintPointSize);
    m_tapLabel->setFont(hintFont);
    // The label's top sits at half the dialog's height, and it spans the width less the left
    // margin.
    m_tapLabel->setGeometry(kHintLeft, height() / 2, width() - kHintLeft, kHintHeight);
    m_tapLabel->show();
}

void ColorBarDisplayDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // With a height of 480 each band is 120 rows: red covers 0–119, green 119–239, blue 239–359
    // and white 359–479. With a height of 482, band stays 120 and white reaches row 481.
    const int band = height() / 4;
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::white};
    for (int i = 0; i < 4; ++i) {
        // Each band starts on the last row of the one above; the last reaches the bottom.
        const int top = i == 0 ? 0 : i * band - 1;
        const int bottom = i == 3 ? height() : (i + 1) * band;
        painter.fillRect(QRect(0, top, width(), bottom - top), colours[i]);
    }
}

void ColorBarDisplayDialog::mouseReleaseEvent(QMouseEvent*)
{
    // The release position is ignored, so a release anywhere closes the dialog.
    accept();
}
