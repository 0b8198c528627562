// Profiler: see Profiler.h.
#include "tools/Profiler.h"

#include "platform/clock/TickCount.h"
#include "projector/ProfileReport.h"
#include "projector/Projector.h"
#include "tools/TfrmProfile.h"

#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabBar>
#include <QWidget>
#include <array>
#include <cmath>

namespace tools {

Profiler::Profiler(ProfilerWindow window)
    : TickCount(clocks::TickCountMs)
    , m_window(std::move(window))
{
}

void Profiler::Run()
{
    QTabBar& tabs = *m_window.tabs;
    projector::Projector& projector = *m_window.projector;
    // The clock is stopped for the whole run and started again afterwards even if it was stopped
    // before.
    projector.Stop();
    int const remembered = tabs.currentIndex();
    m_window.statusBar->showMessage(QStringLiteral("Please, wait while profiling..."));

    // The callback is given each picture's index as it starts; the returned array holds one rate
    // per picture, in tab order.
    std::array<int32_t, kTestCount> const rates = projector.Profile(DurationMs, TickCount, [&](int32_t picture) {
        {
            // The strip shows the picture being measured; the tab's change handling must not run.
            QSignalBlocker quiet(&tabs);
            tabs.setCurrentIndex(picture);
        }
        // Repainted at once, since no events are processed until the run ends.
        tabs.repaint();
        m_window.statusBar->repaint();
    });

    {
        QSignalBlocker quiet(&tabs);
        tabs.setCurrentIndex(remembered);
    }
    // The handler runs once, for the remembered tab, after the switch made with signals blocked.
    m_window.tabsChange(remembered);
    projector.Start();

    TfrmProfile report(m_window.window);
    for (int picture = 0; picture < kTestCount; ++picture) {
        // The tab's text names the picture, so tab positions must match picture numbers.
        std::string line
            = profile_report::RateLine(tabs.tabText(picture).toStdString(), rates[size_t(picture)], picture == WheelTestNo ? "fps" : "pps");
        report.Memo->appendPlainText(QString::fromStdString(line));
    }
    report.Memo->appendPlainText(QString());
    report.Memo->appendPlainText(DisplayMode());
    // Sized for one line per picture, the blank line and the display mode line.
    report.FitLines(kTestCount + 2);
    // The report opens scrolled to its first line.
    report.Memo->moveCursor(QTextCursor::Start);
    // Centred on the window's screen; without a window or screen the dialog keeps Qt's own
    // placement.
    if (QScreen* screen = m_window.window ? m_window.window->screen() : nullptr)
        report.move(screen->availableGeometry().center() - report.rect().center());
    report.exec();
}

// The mode of the screen that holds the window, in device pixels, at the rate the VSync command
// uses.
QString Profiler::DisplayMode() const
{
    // With no window or screen, the mode is reported as 0 by 0 at depth 0.
    QScreen* screen = m_window.window ? m_window.window->screen() : nullptr;
    int width = 0;
    int height = 0;
    int depth = 0;
    if (screen) {
        QSize size = screen->geometry().size();
        qreal ratio = screen->devicePixelRatio();
        // Logical size times the pixel ratio, rounded: 1280 wide at 1.5 gives 1920.
        width = int(std::lround(size.width() * ratio));
        height = int(std::lround(size.height() * ratio));
        depth = screen->depth();
    }
    return QString::fromStdString(profile_report::DisplayModeLine(width, height, depth, m_window.projector->RefreshHz()));
}

}
