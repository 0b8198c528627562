// Profiler: see Profiler.h.
#include "tools/Profiler.h"

#include "platform/clock/TickCount.h"
#include "render/CDlpCanvas.h"
#include "tools/ProfileReport.h"
#include "tools/TfrmProfile.h"

#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabBar>
#include <QWidget>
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
    m_window.runAction(QStringLiteral("Stop"));
    int const remembered = tabs.currentIndex();
    m_window.statusBar->showMessage(QStringLiteral("Please, wait while profiling..."));

    int32_t rates[kTestCount] {};
    for (int picture = 0; picture < kTestCount; ++picture) {
        {
            // The strip shows the picture being measured; the tab's change handling must not run.
            QSignalBlocker quiet(&tabs);
            tabs.setCurrentIndex(picture);
        }
        tabs.repaint();
        m_window.statusBar->repaint();
        rates[picture] = Measure(picture);
    }

    {
        QSignalBlocker quiet(&tabs);
        tabs.setCurrentIndex(remembered);
    }
    m_window.tabsChange(remembered);
    m_window.runAction(QStringLiteral("Start"));

    TfrmProfile report(m_window.window);
    for (int picture = 0; picture < kTestCount; ++picture) {
        std::string line
            = profile_report::RateLine(tabs.tabText(picture).toStdString(), rates[picture], picture == WheelTestNo ? "fps" : "pps");
        report.Memo->appendPlainText(QString::fromStdString(line));
    }
    report.Memo->appendPlainText(QString());
    report.Memo->appendPlainText(DisplayMode());
    report.FitLines(kTestCount + 2);
    report.Memo->moveCursor(QTextCursor::Start);
    if (QScreen* screen = m_window.window ? m_window.window->screen() : nullptr)
        report.move(screen->availableGeometry().center() - report.rect().center());
    report.exec();
}

// Steps of one picture, from a full redraw, until the tick count says the duration has passed.
// At least one step runs; the interval is the true elapsed time, which the last step may carry
// past the duration. Tick counts are compared by unsigned subtraction, which survives their wrap.
int32_t Profiler::Measure(int picture)
{
    CDlpCanvas& canvas = *m_window.canvas;
    canvas.CurrentTest = picture;
    canvas.FrameReady = false;
    canvas.ClearFrame();
    uint32_t steps = 0;
    uint32_t const start = TickCount();
    uint32_t elapsed = 0;
    do {
        canvas.Run(TestAction::Step);
        ++steps;
        elapsed = TickCount() - start;
    } while (elapsed < DurationMs);
    return profile_report::Rate(steps, elapsed);
}

// The mode of the screen that holds the window, in device pixels, at the rate the VSync command
// uses.
QString Profiler::DisplayMode() const
{
    QScreen* screen = m_window.window ? m_window.window->screen() : nullptr;
    int width = 0;
    int height = 0;
    int depth = 0;
    if (screen) {
        QSize size = screen->geometry().size();
        qreal ratio = screen->devicePixelRatio();
        width = int(std::lround(size.width() * ratio));
        height = int(std::lround(size.height() * ratio));
        depth = screen->depth();
    }
    return QString::fromStdString(profile_report::DisplayModeLine(width, height, depth, m_window.refreshHz));
}

}
