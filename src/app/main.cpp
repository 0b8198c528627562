// The program's entry point: the choice of the X11 platform (PlatformChoice.h), the application
// object, the main window on the real platform pieces (the X11 presenter and retrace device, Qt's
// display facts, the process control), the message loop, and the last-resort display of an
// exception that escapes the loop.
#include "app/Application.h"
#include "app/ExitReport.h"
#include "app/QtDisplayFacts.h"
#include "app/QtMessageBoxes.h"
#include "app/QuitOnSignal.h"
#include "app/TMainForm.h"
#include "projector/PlatformChoice.h"

#include "platform/clock/MonotonicCounter.h"
#include "platform/clock/ThreadTimerService.h"
#include "platform/present/NullPresenter.h"
#include "platform/process/PosixProcessControl.h"
#include "platform/retrace/NoRetraceDevice.h"
#include "platform/x11/X11BlankWatch.h"
#include "platform/x11/X11Presenter.h"
#include "platform/x11/X11RetraceDevice.h"
#include "platform/x11/X11ServerProbe.h"
#include "timing/CNbcTimer.h"
#include "tools/DesktopIdentity.h"
#include "tools/TfrmCapture.h"

#include <QGuiApplication>
#include <QScreen>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

// The X11 presenter, kept so the retrace device made next can tell it which blank each wait
// returned at. Both live as long as the main window.
present::X11Presenter* g_x11Presenter = nullptr;

std::unique_ptr<present::Presenter> MakePresenter(uintptr_t window, int originX, int originY, double scale)
{
    QString const platform = QGuiApplication::platformName();
    std::string reason = "the window system is " + platform.toStdString() + ", not X11";
    if (platform == QStringLiteral("xcb")) {
        if (auto presenter = present::X11Presenter::create(
                uint32_t(window), originX, originY, {}, present::X11Presenter::Transport::SharedMemoryIfAvailable, scale, &reason)) {
            g_x11Presenter = presenter.get();
            return presenter;
        }
    }
    std::string const text = "Cannot draw into the window through X11 (" + reason + "); the pictures are not shown.";
    std::fprintf(stderr, "korale: %s\n", text.c_str());
    if (!IsHeadlessPlatform(platform.toStdString()))
        QtMessageBoxes().show(text, "Brevan Vantor", message::Icon::None);
    return std::make_unique<present::NullPresenter>();
}

// The retrace device of the drawing area's window: on X11 the one that waits for its monitor's
// vertical blank; elsewhere none opens.
std::unique_ptr<retrace::RetraceDevice> MakeRetraceDevice(uintptr_t window)
{
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        auto device = std::make_unique<retrace::X11RetraceDevice>(uint32_t(window));
        if (g_x11Presenter) {
            g_x11Presenter->setBlankSource(device.get());
            device->setPlaneRoom(g_x11Presenter);
        }
        return device;
    }
    return std::make_unique<retrace::NoRetraceDevice>();
}

// The display check's watch on the drawing area's blanks and its probe of the server: on X11 its
// own connections; elsewhere none, and the check says it has no blanks to watch.
std::unique_ptr<display::BlankWatch> MakeBlankWatch(uintptr_t window)
{
    if (QGuiApplication::platformName() == QStringLiteral("xcb"))
        return display::X11BlankWatch::Start(uint32_t(window));
    return nullptr;
}

std::unique_ptr<display::ServerProbe> MakeServerProbe(uintptr_t window)
{
    if (QGuiApplication::platformName() == QStringLiteral("xcb"))
        return std::make_unique<display::X11ServerProbe>(uint32_t(window));
    return nullptr;
}

}

int main(int argc, char** argv)
{
    // A write past the file-size limit fails with an error the capture reports ("Cannot create
    // file"), instead of the signal ending the program with the capture half written.
    std::signal(SIGXFSZ, SIG_IGN);
    // The environment is read and changed here, first thing, while the process has no other thread.
    if (auto platform = PlatformToRequest(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"))) // NOLINT(concurrency-mt-unsafe)
        setenv("QT_QPA_PLATFORM", platform->c_str(), 1); // NOLINT(concurrency-mt-unsafe)
    Application app(argc, argv);
    desktop_identity::Apply(app);
    // Qt takes the user's locale for everything; the pictures' own status texts keep printf's
    // plain conventions (a full stop), while the status line asks QLocale for the separator.
    // No clock thread exists yet, and none of Qt's threads formats numbers with the C library.
    std::setlocale(LC_NUMERIC, "C"); // NOLINT(concurrency-mt-unsafe)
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
        platform.makeMessageBoxes = [](QWidget* owner) { return std::make_unique<QtMessageBoxes>(owner); };
        platform.makeBlankWatch = MakeBlankWatch;
        platform.makeServerProbe = MakeServerProbe;
        platform.timerService = &timers;
        platform.counter = &clocks::MonotonicCounter::instance();

        TMainForm mainForm(std::move(platform));
        // The capture settings dialog, hidden until the Capture command shows it; the window owns it.
        new TfrmCapture(&mainForm);
        // Centred on the screen, at its fixed size.
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect area = screen->availableGeometry();
            mainForm.move(area.center() - QPoint(mainForm.width() / 2, mainForm.height() / 2));
        }
        mainForm.show();
        QuitOnSignal quitOnSignal;
        ExitReport exitReport(mainForm.Projector().Clock());
        app.exec();
        // The clock's own account of its last run, for the delivery benchmark and for anyone who
        // wonders why planes went missing: deadlines it could not keep are skipped, not made up.
        if (CNbcTimer const& clock = mainForm.Projector().Clock(); clock.TickCount() > 0)
            std::fprintf(stderr, "korale: clock at %g Hz: %llu ticks, %llu deadlines skipped\n", clock.Frequency,
                (unsigned long long)clock.TickCount(), (unsigned long long)clock.SkippedTicks());
    } catch (std::exception const& error) {
        Application::ShowException(error.what());
    } catch (...) {
        Application::ShowException("");
    }
    return 0;
}
