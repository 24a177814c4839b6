#pragma once

#include "pointercalibration.h"

#include <QDialog>
#include <QVector>

// Full-screen crosshairs, one after the other: each tap records where the
// panel felt it; after the fifth the new calibration is computed and kept.
class TouchScreenCalibrate : public QDialog
{
    Q_OBJECT
public:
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
    PointerCalibration m_calibration;
    PointerCalibration::Record m_record;
    int m_pressCount = 0;
};
