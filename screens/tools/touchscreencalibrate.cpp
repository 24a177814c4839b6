/*
 * Runs the crosshair calibration. The constructor stores five targets in the panel's device
 * coordinates, and paintEvent draws a cross at the current one mapped to the screen. Each release
 * records where the tap landed, in device coordinates, and the fifth tap hands the record to
 * PointerCalibrationFilter through accept. exec keeps the filter on raw input while the dialog
 * runs, and an idle timer ends the dialog with TimedOut after 30 s without a tap.
 */
#include "touchscreencalibrate.h"

#include "pointercalibrationfilter.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {
constexpr int kCrossLength = 21;
constexpr int kCrossWidth = 3;
constexpr int kIdleTimeoutMs = 30000;

QRect screenGeometry()
{
    // The primary screen only; the dialog covers it and nothing else.
    return QGuiApplication::primaryScreen()->geometry();
}
} // namespace

TouchScreenCalibrate::TouchScreenCalibrate(QWidget* parent)
    : QDialog(parent)
{
    // No frame anywhere: the crosses are drawn and the taps taken in screen
    // coordinates, the ones the calibration maps.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setGeometry(screenGeometry());
    setFocusPolicy(Qt::StrongFocus);
    setModal(true);
    const QVector<QPoint> targets = targetPoints(PointerCalibrationFilter::Get()->calibration().deviceSize());
    // Targets are stored in device coordinates, and paintEvent maps each one to the screen when it
    // is drawn.
    std::copy(targets.cbegin(), targets.cend(), m_record.screenPoints.begin());
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(kIdleTimeoutMs);
    // Restarted on every tap, so the 30 s count from the last tap. On expiry, exec returns
    // TimedOut.
    connect(&m_idleTimer, &QTimer::timeout, this, [this] { done(TimedOut); });
}

// Integer division truncates. For an 800 x 480 panel, dx is 80 and dy is 48, giving (80,48),
// (80,432), (720,432), (720,48) and (400,240). Each point is stored at its location index, which
// is the order the taps are asked for.
QVector<QPoint> TouchScreenCalibrate::targetPoints(const QSize& deviceSize)
{
    const int w = deviceSize.width();
    const int h = deviceSize.height();
    const int dx = w / 10;
    const int dy = h / 10;
    QVector<QPoint> points(PointerCalibration::LocationCount);
    points[PointerCalibration::TopLeft] = QPoint(dx, dy);
    points[PointerCalibration::BottomLeft] = QPoint(dx, h - dy);
    points[PointerCalibration::BottomRight] = QPoint(w - dx, h - dy);
    points[PointerCalibration::TopRight] = QPoint(w - dx, dy);
    points[PointerCalibration::Center] = QPoint(w / 2, h / 2);
    return points;
}

int TouchScreenCalibrate::exec()
{
    // The taps must arrive raw; the calibration in force is left alone (in
    // memory and on disk) until the new one is kept.
    PointerCalibrationFilter* filter = PointerCalibrationFilter::Get();
    filter->setRawInput(true);
    m_idleTimer.start();
    const int result = QDialog::exec();
    m_idleTimer.stop();
    // Raw input is switched off on every way out of the dialog loop: accepted, rejected or timed
    // out.
    filter->setRawInput(false);
    return result;
}

void TouchScreenCalibrate::accept()
{
    // calibrate fits the new calibration from the record. When it refuses, the dialog rejects, and
    // the tools screen reports that as a failed calibration.
    if (PointerCalibrationFilter::Get()->calibrate(m_record))
        QDialog::accept();
    else
        QDialog::reject();
}

void TouchScreenCalibrate::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // After the last tap, only the white background is drawn.
    if (m_pressCount >= PointerCalibration::LocationCount)
        return;
    const QPoint target
        = PointerCalibrationFilter::Get()->calibration().mapFromDevice(m_record.screenPoints[m_pressCount]);
    // A 21 x 3 bar shifted back by (10, 1), so it spans x-10 to x+10 through the target. The next
    // call draws the same bar upright.
    painter.fillRect(
        QRect(0, 0, kCrossLength, kCrossWidth).translated(target - QPoint(kCrossLength / 2, kCrossWidth / 2)),
        Qt::black);
    painter.fillRect(
        QRect(0, 0, kCrossWidth, kCrossLength).translated(target - QPoint(kCrossWidth / 2, kCrossLength / 2)),
        Qt::black);
}

void TouchScreenCalibrate::mouseReleaseEvent(QMouseEvent* event)
{
    // Taps after the last target, before the dialog has closed, are ignored.
    if (m_pressCount >= PointerCalibration::LocationCount)
        return;
    m_idleTimer.start();
    // Recorded on release, and converted from the screen to device coordinates by the current
    // calibration's mapping.
    m_record.devPoints[m_pressCount] = PointerCalibrationFilter::Get()->calibration().mapToDevice(event->globalPos());
    ++m_pressCount;
    // The last tap fits the calibration at once; any other tap moves the cross to the next target.
    if (m_pressCount == PointerCalibration::LocationCount)
        accept();
    else
        update();
}
