// RealClockHarness: a TMainForm whose clock runs on the real timer thread, with the memory
// presenter, fixed display facts, a fake process and retrace device and recorded message boxes.
// Where MainFormHarness fires ticks by hand to check what one tick does, this one lets ticks race
// the window thread as they do in the program, for the command fuzzer and the fault tests.
#pragma once

#include "app/TMainForm.h"

#include "fakes/FakeProcessControl.h"
#include "fakes/FakeRetraceDevice.h"
#include "fakes/MemoryPresenter.h"
#include "fakes/RecordingMessageBoxes.h"
#include "platform/display/DisplayFacts.h"

#include <QStatusBar>
#include <memory>

struct RealClockHarness {
    // Whether the presenter is made at all: Missing stands for a window system the program cannot
    // draw into, where the form draws nowhere.
    enum class Presenter { Memory, Missing };
    // Whether the retrace registration tool is found at start-up (in the current folder), which
    // shows the "Vertical Retrace" commands and makes the silent attempt to open the device.
    enum class RetraceTool { Absent, Present };
    explicit RealClockHarness(int refreshHz = 60, Presenter presenter = Presenter::Memory, RetraceTool tool = RetraceTool::Absent);
    ~RealClockHarness();
    RealClockHarness(RealClockHarness const&) = delete;
    RealClockHarness& operator=(RealClockHarness const&) = delete;

    bool running() const;
    QString status() const { return form->StatusBar->currentMessage(); }

    display::FixedDisplayFacts display;
    process::FakeProcessControl process;
    retrace::FakeRetraceDevice retraceDevice;
    message::RecordingMessageBoxes boxes;
    present::MemoryPresenter* presenter { nullptr }; // owned by the form
    std::unique_ptr<TMainForm> form;
};
