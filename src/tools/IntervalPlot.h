// IntervalPlot: draws the intervals between planes that reached the screen, as the display check
// keeps them: on the left the latest ones in order (a live plot, with a line at the measured blank
// period), on the right their histogram. It only draws what it is given; the check keeps the data.
#pragma once

#include <QWidget>
#include <deque>

class IntervalPlot final : public QWidget {
    Q_OBJECT
public:
    explicit IntervalPlot(QWidget* owner = nullptr);

    // The intervals in milliseconds, oldest first, and the blank period (0: none measured yet).
    void Show(std::deque<double> const& intervalsMs, double periodMs);

    // The histogram's bins: counts of intervals in [k, k + 1) x binMs, the last one open-ended.
    static constexpr int kBins = 30;
    std::deque<int> Histogram(double& binMs) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::deque<double> m_intervalsMs;
    double m_periodMs { 0 };
};
