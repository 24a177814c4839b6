/*
 * Tests the touch calibration: fitting tapped targets to a fixed-point affine map, the text file
 * that map is saved in, and the rotation between screen and device coordinates. Each test gets a
 * fresh temporary root through init, so DevicePaths names a calibration file inside it and every
 * test starts without one. recordFor builds tap records from a chosen raw-versus-screen map. The
 * static fit and apply are checked against known coefficients. A PointerCalibration object's save,
 * calibrate and stored are checked through the file bytes that calibrationFile reads back.
 */
#include "devicepaths.h"
#include "pointercalibration.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <functional>

using Coefficients = PointerCalibration::Coefficients;
// Needed so addColumn and QFETCH can carry Coefficients through the data tables.
Q_DECLARE_METATYPE(Coefficients)

class TestPointerCalibration : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void fitRecoversAffineMap_data();
    void fitRecoversAffineMap();
    void fitAveragesOutTapScatter();
    void collinearPointsGiveNoFit();
    void identityFileForPortraitScreen();
    void calibrateWritesFittedCoefficients();
    void failedCalibrationLeavesFileAlone();
    void storedCalibrationReadsBack();
    void unreadableFileMeansIdentity_data();
    void unreadableFileMeansIdentity();
    void unwritableFileIsReported();
    void deviceMappingRoundTrips_data();
    void deviceMappingRoundTrips();

private:
    static PointerCalibration::Record recordFor(const std::function<QPointF(QPoint)>& rawOf);
    static QByteArray calibrationFile();

    // Replaced in each init, so the previous directory and any file written in it go away when the
    // pointer is reset.
    std::unique_ptr<QTemporaryDir> m_root;
};

namespace {
// Four targets inset 24 pixels from the sides and 32 from the top and bottom of a 240 x 320
// screen, then its centre; recordFor and fitAveragesOutTapScatter pair them with raw points by
// index.
const QPoint kTargets[] = {{24, 32}, {24, 288}, {216, 288}, {216, 32}, {120, 160}};
} // namespace

void TestPointerCalibration::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    // From here DevicePaths::pointerCalibration() names a file under this directory,
    // etc/pointercal as identityFileForPortraitScreen checks.
    DevicePaths::setRoot(m_root->path());
}

// Screen targets and the raw positions a panel with the given (inverse) map reports.
PointerCalibration::Record TestPointerCalibration::recordFor(const std::function<QPointF(QPoint)>& rawOf)
{
    PointerCalibration::Record record;
    for (int i = 0; i < PointerCalibration::LocationCount; ++i) {
        record.screenPoints[i] = kTargets[i];
        // toPoint rounds to the nearest integer, so raw points are whole numbers, as a panel
        // reports them.
        record.devPoints[i] = rawOf(kTargets[i]).toPoint();
    }
    return record;
}

