#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

#include <array>
#include <optional>

// The touch panel's calibration as Linux touch-screen libraries keep it: a
// linear map from raw panel positions to display (device) pixels, stored in
// the platform's pointer-calibration file as seven integers a0..a6 with
//   x' = (a0·x + a1·y + a2) / a6,   y' = (a3·x + a4·y + a5) / a6,
// followed by the display's width, height and the rotation 0.
class PointerCalibration
{
public:
    // Where the five calibration points sit, in the order they are taken.
    enum Location { TopLeft, BottomLeft, BottomRight, TopRight, Center, LocationCount };

    // Five raw panel positions and the display points they were aimed at.
    struct Record
    {
        std::array<QPoint, LocationCount> devPoints;
        std::array<QPoint, LocationCount> screenPoints;
    };

    using Coefficients = std::array<qint64, 7>;

    static constexpr qint64 kScale = 65536;

    // `screenSize` as the program sees it; `quarterTurns` of rotation between
    // the display's own pixels and the program's screen (0 on the instrument).
    explicit PointerCalibration(const QSize& screenSize, int quarterTurns = 0);

    // The display's own size, before any rotation.
    QSize deviceSize() const;
    QPoint mapToDevice(const QPoint& screenPoint) const;
    QPoint mapFromDevice(const QPoint& devicePoint) const;

    // The calibration in the file; the identity when there is none or it
    // cannot be read as one.
    Coefficients stored() const;
    // Replaces the calibration file whole (a reader never sees half of it).
    bool save(const Coefficients& coefficients) const;
    // Fits the record and keeps the result in the calibration file. Nothing,
    // and the file left as it was, when the points do not span an area or the
    // file cannot be written.
    std::optional<Coefficients> calibrate(const Record& record) const;
    // Where a raw position on the program's screen lands under `coefficients`.
    QPoint mapRaw(const Coefficients& coefficients, const QPoint& rawScreenPoint) const;

    static Coefficients identity();
    // Least-squares affine fit of the five pairs; nothing when they are collinear.
    static std::optional<Coefficients> fit(const Record& record);
    static QPoint apply(const Coefficients& coefficients, const QPoint& devPoint);
    static QString fileText(const Coefficients& coefficients, const QSize& deviceSize);

private:
    QSize m_screenSize;
    int m_quarterTurns;
};
