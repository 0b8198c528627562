// MainFormHarness: see MainFormHarness.h.
#include "MainFormHarness.h"

MainFormHarness::MainFormHarness(int refreshHz, Idle idle)
    : display(refreshHz)
{
    MainFormPlatform platform;
    platform.makePresenter = [this](uintptr_t, int, int, double) {
        auto memory = std::make_unique<present::MemoryPresenter>();
        presenter = memory.get();
        return memory;
    };
    platform.display = &display;
    platform.retraceDevice = &retraceDevice;
    platform.process = &process;
    platform.messageBoxes = &boxes;
    platform.timerService = &timers;
    platform.counter = &counter;
    form = std::make_unique<TMainForm>(std::move(platform));
    if (idle == Idle::Run)
        form->FirstIdle();
}

MainFormHarness::~MainFormHarness() { form.reset(); }
