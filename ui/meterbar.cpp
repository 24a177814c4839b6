#include "meterbar.h"

#include "meterscale.h"

#include <QPainter>

namespace {
// The fill strips are two rows high and start right above the bottom; the
// top rests on the highest strip of a full bar.
constexpr int kStripRows = 2;
constexpr int kTopRows = 4;

QPixmap barImage(const QString& name, const char* part)
{
    return QPixmap(QStringLiteral(":/:/images/images/") + name + QLatin1String(part));
}
} // namespace

MeterBar::MeterBar(const QString& name, const QPoint& bottom)
    : m_bottom(bottom)
    , m_bottomImage(barImage(name, "_bar_bottom.png"))
    , m_fillImage(barImage(name, "_bar_fill.png"))
    , m_topImage(barImage(name, "_bar_top.png"))
{ }

void MeterBar::draw(QPainter& painter, int height) const
{
    const int x = m_bottom.x();
    const int fillBaseline = m_bottom.y() - kStripRows;
    painter.drawPixmap(m_bottom, m_bottomImage);
    for (int i = 0; i < height; i += kStripRows)
        painter.drawPixmap(x, fillBaseline - i, m_fillImage);
    if (height >= MeterScale::kFullBar)
        painter.drawPixmap(x, fillBaseline - (MeterScale::kFullBar - kStripRows) - kTopRows, m_topImage);
}
