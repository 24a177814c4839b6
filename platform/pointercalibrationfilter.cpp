#include "pointercalibrationfilter.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

namespace {
PointerCalibrationFilter* m_pPointerCalibrationFilter = nullptr;

// A platform pointer event moved to its calibrated position, all else kept:
// spontaneous, its buttons, time stamp and source. Qt gives the window and
// screen positions no setters; a derived copy may set them.
class CalibratedMouseEvent : public QMouseEvent
{
public:
    CalibratedMouseEvent(const QMouseEvent& raw, const QPointF& windowPoint, const QPointF& screenPoint)
        : QMouseEvent(raw)
    {
        l = windowPoint;
        w = windowPoint;
        s = screenPoint;
    }
};

bool isPointerEvent(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick
        || type == QEvent::MouseMove;
}
} // namespace

PointerCalibrationFilter* PointerCalibrationFilter::Get()
{
    if (!m_pPointerCalibrationFilter)
        m_pPointerCalibrationFilter = new PointerCalibrationFilter();
    return m_pPointerCalibrationFilter;
}

PointerCalibrationFilter::PointerCalibrationFilter()
    : m_calibration(QGuiApplication::primaryScreen()->geometry().size())
    , m_coefficients(m_calibration.stored())
{
    QGuiApplication::instance()->installEventFilter(this);
}

void PointerCalibrationFilter::setRawInput(bool raw)
{
    m_rawInput = raw;
}

bool PointerCalibrationFilter::calibrate(const PointerCalibration::Record& record)
{
    const std::optional<PointerCalibration::Coefficients> kept = m_calibration.calibrate(record);
    if (!kept)
        return false;
    m_coefficients = *kept;
    return true;
}

bool PointerCalibrationFilter::eventFilter(QObject* watched, QEvent* event)
{
    // Only the platform's event to a window is mapped, once: the copies Qt
    // then hands the widgets carry the mapped position already.
    if (!isPointerEvent(event->type()) || !event->spontaneous() || !watched->isWindowType() || m_rawInput
        || m_coefficients == PointerCalibration::identity())
        return false;
    auto* window = static_cast<QWindow*>(watched);
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint screenPoint = m_calibration.mapRaw(m_coefficients, mouse->screenPos().toPoint());
    *mouse = CalibratedMouseEvent(*mouse, window->mapFromGlobal(screenPoint), screenPoint);
    return false;
}
