// The program's entry point: the choice of the X11 platform, the application object, the main window
// on the real platform pieces (the X11 presenter, Qt's display facts, the process control, the
// retrace device), the message loop, and the last-resort display of an exception that escapes the
// loop.
#include "app/Application.h"
#include "app/ExitReport.h"
#include "app/QtDisplayFacts.h"
#include "app/QtMessageBoxes.h"
#include "app/QuitOnSignal.h"
#include "app/TMainForm.h"

#include "platform/present/NullPresenter.h"
#include "platform/present/X11Presenter.h"
#include "platform/process/PosixProcessControl.h"
#include "platform/retrace/NoRetraceDevice.h"
#include "tools/DesktopIdentity.h"

#include <QGuiApplication>
#include <QScreen>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

// The planes go from the clock thread straight into an X window, so the program needs Qt on X11.
// On a Wayland desktop Qt would otherwise pick its Wayland plugin, and the drawing area would stay
// black; asking for xcb there runs the program through the desktop's X server. A platform the user
// chose is kept, and so is Qt's own choice where there is no X display to ask for.
// It runs first thing in main(), while the process has no other thread, so the environment calls
// below cannot race anything.
void PreferX11()
{
    char const* chosen = std::getenv("QT_QPA_PLATFORM"); // NOLINT(concurrency-mt-unsafe)
    char const* display = std::getenv("DISPLAY"); // NOLINT(concurrency-mt-unsafe)
    if ((!chosen || !*chosen) && display && *display)
        setenv("QT_QPA_PLATFORM", "xcb", 1); // NOLINT(concurrency-mt-unsafe)
}

// Platforms with no screen a person looks at: a message box there would wait for nobody.
bool IsHeadless(QString const& platform) { return platform == QStringLiteral("offscreen") || platform == QStringLiteral("minimal"); }

std::unique_ptr<present::Presenter> MakePresenter(uintptr_t window, int originX, int originY, double scale)
{
    QString const platform = QGuiApplication::platformName();
    std::string reason = "the window system is " + platform.toStdString() + ", not X11";
    if (platform == QStringLiteral("xcb")) {
        if (auto presenter = present::X11Presenter::create(
                uint32_t(window), originX, originY, {}, present::X11Presenter::Transport::SharedMemoryIfAvailable, scale, &reason))
            return presenter;
    }
    std::string const text = "Cannot draw into the window through X11 (" + reason + "); the pictures are not shown.";
    std::fprintf(stderr, "korale: %s\n", text.c_str());
    if (!IsHeadless(platform))
        QtMessageBoxes().show(text, "Brevan Vantor", message::Icon::None);
    return std::make_unique<present::NullPresenter>();
}

}

int main(int argc, char** argv)
{
    PreferX11();
    Application app(argc, argv);
    Application::setApplicationName(QStringLiteral("Vantor"));
    Application::setApplicationDisplayName(QStringLiteral("Vantor"));
    desktop_identity::Apply(app);
    // Qt takes the user's locale for everything; the pictures' own status texts keep printf's
    // plain conventions (a full stop), while the status line asks QLocale for the separator.
    // No clock thread exists yet, and none of Qt's threads formats numbers with the C library.
    std::setlocale(LC_NUMERIC, "C"); // NOLINT(concurrency-mt-unsafe)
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
        QuitOnSignal quitOnSignal;
        ExitReport exitReport(*mainForm.Clock);
        app.exec();
    } catch (std::exception const& error) {
        Application::ShowException(error.what());
    } catch (...) {
        Application::ShowException("");
    }
    return 0;
}
