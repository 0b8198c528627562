// The Display Check's planes-per-blank counts of the real main window in retrace mode on Xvfb, with
// the X11 presenter and retrace device on the drawing area's window as in the program:
// - a plane withheld on purpose shows as exactly one blank with no new plane, at the blank it was
//   meant for, in the counts and in the list of misses;
// - the counts agree, blank for blank, with what a second X client sees: a connection of the test's
//   own that selects CompleteNotify on the drawing window and counts the planes each blank got from
//   the server's own reports, without any of the program's bookkeeping.
#include "WithholdingPresenter.h"
#include "app/QtDisplayFacts.h"
#include "app/TMainForm.h"
#include "fakes/FakeProcessControl.h"
#include "fakes/RecordingMessageBoxes.h"
#include "platform/clock/MonotonicCounter.h"
#include "platform/clock/ThreadTimerService.h"
#include "platform/retrace/NoRetraceDevice.h"
#include "platform/retrace/RetraceRegistration.h"
#include "platform/x11/X11BlankWatch.h"
#include "platform/x11/X11Presenter.h"
#include "platform/x11/X11RetraceDevice.h"
#include "platform/x11/X11ServerProbe.h"
#include "timing/RetraceDriver.h"
#include "tools/DisplayCheckWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <xcb/present.h>
#include <xcb/xcb.h>

namespace {

// The outside observer: the planes presented to `window` by anyone, by the blank (MSC) the server
// said each completed at (a skipped plane counts at the blank it was skipped for).
class PlaneObserver {
public:
    explicit PlaneObserver(uint32_t window)
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        xcb_query_extension_reply_t const* present = xcb_get_extension_data(m_connection, &xcb_present_id);
        if (!present || !present->present)
            return;
        std::free(xcb_present_query_version_reply(m_connection, xcb_present_query_version(m_connection, 1, 2), nullptr));
        uint32_t const eventId = xcb_generate_id(m_connection);
        xcb_generic_error_t* error = xcb_request_check(
            m_connection, xcb_present_select_input_checked(m_connection, eventId, window, XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY));
        if (error) {
            std::free(error);
            return;
        }
        m_events = xcb_register_for_special_xge(m_connection, &xcb_present_id, eventId, nullptr);
    }
    ~PlaneObserver()
    {
        if (m_events)
            xcb_unregister_for_special_event(m_connection, m_events);
        xcb_disconnect(m_connection);
    }
    PlaneObserver(PlaneObserver const&) = delete;
    PlaneObserver& operator=(PlaneObserver const&) = delete;

    bool watching() const { return m_events != nullptr; }

    // Takes in every report the server has sent so far; with `roundTrip`, every report of what it
    // did before this call.
    void drain(bool roundTrip = false)
    {
        if (roundTrip)
            std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_special_event(m_connection, m_events)) {
            auto const* complete = reinterpret_cast<xcb_present_complete_notify_event_t const*>(event);
            // The blank watch's and the retrace device's NotifyMSC requests on the same window
            // complete here too; only presented pixmaps are planes.
            if (complete->event_type == XCB_PRESENT_EVENT_COMPLETE_NOTIFY && complete->kind == XCB_PRESENT_COMPLETE_KIND_PIXMAP)
                ++m_planesAt[complete->msc];
            std::free(event);
        }
    }

    // Every blank from the first that got a plane up to the last that got one, which is still open
    // (a later plane may yet join it).
    present::PlaneCounts counts() const
    {
        present::PlaneCounts counts;
        if (m_planesAt.empty())
            return counts;
        for (uint64_t msc = m_planesAt.begin()->first; msc < m_planesAt.rbegin()->first; ++msc) {
            auto const found = m_planesAt.find(msc);
            int const planes = found == m_planesAt.end() ? 0 : found->second;
            (planes == 0 ? counts.none : planes == 1 ? counts.one : counts.more) += 1;
        }
        return counts;
    }

private:
    xcb_connection_t* m_connection { nullptr };
    xcb_special_event* m_events { nullptr };
    std::map<uint64_t, int> m_planesAt;
};