QByteArray TestPointerCalibration::calibrationFile()
{
    QFile file(DevicePaths::pointerCalibration());
    // A missing or unopenable file reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Raw = screen · scale + offset (per axis, possibly swapped): the fit must give the inverse.
void TestPointerCalibration::fitRecoversAffineMap_data()
{
    QTest::addColumn<double>("sx");
    QTest::addColumn<double>("sy");
    QTest::addColumn<double>("ox");
    QTest::addColumn<double>("oy");
    QTest::addColumn<bool>("swapAxes");
    QTest::addColumn<Coefficients>("expected");

    // The seventh coefficient is the divisor: screen x = (a0·rawx + a1·rawy + a2) / a6, and y
    // likewise from a3 to a5. For the scaled row, raw x = 4x + 100 inverts to x = (raw − 100)/4,
    // giving a0 = 65536/4 = 16384 and a2 = −100·65536/4 = −1638400; y with scale 8 and offset 200
    // gives 8192 and −1638400.
    QTest::newRow("identity") << 1.0 << 1.0 << 0.0 << 0.0 << false << PointerCalibration::identity();
    // Raw 4x the pixels plus an offset: x' = (x - 100) / 4.
    QTest::newRow("scaled, offset") << 4.0 << 8.0 << 100.0 << 200.0 << false
                                    << Coefficients {16384, 0, -1638400, 0, 8192, -1638400, 65536};
    // Panel mounted with its axes swapped and one reversed (x raw = 4000 - 8·y, y raw = 8·x).
    QTest::newRow("swapped axes") << -8.0 << 8.0 << 4000.0 << 0.0 << true
                                  << Coefficients {0, 8192, 0, -8192, 0, 32768000, 65536};
}

void TestPointerCalibration::fitRecoversAffineMap()
{
    QFETCH(double, sx);
    QFETCH(double, sy);
    QFETCH(double, ox);
    QFETCH(double, oy);
    QFETCH(bool, swapAxes);
    QFETCH(Coefficients, expected);

    const auto record = recordFor([&](QPoint s) {
        // With swapAxes, raw x comes from screen y. In the swapped row screen x = raw y / 8 gives
        // a1 = 8192, and screen y = (4000 − raw x)/8 gives a3 = −8192 and a5 = 4000·65536/8 =
        // 32768000.
        return swapAxes ? QPointF(s.y() * sx + ox, s.x() * sy + oy) : QPointF(s.x() * sx + ox, s.y() * sy + oy);
    });
    const std::optional<Coefficients> fitted = PointerCalibration::fit(record);
    QVERIFY(fitted.has_value());
    // A tolerance of 2 allows for rounding in the fixed-point fit; the exact check is the round
    // trip below, which must land every tap on its target pixel.
    for (int i = 0; i < 7; ++i)
        QVERIFY2(std::abs((*fitted)[i] - expected[i]) <= 2,
            qPrintable(QStringLiteral("a%1 = %2, expected %3").arg(i).arg((*fitted)[i]).arg(expected[i])));
    for (int i = 0; i < PointerCalibration::LocationCount; ++i)
        QCOMPARE(PointerCalibration::apply(*fitted, record.devPoints[i]), record.screenPoints[i]);
}

// Five taps that each miss by a little: least squares lands between them,
// where an exact three-point solution would follow one tap's error.
void TestPointerCalibration::fitAveragesOutTapScatter()
{
    // Opposite taps miss by 2 pixels in opposite directions and the centre tap hits, so the errors
    // cancel and the fit should send the centre within 1 pixel of (120, 160).
    const QPoint errors[] = {{2, 0}, {-2, 0}, {0, 2}, {0, -2}, {0, 0}};
    PointerCalibration::Record record;
    for (int i = 0; i < PointerCalibration::LocationCount; ++i) {
        record.screenPoints[i] = kTargets[i];
        record.devPoints[i] = kTargets[i] + errors[i];
    }
    const auto fitted = PointerCalibration::fit(record);
    QVERIFY(fitted.has_value());
    const QPoint centre = PointerCalibration::apply(*fitted, QPoint(120, 160));
    QVERIFY(std::abs(centre.x() - 120) <= 1 && std::abs(centre.y() - 160) <= 1);
}

// Raw points whose x equals y lie on one line, and five identical points span nothing; for either,
// fit must return an empty optional rather than coefficients.
void TestPointerCalibration::collinearPointsGiveNoFit()
{
    // A finger dragged along the diagonal, or five taps on one spot.
    QVERIFY(!PointerCalibration::fit(recordFor([](QPoint s) { return QPointF(s.x(), s.x()); })));
    QVERIFY(!PointerCalibration::fit(recordFor([](QPoint) { return QPointF(500, 500); })));
}

void TestPointerCalibration::identityFileForPortraitScreen()
{
    const PointerCalibration calibration(QSize(240, 320));
    QVERIFY(calibration.save(PointerCalibration::identity()));
    // Ten fields: seven coefficients, the screen width and height, then a 0. Identity is 65536 on
    // the diagonal and as the divisor.
    QCOMPARE(calibrationFile(), QByteArray("65536 0 0 0 65536 0 65536 240 320 0\n"));
    QCOMPARE(DevicePaths::pointerCalibration(), m_root->filePath("etc/pointercal"));
}

void TestPointerCalibration::calibrateWritesFittedCoefficients()
{
    const PointerCalibration calibration(QSize(240, 320));
    const std::optional<Coefficients> kept
        = calibration.calibrate(recordFor([](QPoint s) { return QPointF(s.x() * 4 + 100, s.y() * 8 + 200); }));
    QVERIFY(kept);
    // calibrate saves what it returns, so reading the file back through stored gives the same
    // coefficients.
    QCOMPARE(calibration.stored(), *kept);
    const QList<QByteArray> fields = calibrationFile().trimmed().split(' ');
    QCOMPARE(fields.size(), 10);
    QCOMPARE(fields.mid(7), (QList<QByteArray> {"240", "320", "0"}));
    Coefficients written {};
    for (int i = 0; i < 7; ++i) {
        bool ok = false;
        written[i] = fields[i].toLongLong(&ok);
        QVERIFY(ok);
    }
    // Raw (580, 1480) is where recordFor placed the centre target: 4·120 + 100 and 8·160 + 200.
    // Then (16384·580 − 1638400)/65536 = 120 and (8192·1480 − 1638400)/65536 = 160.
    QCOMPARE(PointerCalibration::apply(written, QPoint(580, 1480)), QPoint(120, 160));
}

void TestPointerCalibration::failedCalibrationLeavesFileAlone()
{
    const PointerCalibration calibration(QSize(240, 320));
    QVERIFY(calibration.save(PointerCalibration::identity()));
    const QByteArray before = calibrationFile();
    // Every raw tap at (7, 7) spans no area, so calibrate warns and returns nothing; the file must
    // still hold the identity bytes written just before.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("do not span an area"));
    QVERIFY(!calibration.calibrate(recordFor([](QPoint) { return QPointF(7, 7); })));
    QCOMPARE(calibrationFile(), before);
}

void TestPointerCalibration::unwritableFileIsReported()
{
    // "etc" as a regular file: nothing can be created beneath it, even as root.
    QFile blocker(m_root->filePath("etc"));
    // An empty regular file named etc takes the place of the directory that the calibration file
    // would be created in.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot write"));
    QVERIFY(!PointerCalibration(QSize(240, 320)).save(PointerCalibration::identity()));
}

void TestPointerCalibration::storedCalibrationReadsBack()
{
    const PointerCalibration calibration(QSize(240, 320));
    const Coefficients skewed {70000, 10, -300, 5, 69000, -200, 65536};
    QVERIFY(calibration.save(skewed));
    QCOMPARE(calibration.stored(), skewed);
    // A raw point on the screen lands where the stored map puts it.
    QCOMPARE(calibration.mapRaw(skewed, QPoint(100, 200)), QPoint(106, 210));
}

void TestPointerCalibration::unreadableFileMeansIdentity_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("warns");

    // A null array writes no file at all and expects no warning. QByteArray("") is empty but not
    // null, so the next row writes an empty file and does expect the warning.
    QTest::newRow("no file") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray("") << true;
    QTest::newRow("six numbers") << QByteArray("65536 0 0 0 65536 0\n") << true;
    QTest::newRow("not a number") << QByteArray("65536 0 x 0 65536 0 65536 240 320 0\n") << true;
    // All ten fields parse, but the seventh, the divisor, is 0.
    QTest::newRow("divisor zero") << QByteArray("65536 0 0 0 65536 0 0 240 320 0\n") << true;
}

