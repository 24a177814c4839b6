#pragma once

#include <qwt_plot_curve.h>

// One trace of the chart recorder. Its segments are drawn by the chart's
// scrolling image, not by the curve.
class CpuCurve : public QwtPlotCurve
{
public:
    explicit CpuCurve(const QString& title);
};
