// MainFormHarness: see MainFormHarness.h.
#include "MainFormHarness.h"

// Builds the form's platform from the harness's own fakes, swapping in the given process or
// retrace device when one is passed. With Idle::Run the first idle moment runs before the
// constructor returns, so the form starts sized and ticking.
MainFormHarness::MainFormHarness(int refreshHz, Idle idle, process::ProcessControl* processOverride, retrace::RetraceDevice* device)
    : display(refreshHz)
{
    MainFormPlatform platform;
    // The form calls this to make its presenter; the harness keeps only a raw pointer to the
    // memory presenter, which the form owns from then on.
    platform.makePresenter = [this](uintptr_t, int, int, double) {
        auto memory = std::make_unique<present::MemoryPresenter>();
        presenter = memory.get();
        return memory;
    };
    platform.display = &display;
    platform.retraceDevice = device ? device : &retraceDevice;
    platform.process = processOverride ? processOverride : &process;
    platform.messageBoxes = &boxes;
    platform.timerService = &timers;
    platform.counter = &counter;
    platform.makeBlankWatch = [this](uintptr_t) { return std::make_unique<display::FakeBlankWatch>(blanks); };
    platform.makeServerProbe = [this](uintptr_t) { return std::make_unique<display::FixedServerProbe>(serverFacts); };
    form = std::make_unique<TMainForm>(std::move(platform));
    if (idle == Idle::Run)
        form->FirstIdle();
}

// Releases the form while the fakes whose addresses it was given are still alive, so its teardown
// can still reach the timer service and the rest.
MainFormHarness::~MainFormHarness() { form.reset(); }