QString describe(present::PlaneCounts const& c) { return QStringLiteral("none %1, one %2, more %3").arg(c.none).arg(c.one).arg(c.more); }

}

class RetraceCountsScreenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void aWithheldPlaneIsExactlyOneMiss();
    void countsMatchAnOutsideObserverBlankForBlank();
    void cleanupTestCase();

private:
    // Waits `ms` with the event loop running, taking in the observer's reports meanwhile.
    void waitWatching(int ms)
    {
        for (int waited = 0; waited < ms; waited += 20) {
            QTest::qWait(20);
            m_observer->drain();
        }
    }
    present::PlaneCounts counts() const { return m_presenter->planeCounts().value_or(present::PlaneCounts {}); }

    QTemporaryDir m_folder;
    std::unique_ptr<QtDisplayFacts> m_displayFacts;
    process::FakeProcessControl m_process;
    retrace::NoRetraceDevice m_noDevice;
    message::RecordingMessageBoxes m_boxes;
    uint32_t m_window { 0 };
    present::WithholdingPresenter* m_presenter { nullptr };
    std::unique_ptr<TMainForm> m_form;
    std::unique_ptr<PlaneObserver> m_observer;
};

void RetraceCountsScreenTest::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(m_folder.isValid());
    // The device opens only while it is registered; this registration is the test's own.
    retrace::RetraceRegistration registration(m_folder.filePath(QStringLiteral("record")).toStdString());
    QVERIFY(registration.write("/opt/korale/VRETRACE.SYS"));

    m_displayFacts = std::make_unique<QtDisplayFacts>(QGuiApplication::primaryScreen());
    MainFormPlatform platform;
    platform.makePresenter = [this](uintptr_t window, int x, int y, double scale) -> std::unique_ptr<present::Presenter> {
        auto inner = present::X11Presenter::create(
            uint32_t(window), x, y, {}, present::X11Presenter::Transport::SharedMemoryIfAvailable, scale, nullptr);
        if (!inner)
            return nullptr;
        auto presenter = std::make_unique<present::WithholdingPresenter>(std::move(inner));
        m_window = uint32_t(window);
        m_presenter = presenter.get();
        return presenter;
    };
    platform.makeRetraceDevice = [this, registration](uintptr_t window) -> std::unique_ptr<retrace::RetraceDevice> {
        auto device = std::make_unique<retrace::X11RetraceDevice>(uint32_t(window), std::string(), registration);
        if (m_presenter) {
            m_presenter->inner().setBlankSource(device.get());
            device->setPlaneRoom(&m_presenter->inner());
        }
        return device;
    };
    platform.retraceDevice = &m_noDevice;
    platform.display = m_displayFacts.get();
    platform.process = &m_process;
    platform.messageBoxes = &m_boxes;
    platform.timerService = &clocks::ThreadTimerService::instance();
    platform.counter = &clocks::MonotonicCounter::instance();
    platform.makeBlankWatch = [](uintptr_t window) { return display::X11BlankWatch::Start(uint32_t(window)); };
    platform.makeServerProbe = [](uintptr_t window) { return std::make_unique<display::X11ServerProbe>(uint32_t(window)); };
    m_form = std::make_unique<TMainForm>(std::move(platform));
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    m_form->FirstIdle(); // without the registration tool: retrace mode is not on yet
    QVERIFY(m_presenter);
    QVERIFY(m_form->Projector().Running());
    QCOMPARE(m_form->Projector().Retrace().State(), projector::RetraceState::Absent);

    // The observer watches before the first plane goes for a blank, so it sees every one the
    // presenter counts.
    m_observer = std::make_unique<PlaneObserver>(m_window);
    QVERIFY(m_observer->watching());
    m_process.existingFiles.insert(kRetraceToolName);
    m_form->Projector().FindRetraceTool();
    m_form->Projector().Install(projector::InstallKind::Chosen);
    QCOMPARE(m_form->Projector().Retrace().State(), projector::RetraceState::InUse);
    m_form->RunAction(QStringLiteral("DisplayCheck"));
    QVERIFY(m_form->DisplayCheck);
    waitWatching(500);
    QVERIFY2(counts().one > 0, "planes go for the blank");
}

