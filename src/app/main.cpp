// The program's entry point: the application object, the main window on the real platform pieces
// (the X11 presenter, Qt's display facts, the process control, the retrace device), the message
// loop, and the last-resort display of an exception that escapes the loop.
#include "app/Application.h"
#include "app/QtDisplayFacts.h"
#include "app/QtMessageBoxes.h"
#include "app/TMainForm.h"

#include "platform/present/MemoryPresenter.h"
#include "platform/present/X11Presenter.h"
#include "platform/process/PosixProcessControl.h"
#include "platform/retrace/NoRetraceDevice.h"
#include "timing/CNbcTimer.h"

#include <QGuiApplication>
#include <QScreen>
#include <clocale>
#include <cstdio>
#include <exception>

static std::unique_ptr<present::Presenter> MakePresenter(uintptr_t window, int originX, int originY)
{
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        if (auto presenter = present::X11Presenter::create(uint32_t(window), originX, originY))
            return presenter;
        std::fprintf(stderr, "korale: cannot draw into the window through X11; planes are not shown\n");
    }
    // Without an X server (the offscreen platform) planes go to memory only.
    return std::make_unique<present::MemoryPresenter>();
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
        process::PosixProcessControl process;
        retrace::NoRetraceDevice retraceDevice;

        MainFormPlatform platform;
        platform.makePresenter = MakePresenter;
        platform.display = &display;
        platform.retraceDevice = &retraceDevice;
        platform.process = &process;
        platform.messageBoxes = &messageBoxes;

        TMainForm mainForm(std::move(platform));
        // Centred on the screen, at its fixed size.
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect area = screen->availableGeometry();
            mainForm.move(area.center() - QPoint(mainForm.width() / 2, mainForm.height() / 2));
        }
        mainForm.show();
        app.exec();
        // The clock's own account of its last run, for the delivery benchmark and for anyone who
        // wonders why planes went missing: deadlines it could not keep are skipped, not made up.
        if (CNbcTimer const& clock = *mainForm.Clock; clock.TickCount() > 0)
            std::fprintf(stderr, "korale: clock at %g Hz: %llu ticks, %llu deadlines skipped\n", clock.Frequency,
                (unsigned long long)clock.TickCount(), (unsigned long long)clock.SkippedTicks());
    } catch (std::exception const& error) {
        Application::ShowException(error.what());
    } catch (...) {
        Application::ShowException("");
    }
    return 0;
}
