/*
 * Maps touches through an affine calibration held as seven fixed-point integers: a raw point on
 * the program's screen is turned to display pixels, mapped by the coefficients and turned back.
 * stored reads them from the calibration file, falling back to the identity; fit solves a
 * least-squares fit of the five tap pairs; calibrate saves that fit only when it exists. a0..a5
 * are scaled by kScale and a6 is the divisor.
 */
#include "pointercalibration.h"

#include "devicepaths.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>

#include <unistd.h>

namespace {
// Rounds to the nearest step: 0.75 becomes 49152.
qint64 scaled(double value)
{
    return std::llround(value * PointerCalibration::kScale);
}
} // namespace

PointerCalibration::PointerCalibration(const QSize& screenSize, int quarterTurns)
    : m_screenSize(screenSize)
    , m_quarterTurns(((quarterTurns % 4) + 4) % 4)
{ }

QSize PointerCalibration::deviceSize() const
{
    // Odd turns swap the sides: an 800×480 screen turned once sits on a 480×800 display.
    return m_quarterTurns % 2 ? m_screenSize.transposed() : m_screenSize;
}

// The display turned clockwise by the quarter turns: a screen point maps to
// the device pixel underneath it.
QPoint PointerCalibration::mapToDevice(const QPoint& p) const
{
    const QSize device = deviceSize();
    switch (m_quarterTurns) {
    case 1:
        // With device 480×800, screen (0,0) lands on (479,0); mapFromDevice case 1 takes (479,0)
        // back to (0,0).
        return QPoint(device.width() - 1 - p.y(), p.x());
    case 2:
        return QPoint(device.width() - 1 - p.x(), device.height() - 1 - p.y());
    case 3:
        return QPoint(p.y(), device.height() - 1 - p.x());
    default:
        return p;
    }
}

QPoint PointerCalibration::mapFromDevice(const QPoint& p) const
{
    const QSize device = deviceSize();
    switch (m_quarterTurns) {
    case 1:
        return QPoint(p.y(), device.width() - 1 - p.x());
    case 2:
        return QPoint(device.width() - 1 - p.x(), device.height() - 1 - p.y());
    case 3:
        return QPoint(device.height() - 1 - p.y(), p.x());
    default:
        return p;
    }
}

PointerCalibration::Coefficients PointerCalibration::stored() const
{
    const QString path = DevicePaths::pointerCalibration();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return identity();
    // simplified folds the newline and repeated spaces, so the fields split on single spaces; the
    // size and rotation after the seventh field are ignored.
    const QList<QByteArray> fields = file.readAll().simplified().split(' ');
    Coefficients coefficients {};
    // Fewer than seven fields leaves ok false and the loop never runs; any field that is not an
    // integer clears ok and stops it.
    bool ok = fields.size() >= int(coefficients.size());
    for (std::size_t i = 0; ok && i < coefficients.size(); ++i)
        coefficients[i] = fields[int(i)].toLongLong(&ok);
    // A zero divisor would make apply divide by zero.
    if (!ok || coefficients[6] == 0) {
        qWarning() << "Pointer calibration: no calibration in" << path << "- touches are taken as they come";
        return identity();
    }
    return coefficients;
}

std::optional<PointerCalibration::Coefficients> PointerCalibration::calibrate(const Record& record) const
{
    const std::optional<Coefficients> coefficients = fit(record);
    if (!coefficients) {
        qWarning() << "Pointer calibration: the calibration points do not span an area";
        return std::nullopt;
    }
    // Save is reached only when the fit succeeded, so a refused record leaves the file untouched.
    if (!save(*coefficients))
        return std::nullopt;
    return coefficients;
}

QPoint PointerCalibration::mapRaw(const Coefficients& coefficients, const QPoint& rawScreenPoint) const
{
    // The coefficients act in display pixels, so the point is turned onto the display, mapped, and
    // turned back.
    return mapFromDevice(apply(coefficients, mapToDevice(rawScreenPoint)));
}