// A run of this machine may itself lose a blank now and then (a server or machine stall); such an
// attempt shows another miss beside the withheld one (in the counts, or joined to it in the list)
// and is repeated. The withheld blank itself must be among the misses every time.
void RetraceCountsScreenTest::aWithheldPlaneIsExactlyOneMiss()
{
    DisplayCheckWindow& check = *m_form->DisplayCheck;
    constexpr int kAttempts = 6;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        check.Refresh();
        present::PlaneCounts const before = counts();
        size_t const missesBefore = check.Check().LastMisses().size();
        m_presenter->withholdNext();
        QTRY_VERIFY_WITH_TIMEOUT(m_presenter->withheldMsc() != 0, 1000);
        uint64_t const withheld = m_presenter->withheldMsc();
        waitWatching(300); // the blanks after it complete and close it
        check.Refresh();
        present::PlaneCounts const after = counts();
        std::deque<std::string> const& misses = check.Check().LastMisses();
        present::PlaneCounts const added { after.none - before.none, after.one - before.one, after.more - before.more };
        std::printf("attempt %d: withheld MSC %llu, counts added: %s | %s\n", attempt, (unsigned long long)withheld,
            qPrintable(describe(added)), qPrintable(check.lblMisses->text()));
        if (withheld == present::WithholdingPresenter::kUnknownBlank)
            continue; // the blank the plane was meant for is not known (no wait had just returned)
        std::string const alone = "MSC " + std::to_string(withheld) + ": no new plane";
        bool const listedAlone = std::find(misses.begin(), misses.end(), alone) != misses.end();
        auto const inRange = [withheld](std::string const& miss) {
            unsigned long long first = 0, last = 0;
            return std::sscanf(miss.c_str(), "MSC %llu-%llu: no new plane", &first, &last) == 2 && first <= withheld && withheld <= last;
        };
        QVERIFY2(listedAlone || std::any_of(misses.begin(), misses.end(), inRange),
            qPrintable(QStringLiteral("MSC %1 is not among the latest misses: %2").arg(withheld).arg(check.lblMisses->text())));
        if (listedAlone && added.none == 1 && added.more == 0) {
            QCOMPARE(misses.size(), std::min(missesBefore + 1, projector::DisplayCheck::kKeptMisses));
            QCOMPARE(misses.back(), alone);
            QVERIFY(check.lblPlanes->text().contains(QStringLiteral("%1 with none").arg(after.none)));
            return;
        }
        waitWatching(500);
    }
    QFAIL("every attempt lost another blank beside the withheld one");
}

// Over a few seconds of retrace mode, the planes-per-blank line of the window against the
// observer's count, to the blank. The clock is stopped and every plane has completed before both
// are read, so neither is ahead of the other.
void RetraceCountsScreenTest::countsMatchAnOutsideObserverBlankForBlank()
{
    DisplayCheckWindow& check = *m_form->DisplayCheck;
    waitWatching(4000);
    m_form->Projector().Stop();
    QTest::qWait(50);
    QVERIFY(m_presenter->finish());
    m_observer->drain(true);
    check.Refresh();
    present::PlaneCounts const program = counts();
    present::PlaneCounts const observed = m_observer->counts();
    std::printf("program: %s | observer: %s\n", qPrintable(describe(program)), qPrintable(describe(observed)));
    QVERIFY2(program.one >= 4 * 60, "a few seconds of blanks were counted");
    QCOMPARE(program.none, observed.none);
    QCOMPARE(program.one, observed.one);
    QCOMPARE(program.more, observed.more);
    QCOMPARE(check.lblPlanes->text(), QString::fromStdString(projector::DisplayCheck::PlanesLine(observed)));
    QVERIFY(m_boxes.shown.empty());
}

void RetraceCountsScreenTest::cleanupTestCase()
{
    m_form.reset();
    m_observer.reset();
}

QTEST_MAIN(RetraceCountsScreenTest)
#include "RetraceCountsScreenTest.moc"
