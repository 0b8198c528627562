// IntervalPlot: see IntervalPlot.h. The scale runs from 0 to three blank periods (or three times the
// longest interval's median stand-in, the mean, before a period is known), so one missed blank shows
// as a step to twice the period and a plane too many as a drop towards 0.
#include "tools/IntervalPlot.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <numeric>

// The plot is a child of `owner` and never grows smaller than 420 by 140 pixels, which leaves room
// for both panels and the caption.
IntervalPlot::IntervalPlot(QWidget* owner)
    : QWidget(owner)
{
    setObjectName(QStringLiteral("IntervalPlot"));
    setMinimumSize(420, 140);
}

void IntervalPlot::Show(std::deque<double> const& intervalsMs, double periodMs)
{
    // Only a copy is kept and a repaint is queued, so the drawing reflects the last call before
    // the next paint event.
    m_intervalsMs = intervalsMs;
    m_periodMs = periodMs;
    update();
}

namespace {

// With no period and no intervals the scale is a fixed 50 ms; a 60 Hz period of 16.67 ms gives a
// scale of 50 ms too.
double scaleTopMs(std::deque<double> const& intervals, double periodMs)
{
    if (periodMs > 0)
        return 3 * periodMs;
    if (intervals.empty())
        return 50;
    return 3 * std::accumulate(intervals.begin(), intervals.end(), 0.0) / double(intervals.size());
}

}

std::deque<int> IntervalPlot::Histogram(double& binMs) const
{
    // Bins share the plot's scale: 50 ms over 30 bins is about 1.67 ms each, so a 33.3 ms interval
    // (a missed blank) lands in bin 19; anything past the top falls into the last bin.
    binMs = scaleTopMs(m_intervalsMs, m_periodMs) / kBins;
    std::deque<int> bins(kBins, 0);
    for (double interval : m_intervalsMs)
        ++bins[size_t(std::clamp(int(interval / binMs), 0, kBins - 1))];
    return bins;
}

void IntervalPlot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    // A 4 px margin all round, and 16 px at the bottom for the caption drawn below.
    QRectF const all = QRectF(rect()).adjusted(4, 4, -4, -16);
    // The plot takes the left two thirds and the histogram the rest, 12 px to its right.
    QRectF const plot(all.left(), all.top(), all.width() * 2 / 3 - 6, all.height());
    QRectF const histogram(plot.right() + 12, all.top(), all.right() - plot.right() - 12, all.height());
    double const topMs = scaleTopMs(m_intervalsMs, m_periodMs);
    // Values beyond the scale are pinned to the plot's top or bottom edge.
    auto yOf = [&](double ms) { return plot.bottom() - std::clamp(ms / topMs, 0.0, 1.0) * plot.height(); };

    painter.setPen(palette().mid().color());
    painter.drawRect(plot);
    painter.drawRect(histogram);
    painter.setPen(palette().text().color());
    painter.drawText(
        QPointF(plot.left(), rect().bottom() - 2), QStringLiteral("Intervals between planes, 0 to %1 ms").arg(topMs, 0, 'f', 1));
    if (m_periodMs > 0) {
        painter.setPen(QPen(Qt::darkGreen, 1, Qt::DashLine));
        painter.drawLine(QPointF(plot.left(), yOf(m_periodMs)), QPointF(plot.right(), yOf(m_periodMs)));
    }
    if (m_intervalsMs.size() >= 2) {
        QPainterPath path;
        // The oldest interval sits at the left edge and the newest at the right; two points at
        // least keep the step finite.
        double const step = plot.width() / double(m_intervalsMs.size() - 1);
        for (size_t i = 0; i < m_intervalsMs.size(); ++i) {
            QPointF const at(plot.left() + step * double(i), yOf(m_intervalsMs[i]));
            if (i == 0)
                path.moveTo(at);
            else
                path.lineTo(at);
        }
        painter.setPen(QPen(palette().highlight().color(), 1));
        painter.drawPath(path);
    }

    double binMs = 0;
    std::deque<int> const bins = Histogram(binMs);
    // The fullest bin spans the whole width; the floor of 1 keeps an empty histogram from dividing
    // by zero.
    int const most = std::max(1, *std::max_element(bins.begin(), bins.end()));
    double const rowHeight = histogram.height() / kBins;
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().highlight());
    for (int k = 0; k < kBins; ++k) {
        double const width = histogram.width() * bins[size_t(k)] / most;
        // Bin 0 at the bottom, level with the plot's scale.
        painter.drawRect(QRectF(histogram.left(), histogram.bottom() - rowHeight * (k + 1), width, rowHeight));
    }
}
