// RealClockHarness: see RealClockHarness.h.
#include "RealClockHarness.h"

#include "timing/CNbcTimer.h"
#include "timing/RetraceDriver.h"

RealClockHarness::RealClockHarness(int refreshHz, Presenter kind, RetraceTool tool)
    : display(refreshHz)
{
    // Listing the retrace tool among the fake process's files makes FirstIdle show the Vertical
    // Retrace commands and try the device silently.
    if (tool == RetraceTool::Present)
        process.existingFiles.insert(kRetraceToolName);
    MainFormPlatform platform;
    // With Presenter::Missing no maker is set and the form draws nowhere; with Memory the lambda
    // keeps a raw pointer to the presenter before the form takes ownership of it.
    if (kind == Presenter::Memory) {
        platform.makePresenter = [this](uintptr_t, int, int, double) {
            auto memory = std::make_unique<present::MemoryPresenter>();
            presenter = memory.get();
            return memory;
        };
    }
    platform.display = &display;
    platform.retraceDevice = &retraceDevice;
    platform.process = &process;
    platform.messageBoxes = &boxes;
    // No timer service and no counter: the clock takes the real ones.
    form = std::make_unique<TMainForm>(std::move(platform));
    form->FirstIdle();
}

// The form was handed pointers to the harness's other members, so it is destroyed explicitly
// before any of them.
RealClockHarness::~RealClockHarness() { form.reset(); }

// A nonzero TimerId counts as running.
bool RealClockHarness::running() const { return form->Projector().Clock().TimerId != 0; }
