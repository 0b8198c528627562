// ProjectorFixture: a projector on fakes (a clock whose ticks the test fires, a memory presenter, a
// process and retrace device that answer as told, recorded message boxes) with an observer that
// keeps what it was told and the status line at each telling.
#pragma once

#include "fakes/FakePerformanceCounter.h"
#include "fakes/FakeProcessControl.h"
#include "fakes/FakeRetraceDevice.h"
#include "fakes/FakeTimerService.h"
#include "fakes/MemoryPresenter.h"
#include "fakes/RecordingMessageBoxes.h"
#include "projector/Projector.h"

#include <memory>
#include <string>
#include <vector>

struct RecordingObserver final : projector::ProjectorObserver {
    explicit RecordingObserver(projector::Projector* source = nullptr)
        : projector(source)
    {
    }
    void ProjectorChanged(projector::Change change) override
    {
        changes.push_back(change);
        if (projector) {
            lines.push_back(projector->StatusText());
            presentedAtChange.push_back(presented ? presented->count() : 0);
        }
    }
    projector::Projector* projector;
    present::MemoryPresenter* presented { nullptr };
    std::vector<projector::Change> changes;
    std::vector<std::string> lines;
    std::vector<int> presentedAtChange;
};

struct ProjectorFixture {
    // Fake: ticks come only when the test fires them. Real: the timer thread and monotonic clock.
    enum class ClockKind { Fake, Real };

    explicit ProjectorFixture(int32_t refreshHz = 60, ClockKind clock = ClockKind::Fake)
    {
        projector::ProjectorParts parts;
        parts.presenter = &presenter;
        parts.device = &device;
        parts.process = &process;
        parts.canvasMessages = &canvasBoxes;
        parts.ownMessages = &ownBoxes;
        parts.timers = clock == ClockKind::Fake ? &timers : nullptr;
        parts.counter = clock == ClockKind::Fake ? &counter : nullptr;
        parts.refreshHz = refreshHz;
        projector = std::make_unique<projector::Projector>(parts);
        projector->Fit(60, 40, 0, 0);
        observer.projector = projector.get();
        observer.presented = &presenter;
        projector->AddObserver(&observer);
    }
    ~ProjectorFixture() { projector->RemoveObserver(&observer); }

    projector::ProjectorState state() const { return projector->Snapshot(); }

    clocks::FakeTimerService timers;
    clocks::FakePerformanceCounter counter;
    process::FakeProcessControl process;
    retrace::FakeRetraceDevice device;
    present::MemoryPresenter presenter;
    message::RecordingMessageBoxes canvasBoxes;
    message::RecordingMessageBoxes ownBoxes;
    std::unique_ptr<projector::Projector> projector;
    RecordingObserver observer;
};
