// MainFormHarness: a TMainForm on test doubles: a memory presenter, fixed display facts, a clock
// whose ticks the test fires by hand, a fake process and retrace device, recorded message boxes,
// and blanks and server facts for the display check that the test gives.
#pragma once

#include "app/PaintPanel.h"
#include "app/TMainForm.h"

#include "fakes/FakeBlankWatch.h"
#include "fakes/FakePerformanceCounter.h"
#include "fakes/FakeProcessControl.h"
#include "fakes/FakeRetraceDevice.h"
#include "fakes/FakeTimerService.h"
#include "fakes/MemoryPresenter.h"
#include "fakes/RecordingMessageBoxes.h"
#include "platform/display/DisplayFacts.h"
#include "platform/display/ServerProbe.h"
#include "render/CDlpCanvas.h"
#include "timing/CNbcTimer.h"
#include "timing/RetraceDriver.h"
#include <QTextBrowser>

#include <QStatusBar>
#include <memory>

struct MainFormHarness {
    enum class Idle { Run, Wait };
    // `process` and `device` stand in for the fakes below when given (the fakes stay unused).
    explicit MainFormHarness(
        int refreshHz = 60, Idle idle = Idle::Run, process::ProcessControl* process = nullptr, retrace::RetraceDevice* device = nullptr);
    ~MainFormHarness();

    bool running() const { return form->Projector().Clock().TimerId != 0; }
    QString status() const { return form->StatusBar->currentMessage(); }
    void tick(int count = 1) { timers.fire(count); }

    display::FixedDisplayFacts display;
    clocks::FakeTimerService timers;
    clocks::FakePerformanceCounter counter;
    process::FakeProcessControl process;
    retrace::FakeRetraceDevice retraceDevice;
    message::RecordingMessageBoxes boxes;
    // The display check's blanks and what its probe says of the server.
    display::BlankFeed blanks;
    display::ServerFacts serverFacts;
    present::MemoryPresenter* presenter { nullptr }; // owned by the form
    std::unique_ptr<TMainForm> form;
};
