// The program's entry point: the application object, the main window on the real platform pieces
// (the X11 presenter and retrace device, Qt's display facts, the process control), the message
// loop, and the last-resort display of an exception that escapes the loop.
#include "app/Application.h"
#include "app/QtDisplayFacts.h"
#include "app/QtMessageBoxes.h"
#include "app/TMainForm.h"

#include "platform/clock/MonotonicCounter.h"
#include "platform/clock/ThreadTimerService.h"
#include "platform/present/MemoryPresenter.h"
#include "platform/present/X11Presenter.h"
#include "platform/process/PosixProcessControl.h"
#include "platform/retrace/NoRetraceDevice.h"
#include "platform/retrace/X11RetraceDevice.h"

#include <QGuiApplication>
#include <QScreen>
#include <clocale>
#include <cstdio>
#include <exception>

// The X11 presenter, kept so the retrace device made next can tell it which blank each wait
// returned at. Both live as long as the main window.
static present::X11Presenter* g_x11Presenter = nullptr;

static std::unique_ptr<present::Presenter> MakePresenter(uintptr_t window, int originX, int originY)
{
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        if (auto presenter = present::X11Presenter::create(uint32_t(window), originX, originY)) {
            g_x11Presenter = presenter.get();
            return presenter;
        }
        std::fprintf(stderr, "korale: cannot draw into the window through X11; planes are not shown\n");
    }
    // Without an X server (the offscreen platform) planes go to memory only.
    return std::make_unique<present::MemoryPresenter>();
}

// The retrace device of the drawing area's window: on X11 the one that waits for its monitor's
// vertical blank; elsewhere none opens.
static std::unique_ptr<retrace::RetraceDevice> MakeRetraceDevice(uintptr_t window)
{
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        auto device = std::make_unique<retrace::X11RetraceDevice>(uint32_t(window));
        if (g_x11Presenter)
            g_x11Presenter->setBlankSource(device.get());
        return device;
    }
    return std::make_unique<retrace::NoRetraceDevice>();
}

int main(int argc, char** argv)
{
    Application app(argc, argv);
    Application::setApplicationName(QStringLiteral("Vantor"));
    Application::setApplicationDisplayName(QStringLiteral("Vantor"));
    // Qt takes the user's locale for everything; the pictures' own status texts keep printf's
    // plain conventions (a full stop), while the status line asks QLocale for the separator.
    std::setlocale(LC_NUMERIC, "C");
    try {
        QtDisplayFacts display(QGuiApplication::primaryScreen());
        QtMessageBoxes messageBoxes;
        // One timer service for the clock and the priorities: the real-time class reaches the
        // clock's thread through it.
        clocks::ThreadTimerService& timers = clocks::ThreadTimerService::instance();
        process::PosixProcessControl process(timers);

        MainFormPlatform platform;
        platform.makePresenter = MakePresenter;
        platform.display = &display;
        platform.makeRetraceDevice = MakeRetraceDevice;
        platform.process = &process;
        platform.messageBoxes = &messageBoxes;
        platform.timerService = &timers;
        platform.counter = &clocks::MonotonicCounter::instance();

        TMainForm mainForm(std::move(platform));
        // Centred on the screen, at its fixed size.
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect area = screen->availableGeometry();
            mainForm.move(area.center() - QPoint(mainForm.width() / 2, mainForm.height() / 2));
        }
        mainForm.show();
        app.exec();
    } catch (std::exception const& error) {
        Application::ShowException(error.what());
    } catch (...) {
        Application::ShowException("");
    }
    return 0;
}
