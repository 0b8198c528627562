// MainFormPlatform: the platform pieces the main window works through, handed to it at
// construction so the same window runs on the real X11 display and, in tests, on the memory
// presenter with fixed display facts, a hand-driven clock and recorded message boxes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace present {
class Presenter;
}
namespace display {
class DisplayFacts;
class BlankWatch;
class ServerProbe;
}
namespace retrace {
class RetraceDevice;
}
namespace process {
class ProcessControl;
}
namespace message {
class MessageBoxes;
}
class QWidget;
namespace clocks {
class TimerService;
class PerformanceCounter;
}

struct MainFormPlatform {
    // Makes the presenter for the drawing area's native window, which sits at (originX, originY)
    // inside the drawing panel and has `scale` device pixels per logical pixel. Returning null leaves
    // the program drawing nowhere.
    std::function<std::unique_ptr<present::Presenter>(uintptr_t window, int originX, int originY, double scale)> makePresenter;
    display::DisplayFacts* display { nullptr };
    // Makes the retrace device for the drawing area's native window; when unset, or when it
    // returns null, `retraceDevice` is used.
    std::function<std::unique_ptr<retrace::RetraceDevice>(uintptr_t window)> makeRetraceDevice;
    retrace::RetraceDevice* retraceDevice { nullptr };
    process::ProcessControl* process { nullptr };
    // Message boxes without an owner, centred on the screen: the back buffer's error, which the
    // canvas shows, has none.
    message::MessageBoxes* messageBoxes { nullptr };
    // Makes the message boxes of the window's own messages (the retrace probe's, the capture's and
    // the pursuit view's), owned by `owner` so that they stand over it. When unset, `messageBoxes`
    // shows those too.
    std::function<std::unique_ptr<message::MessageBoxes>(QWidget* owner)> makeMessageBoxes;
    // The display check's pieces for the drawing area's native window, made when the check first
    // opens: the watch on its blanks and the probe of the server that shows it. When unset, or when
    // they return null, the check watches no blanks and knows nothing of the server.
    std::function<std::unique_ptr<display::BlankWatch>(uintptr_t window)> makeBlankWatch;
    std::function<std::unique_ptr<display::ServerProbe>(uintptr_t window)> makeServerProbe;
    clocks::TimerService* timerService { nullptr }; // null: the real timer threads
    clocks::PerformanceCounter* counter { nullptr }; // null: the monotonic clock
};
