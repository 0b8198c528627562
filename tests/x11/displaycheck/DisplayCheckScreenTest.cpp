// The Display Check of the real main window on Xvfb, with the clock running and planes going to the
// screen: the command watches the drawing area's blanks on its own connection and, after 5 s, shows
// the fake blank's rate (VANTOR_FAKE_FPS, from -fakescreenfps) within 0.1 %, while the rate the
// clock's VSync takes from the screen stays 60 Hz: the mismatch the check is there to catch. Run at
// 60 and at 144 Hz (see the CMakeLists).
#include "app/QtDisplayFacts.h"
#include "app/TMainForm.h"
#include "fakes/FakeProcessControl.h"
#include "fakes/RecordingMessageBoxes.h"
#include "platform/clock/MonotonicCounter.h"
#include "platform/clock/ThreadTimerService.h"
#include "platform/retrace/NoRetraceDevice.h"
#include "platform/x11/X11BlankWatch.h"
#include "platform/x11/X11Presenter.h"
#include "platform/x11/X11ServerProbe.h"
#include "tools/DisplayCheckWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QtTest>

#include <cstdio>
#include <cstdlib>

class DisplayCheckScreenTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheFakeBlanksRateAfterFiveSeconds();
};

void DisplayCheckScreenTest::showsTheFakeBlanksRateAfterFiveSeconds()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    char const* fps = std::getenv("VANTOR_FAKE_FPS");
    QVERIFY2(fps, "VANTOR_FAKE_FPS names the rate Xvfb was started with");
    double const fakeHz = std::atof(fps);

    QtDisplayFacts displayFacts(QGuiApplication::primaryScreen());
    process::FakeProcessControl process;
    retrace::NoRetraceDevice noDevice;
    message::RecordingMessageBoxes boxes;
    MainFormPlatform platform;
    platform.makePresenter = [](uintptr_t window, int x, int y, double scale) -> std::unique_ptr<present::Presenter> {
        return present::X11Presenter::create(
            uint32_t(window), x, y, {}, present::X11Presenter::Transport::SharedMemoryIfAvailable, scale, nullptr);
    };
    platform.display = &displayFacts;
    platform.retraceDevice = &noDevice;
    platform.process = &process;
    platform.messageBoxes = &boxes;
    platform.timerService = &clocks::ThreadTimerService::instance();
    platform.counter = &clocks::MonotonicCounter::instance();
    platform.makeBlankWatch = [](uintptr_t window) { return display::X11BlankWatch::Start(uint32_t(window)); };
    platform.makeServerProbe = [](uintptr_t window) { return std::make_unique<display::X11ServerProbe>(uint32_t(window)); };
    TMainForm form(std::move(platform));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.FirstIdle(); // as the event loop's first idle moment does; nothing if it came already
    QVERIFY(form.Projector().Running());
    QCOMPARE(form.Projector().RefreshHz(), 60);

    form.RunAction(QStringLiteral("DisplayCheck"));
    QVERIFY(form.DisplayCheck);
    DisplayCheckWindow& check = *form.DisplayCheck;
    QTest::qWait(5000);
    check.Refresh();

    std::printf("fake blank at %s Hz: %s | %s | %s\n", fps, qPrintable(check.lblMeasured->text()), qPrintable(check.lblClock->text()),
        qPrintable(check.lblServer->text()));
    QCOMPARE(check.Check().Fit().Verdict(), timing::FitVerdict::Rate);
    double const measured = check.Check().Fit().Hz();
    QVERIFY2(std::abs(measured - fakeHz) <= fakeHz * 0.001, qPrintable(check.lblMeasured->text()));
    // The line shows the fitted figure (a rate a hair under the fake one, 59.99..., is as right as one over it).
    QVERIFY2(check.lblMeasured->text().startsWith(QStringLiteral("Measured: %1 Hz").arg(measured, 0, 'f', 4)),
        qPrintable(check.lblMeasured->text()));
    QCOMPARE(check.Check().Kind(), display::ServerKind::FakeBlank);
    QVERIFY(check.lblClock->text().startsWith(QStringLiteral("Clock's VSync rate: 60 Hz, measured ")));
    // The clock ran on through the check.
    QVERIFY(form.Projector().Running());
    QVERIFY(boxes.shown.empty());
}

QTEST_MAIN(DisplayCheckScreenTest)
#include "DisplayCheckScreenTest.moc"