PointerCalibration::Coefficients PointerCalibration::identity()
{
    return {kScale, 0, 0, 0, kScale, 0, kScale};
}

std::optional<PointerCalibration::Coefficients> PointerCalibration::fit(const Record& record)
{
    // Centred on the mean tap, the linear part and the offset separate: a 2×2
    // system of the taps' spread for each screen axis.
    double mx = 0, my = 0, msx = 0, msy = 0;
    for (int i = 0; i < LocationCount; ++i) {
        mx += record.devPoints[i].x();
        my += record.devPoints[i].y();
        msx += record.screenPoints[i].x();
        msy += record.screenPoints[i].y();
    }
    mx /= LocationCount;
    my /= LocationCount;
    msx /= LocationCount;
    msy /= LocationCount;

    // Around the mean, sum(u)=0 and sum(v)=0, so the normal equations reduce to [suu suv; suv
    // svv]·[a0 a1] = [sux svx], and likewise for a3, a4 with suy, svy.
    double suu = 0, suv = 0, svv = 0, sux = 0, svx = 0, suy = 0, svy = 0;
    for (int i = 0; i < LocationCount; ++i) {
        const double u = record.devPoints[i].x() - mx;
        const double v = record.devPoints[i].y() - my;
        suu += u * u;
        suv += u * v;
        svv += v * v;
        sux += u * record.screenPoints[i].x();
        svx += v * record.screenPoints[i].x();
        suy += u * record.screenPoints[i].y();
        svy += v * record.screenPoints[i].y();
    }
    // The relative threshold scales with the taps' spread squared, so it holds in any panel units.
    const double det = suu * svv - suv * suv;
    // Taps on one line (or one spot) leave an axis undetermined.
    if (det <= 1e-6 * (suu + svv) * (suu + svv) || det <= 0)
        return std::nullopt;

    // Cramer's rule. If screen x equals device x, then sux=suu and svx=suv, giving a0=1 and a1=0.
    const double a0 = (sux * svv - svx * suv) / det;
    const double a1 = (svx * suu - sux * suv) / det;
    const double a3 = (suy * svv - svy * suv) / det;
    const double a4 = (svy * suu - suy * suv) / det;
    // The fitted map passes through the mean pair, which gives the offsets; every term is scaled
    // and a6 set to kScale.
    return Coefficients {scaled(a0), scaled(a1), scaled(msx - a0 * mx - a1 * my), scaled(a3), scaled(a4),
        scaled(msy - a3 * mx - a4 * my), kScale};
}

QPoint PointerCalibration::apply(const Coefficients& a, const QPoint& p)
{
    // Integer division truncates toward zero: a0=65536 and x=100 give 6553600/65536 = 100.
    return QPoint(int((a[0] * p.x() + a[1] * p.y() + a[2]) / a[6]), int((a[3] * p.x() + a[4] * p.y() + a[5]) / a[6]));
}

QString PointerCalibration::fileText(const Coefficients& a, const QSize& deviceSize)
{
    QStringList fields;
    for (qint64 value : a)
        fields << QString::number(value);
    // The identity on an 800×480 display writes "65536 0 0 0 65536 0 65536 800 480 0".
    fields << QString::number(deviceSize.width()) << QString::number(deviceSize.height()) << QStringLiteral("0");
    return fields.join(QLatin1Char(' ')) + QLatin1Char('\n');
}

bool PointerCalibration::save(const Coefficients& coefficients) const
{
    const QString path = DevicePaths::pointerCalibration();
    // The folder is made first, so the save does not fail on a fresh device root.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Written aside and renamed, so a reader never sees half a calibration.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning() << "Pointer calibration: cannot write" << path << file.errorString();
        return false;
    }
    file.write(fileText(coefficients, deviceSize()).toLatin1());
    // commit puts the finished file in place of the old one; on failure the old calibration stays.
    if (!file.commit()) {
        qWarning() << "Pointer calibration: cannot write" << path << file.errorString();
        return false;
    }
    ::sync();
    return true;
}
