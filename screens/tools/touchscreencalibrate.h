#pragma once

#include "pointercalibration.h"

#include <QDialog>
#include <QTimer>
#include <QVector>

// Full-screen crosshairs, one after the other: each tap records the raw
// position the panel reported; after the fifth the new calibration is fitted,
// kept and put in force. Until then the previous one stays in force and on disk.
class TouchScreenCalibrate : public QDialog
{
    Q_OBJECT
public:
    // exec()'s result when no tap came for 30 s: nobody is left on the white screen.
    static constexpr int TimedOut = QDialog::Accepted + 1;

    explicit TouchScreenCalibrate(QWidget* parent = nullptr);

    // The five targets in display pixels: a tenth in from each corner, then the centre.
    static QVector<QPoint> targetPoints(const QSize& deviceSize);

    int exec() override;
    // Rejected instead when the taps give no usable calibration.
    void accept() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PointerCalibration::Record m_record;
    QTimer m_idleTimer;
    int m_pressCount = 0;
};
