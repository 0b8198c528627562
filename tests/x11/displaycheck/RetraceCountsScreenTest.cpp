// The Display Check's planes-per-blank counts of the real main window in retrace mode on Xvfb, with
// the X11 presenter and retrace device on the drawing area's window as in the program:
// a plane withheld on purpose shows as exactly one blank with no new plane, at the blank it was
// meant for, in the counts and in the list of misses.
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

namespace {

QString describe(present::PlaneCounts const& c) { return QStringLiteral("none %1, one %2, more %3").arg(c.none).arg(c.one).arg(c.more); }

}

class RetraceCountsScreenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void aWithheldPlaneIsExactlyOneMiss();
    void cleanupTestCase();

private:
    void waitWatching(int ms) { QTest::qWait(ms); }
    present::PlaneCounts counts() const { return m_presenter->planeCounts().value_or(present::PlaneCounts {}); }

    QTemporaryDir m_folder;
    std::unique_ptr<QtDisplayFacts> m_displayFacts;
    process::FakeProcessControl m_process;
    retrace::NoRetraceDevice m_noDevice;
    message::RecordingMessageBoxes m_boxes;
    uint32_t m_window { 0 };
    present::WithholdingPresenter* m_presenter { nullptr };
    std::unique_ptr<TMainForm> m_form;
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
            static_cast<present::X11Presenter&>(m_presenter->inner()).setBlankSource(device.get());
            m_presenter->setBlankSource(device.get());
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
// attempt shows another miss beside the withheld one and is repeated. The withheld blank itself must
// be in the list every time: only the count is excused.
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
        QVERIFY2(withheld != ~uint64_t(0), "the withheld plane followed a wait for the blank");
        waitWatching(300); // the blanks after it complete and close it
        check.Refresh();
        present::PlaneCounts const after = counts();
        std::deque<std::string> const& misses = check.Check().LastMisses();
        std::string const expected = "MSC " + std::to_string(withheld) + ": no new plane";
        QVERIFY2(std::find(misses.begin(), misses.end(), expected) != misses.end(),
            qPrintable(
                QStringLiteral("%1 not among the latest misses: %2").arg(QString::fromStdString(expected), check.lblMisses->text())));
        present::PlaneCounts const added { after.none - before.none, after.one - before.one, after.more - before.more };
        std::printf("attempt %d: withheld MSC %llu, counts added: %s | %s\n", attempt, (unsigned long long)withheld,
            qPrintable(describe(added)), qPrintable(check.lblMisses->text()));
        if (added.none == 1 && added.more == 0) {
            QCOMPARE(misses.size(), std::min(missesBefore + 1, projector::DisplayCheck::kKeptMisses));
            QCOMPARE(misses.back(), expected);
            QVERIFY(check.lblPlanes->text().contains(QStringLiteral("%1 with none").arg(after.none)));
            return;
        }
        waitWatching(500);
    }
    QFAIL("every attempt lost another blank beside the withheld one");
}

void RetraceCountsScreenTest::cleanupTestCase() { m_form.reset(); }

QTEST_MAIN(RetraceCountsScreenTest)
#include "RetraceCountsScreenTest.moc"
