/*
 * A plain Qwt curve that only carries the title given.
 */
#include "cpucurve.h"

CpuCurve::CpuCurve(const QString& title)
    : QwtPlotCurve(title)
{ }
