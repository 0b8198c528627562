// Faults the window meets from its platform, each with the outcome the program promises: a clock the
// platform will not start, a back buffer that cannot be made while the real clock is ticking, and a
// display that reports 0 Hz, a retrace registration tool that never ends. In every case the window
// stays usable, nothing is left suspended, and the status line shows no infinity or NaN. (The X
// server going away is tried on a real server, in the x11 tests; a retrace device whose waits fail
// or stall, in the core's; a capture folder that is missing, read-only or full, in the capture's.)
#include "MainFormHarness.h"
#include "RealClockHarness.h"

#include "render/CDlpCanvas.h"
#include "timing/CNbcTimer.h"

#include <QtTest>

#include <chrono>

class FaultsTest : public QObject {
    Q_OBJECT
private slots:
    void clockThatCannotStart();
    void surfaceThatCannotBeMadeWhileTicking();
    void displayReportingZeroHertz();
    void retraceToolThatHangs();
};

// The platform refuses the timer: the window stays stopped and quiet, shows the clock it asked for,
// steps by hand, and starts as soon as the platform accepts again.
void FaultsTest::clockThatCannotStart()
{
    MainFormHarness h(60, MainFormHarness::Idle::Wait);
    h.timers.setAnswer(clocks::FakeTimerService::Answer::Refuse);
    h.form->FirstIdle();
    QVERIFY(!h.running());
    QVERIFY(h.boxes.shown.empty());
    QVERIFY2(h.status().startsWith("Clock: 60.00 Hz"), qPrintable(h.status()));

    h.form->RunAction("ClkInc");
    QVERIFY(!h.running());
    QCOMPARE(h.form->Projector().Rate(), 61.0);
    QVERIFY2(h.status().startsWith("Clock: 61.00 Hz"), qPrintable(h.status()));
    int const presented = h.presenter->count();
    h.form->RunAction("Forward");
    QCOMPARE(h.presenter->count(), presented + 1);

    h.timers.setAnswer(clocks::FakeTimerService::Answer::Accept);
    h.form->RunAction("Start");
    QVERIFY(h.running());
    QCOMPARE(h.timers.setCalls.back().periodMs, 1000.0 / 61.0);
}

// With the real clock ticking, a rebuild that fails (a drawing area of no width) is reported once,
// the ticks go on without drawing or presenting anything, the clock is not left suspended, and
// the next good rebuild brings the planes back.
void FaultsTest::surfaceThatCannotBeMadeWhileTicking()
{
    RealClockHarness h;
    QVERIFY(h.running());
    QTRY_VERIFY(h.presenter->count() > 0);

    QSize const size = h.form->PaintBox->size();
    h.form->PaintBox->resize(24, size.height());
    h.form->FormResize();
    QCOMPARE(h.boxes.shown.size(), std::size_t(1));
    QCOMPARE(h.boxes.shown[0].text, std::string("Invalid argument"));
    QVERIFY(!h.form->Projector().Clock().Suspended);
    QVERIFY(h.running());
    uint64_t const ticksBefore = h.form->Projector().Clock().TickCount();
    int const presented = h.presenter->count();
    QTRY_VERIFY(h.form->Projector().Clock().TickCount() > ticksBefore + 3);
    QCOMPARE(h.presenter->count(), presented);

    h.form->PaintBox->resize(size);
    h.form->FormResize();
    QCOMPARE(h.boxes.shown.size(), std::size_t(1));
    QTRY_VERIFY(h.presenter->count() > presented);
    QCOMPARE(h.presenter->last().width, 732);
}

// A display that tells no rate: the clock stays stopped rather than dividing by 0, the line shows
// zeros, and the first clock command runs it.
void FaultsTest::displayReportingZeroHertz()
{
    RealClockHarness h(0);
    QVERIFY(!h.running());
    QVERIFY2(h.status().startsWith("Clock: 0.00 Hz | Pulse: 0.00 ms"), qPrintable(h.status()));
    QVERIFY(!h.status().contains("inf") && !h.status().contains("nan"));
    h.form->RunAction("ClkRst"); // the display's rate, 0 Hz: refused
    QVERIFY(!h.running());

    h.form->RunAction("ClkMin");
    QVERIFY(h.running());
    QCOMPARE(h.form->Projector().Rate(), 1.0);
    QVERIFY2(h.status().startsWith("Clock: 1.00 Hz | Pulse: 1000.00 ms"), qPrintable(h.status()));
}

// The registration tool never ends: the window waits for it 10 s and no longer, then carries on as
// if it had ended. Uninstall still closes the device; Install with no device appearing stays
// closed without a word; one that did appear is probed and used.
void FaultsTest::retraceToolThatHangs()
{
    RealClockHarness h(60, RealClockHarness::Presenter::Memory, RealClockHarness::RetraceTool::Present);
    QVERIFY(h.form->Projector().Canvas().RetraceHandle != -1); // the silent attempt found the device registered
    h.process.waitResult = process::WaitResult::TimedOut;

    h.form->RunAction("VRUninstall");
    QCOMPARE(h.process.waited.size(), std::size_t(1));
    QCOMPARE(h.process.waited.back().timeoutMs, 10000u);
    QCOMPARE(h.form->Projector().Retrace().DriverHandle(), -1);
    QCOMPARE(h.form->Projector().Canvas().RetraceHandle, -1);
    QCOMPARE(h.retraceDevice.openHandles(), 0);

    h.retraceDevice.setPresence(retrace::FakeRetraceDevice::Presence::Absent);
    h.form->RunAction("VRInstall");
    QCOMPARE(h.process.waited.size(), std::size_t(2));
    QCOMPARE(h.form->Projector().Retrace().DriverHandle(), -1);
    QVERIFY(h.boxes.shown.empty());
    QVERIFY(h.running());

    h.retraceDevice.setPresence(retrace::FakeRetraceDevice::Presence::Present);
    h.form->RunAction("VRInstall");
    QVERIFY(h.form->Projector().Retrace().DriverHandle() != -1);
    QCOMPARE(h.form->Projector().Canvas().RetraceHandle, h.form->Projector().Retrace().DriverHandle());
    int const waits = h.retraceDevice.waitCount();
    QTRY_VERIFY(h.retraceDevice.waitCount() > waits + 3);
    QVERIFY(h.running());
}

QTEST_MAIN(FaultsTest)
#include "FaultsTest.moc"
