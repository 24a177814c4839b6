#pragma once

#include "pointercalibration.h"

#include <QObject>

// The one owner of the touch calibration in force. From start-up on it maps
// every pointer event the platform hands a window (the panel's touches as Qt
// turns them into pointer events, a panel read by a pointer plugin, a
// workstation's pointer) from the raw position to the screen point it means,
// so that a new calibration acts the moment it is kept. The calibration
// dialog takes raw positions through it and hands it the new calibration.
class PointerCalibrationFilter : public QObject
{
    Q_OBJECT
public:
    // Created on first use, once the application object exists; installs itself
    // on it with the calibration from the calibration file.
    static PointerCalibrationFilter* Get();

    const PointerCalibration& calibration() const { return m_calibration; }
    PointerCalibration::Coefficients coefficients() const { return m_coefficients; }

    // While set, positions pass as the panel reports them (the crosses of a calibration).
    void setRawInput(bool raw);
    // Fits the record, keeps it on disk and puts it in force. False, with the
    // previous calibration still in force and on disk, when it is refused.
    bool calibrate(const PointerCalibration::Record& record);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PointerCalibrationFilter();

    PointerCalibration m_calibration;
    PointerCalibration::Coefficients m_coefficients;
    bool m_rawInput = false;
};
