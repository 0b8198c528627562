// Profiler: the Profile command. The projector's loop stops the clock and runs every picture's
// Steps as fast as the machine allows for a fixed time each, on the window thread; this reports the six rates with the
// display mode in a modal TfrmProfile. The wheel's rate counts whole frames, the others' colour
// planes. Afterwards the remembered tab is selected again, its change handling runs and the clock
// is started, whether or not it ran before.
//
// The run processes no input: nothing else may draw or change the canvas while it measures. The
// tab strip and the status bar are repainted as each picture starts, so the user sees the run move
// through the tabs instead of a frozen window.
//
// The profiler knows the window only through ProfilerWindow, the few pieces it works on.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace projector {
class Projector;
}
class QStatusBar;
class QTabBar;
class QWidget;

namespace tools {

struct ProfilerWindow {
    QWidget* window { nullptr }; // owns the report; its screen gives the display mode
    QTabBar* tabs { nullptr };
    QStatusBar* statusBar { nullptr };
    projector::Projector* projector { nullptr };
    std::function<void(int)> tabsChange;
};

class Profiler {
public:
    static constexpr uint32_t kDurationMs = 5000;

    explicit Profiler(ProfilerWindow window);

    void Run();

    // How long each picture is measured for, at least.
    uint32_t DurationMs { kDurationMs };
    // The millisecond tick count the measurements are taken against; the platform's by default.
    std::function<uint32_t()> TickCount;

private:
    QString DisplayMode() const;

    ProfilerWindow m_window;
};

}