void TestPointerCalibration::unreadableFileMeansIdentity()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, warns);
    if (!content.isNull()) {
        // A fresh root has no etc directory, so it is made before the file is opened.
        QDir().mkpath(m_root->filePath("etc"));
        QFile file(DevicePaths::pointerCalibration());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    if (warns)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no calibration in"));
    // Every row falls back to the identity map, warned or not.
    QCOMPARE(PointerCalibration(QSize(240, 320)).stored(), PointerCalibration::identity());
}

void TestPointerCalibration::deviceMappingRoundTrips_data()
{
    QTest::addColumn<int>("quarterTurns");
    QTest::addColumn<QSize>("deviceSize");
    QTest::addColumn<QPoint>("screenTopLeftOnDevice");

    QTest::newRow("upright") << 0 << QSize(240, 320) << QPoint(0, 0);
    // Odd turns swap the device size to 320 x 240. One quarter turn puts screen (0, 0) at device
    // (319, 0), and a half turn sends it to the far corner (239, 319).
    QTest::newRow("quarter turn") << 1 << QSize(320, 240) << QPoint(319, 0);
    QTest::newRow("half turn") << 2 << QSize(240, 320) << QPoint(239, 319);
    QTest::newRow("three quarters") << 3 << QSize(320, 240) << QPoint(0, 239);
}

void TestPointerCalibration::deviceMappingRoundTrips()
{
    QFETCH(int, quarterTurns);
    QFETCH(QSize, deviceSize);
    QFETCH(QPoint, screenTopLeftOnDevice);

    const PointerCalibration calibration(QSize(240, 320), quarterTurns);
    QCOMPARE(calibration.deviceSize(), deviceSize);
    QCOMPARE(calibration.mapToDevice(QPoint(0, 0)), screenTopLeftOnDevice);
    for (const QPoint& p : {QPoint(0, 0), QPoint(239, 319), QPoint(24, 288), QPoint(120, 160)}) {
        const QPoint onDevice = calibration.mapToDevice(p);
        // Every mapped point, including the screen's far corner (239, 319), must stay inside the
        // device rectangle and map back exactly.
        QVERIFY(QRect(QPoint(0, 0), deviceSize).contains(onDevice));
        QCOMPARE(calibration.mapFromDevice(onDevice), p);
    }
}

QTEST_GUILESS_MAIN(TestPointerCalibration)
#include "tst_pointercalibration.moc"
