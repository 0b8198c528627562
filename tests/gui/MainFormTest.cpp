// The main window's spine: start-up, the first idle moment, fitting the surface, Start, Stop and
// Forward, RunAction, and the order in which the window lets go of the clock and the canvas.
#include "MainFormHarness.h"

#include <QAction>
#include <QMenu>
#include <QTabBar>
#include <QtTest>

// Each slot builds its own harness, so no form, clock or fake state carries from one slot to the
// next.
class MainFormTest : public QObject {
    Q_OBJECT
private slots:
    void layoutIsTheFixedWindow();
    void firstIdleFitsTheSurfaceAndStartsTheWheel();
    void firstIdleRunsOnce();
    void ticksReachTheCanvasOnlyWhileNotSuspended();
    void startStopForward();
    void refreshRateDecidesTheStartingClock_data();
    void refreshRateDecidesTheStartingClock();
    void runActionMatchesExactNamesFromTheEnd();
    void retraceMenuFollowsTheToolAtStartUp();
    void closingStopsTheClockFirst();
    void failedSurfaceIsReportedAndStepsDoNothing();
    void surfaceIsFittedOnceAtStartUp();
    void mouseWheelOverTheTabsKeepsThePicture();
};

void MainFormTest::layoutIsTheFixedWindow()
{
    // Idle::Wait holds back the first idle moment, so the checks below see the window exactly as
    // constructed.
    MainFormHarness h(60, MainFormHarness::Idle::Wait);
    TMainForm& form = *h.form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Brevan Vantor"));
    QCOMPARE(form.size(), QSize(764, 486));
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QCOMPARE(form.Tabs->count(), 7);
    QStringList captions;
    for (int i = 0; i < form.Tabs->count(); ++i) {
        captions << form.Tabs->tabText(i);
        QVERIFY(!form.Tabs->tabIcon(i).isNull());
    }
    QCOMPARE(captions, QStringList({ "&Wheel", "&Crosshatch", "&Scanlines", "&Rectangle", "&Noise", "&Text", "&Documentation" }));
    QCOMPARE(form.Tabs->currentIndex(), 0);
    // The drawing area is this box less the 12 px inset on each side: 756 - 2*12 = 732 wide and
    // 422 - 2*12 = 398 high, the canvas size the first idle moment fits.
    QCOMPARE(form.PaintBox->geometry(), QRect(4, 25, 756, 422));
    QCOMPARE(form.PanelInset, 12);
    // The panel ends at 451 + 10 = 461, where the status bar starts, and 461 + 25 = 486 is the
    // window's fixed height.
    QCOMPARE(form.Panel1->geometry(), QRect(0, 451, 764, 10));
    QCOMPARE(form.StatusBar->geometry(), QRect(0, 461, 764, 25));
    // Nothing is sized or started before the first idle moment.
    QVERIFY(!h.form->Projector().Canvas().HasSurface());
    QVERIFY(!h.running());
    QVERIFY(form.FirstIdlePending);
    QCOMPARE(form.Projector().Retrace().DriverHandle(), -1);
}

void MainFormTest::firstIdleFitsTheSurfaceAndStartsTheWheel()
{
    MainFormHarness h;
    CDlpCanvas& canvas = h.form->Projector().Canvas();
    QCOMPARE(canvas.Width, 732);
    QCOMPARE(canvas.Height, 398);
    QCOMPARE(canvas.OffsetX, 12);
    QCOMPARE(canvas.OffsetY, 12);
    QCOMPARE(int(canvas.CurrentTest), 0);
    QVERIFY(h.running());
    QCOMPARE(h.form->Projector().Clock().Frequency, 60.0);
    // The fake timer is asked for 1000 / 60 ms per tick, which the status line rounds to "Pulse:
    // 16.67 ms".
    QCOMPARE(h.timers.setCalls.back().periodMs, 1000.0 / 60.0);
    QCOMPARE(double(canvas.ClockHz), 60.0);
    QVERIFY(h.form->WB->isHidden());
    QCOMPARE(h.status(),
        QStringLiteral("Clock: 60.00 Hz | Pulse: 16.67 ms | Segments: 3 | Planes: 3 | FPS: 60.00 | RPS: 1 | Delta: 6.00 deg  "
                       "(RIGHT-CLICK FOR OPTIONS)"));
}

void MainFormTest::firstIdleRunsOnce()
{
    MainFormHarness h;
    // Counts the timer starts so far, the first idle moment's included.
    std::size_t starts = h.timers.setCalls.size();
    h.form->Tabs->setCurrentIndex(2);
    // A second call must not start the clock again, so the only new start is the one the change to
    // tab 2 brings.
    h.form->FirstIdle();
    QCoreApplication::processEvents();
    QCOMPARE(h.timers.setCalls.size(), starts + 1); // the tab change only
    QCOMPARE(int(h.form->Projector().Canvas().CurrentTest), 2);
}

void MainFormTest::ticksReachTheCanvasOnlyWhileNotSuspended()
{
    MainFormHarness h;
    // While not suspended, each fake tick presents exactly one plane on the memory presenter, at
    // the drawing area's offset and width.
    int before = h.presenter->count();
    h.tick(5);
    QCOMPARE(h.presenter->count(), before + 5);
    QCOMPARE(h.presenter->last().x, 12);
    QCOMPARE(h.presenter->last().width, 732);
    // With the clock suspended the three ticks still fire but reach nothing, so the count stays at
    // before + 5.
    h.form->Projector().Clock().Suspended = true;
    h.tick(3);
    QCOMPARE(h.presenter->count(), before + 5);
    h.form->Projector().Clock().Suspended = false;
    h.tick();
    QCOMPARE(h.presenter->count(), before + 6);
}

void MainFormTest::startStopForward()
{
    MainFormHarness h;
    std::size_t starts = h.timers.setCalls.size();
    // Start while running changes nothing; Forward while running presents nothing.
    h.form->RunAction("Start");
    QCOMPARE(h.timers.setCalls.size(), starts);
    int presented = h.presenter->count();
    h.form->RunAction("Forward");
    QCOMPARE(h.presenter->count(), presented);

    // Stop: the clock ends, and exactly one plane is drawn on the window thread.
    h.form->RunAction("Stop");
    QVERIFY(!h.running());
    // Stop kills the timer once; a second Stop below neither kills again nor draws another plane.
    QCOMPARE(h.timers.killCalls.size(), std::size_t(1));
    QCOMPARE(h.presenter->count(), presented + 1);
    h.form->RunAction("Stop");
    QCOMPARE(h.presenter->count(), presented + 1);
    QCOMPARE(h.timers.killCalls.size(), std::size_t(1));

    // Each Forward while stopped presents one plane, taking the count from presented + 1 to
    // presented + 3.
    h.form->RunAction("Forward");
    h.form->RunAction("Forward");
    QCOMPARE(h.presenter->count(), presented + 3);

    h.form->RunAction("Start");
    QVERIFY(h.running());
    QCOMPARE(h.timers.setCalls.size(), starts + 1);
    // A fresh start leaves no frame waiting to be shown.
    QVERIFY(!h.form->Projector().Canvas().FrameReady);
}

void MainFormTest::refreshRateDecidesTheStartingClock_data()
{
    QTest::addColumn<int>("refreshHz");
    QTest::addColumn<bool>("running");
    QTest::addColumn<QString>("statusStart");
    // 300 Hz lies above the clock commands' range yet still starts; 1001 Hz is past the clock's
    // limit, so it stays stopped, while the line still shows 1000 / 1001 ≈ 0.999 ms rounded to
    // 1.00 ms.
    QTest::newRow("60 Hz") << 60 << true << "Clock: 60.00 Hz | Pulse: 16.67 ms";
    QTest::newRow("above the commands' range") << 300 << true << "Clock: 300.00 Hz | Pulse: 3.33 ms";
    QTest::newRow("above the clock's limit") << 1001 << false << "Clock: 1001.00 Hz | Pulse: 1.00 ms";
    QTest::newRow("display tells no rate")
        << 0 << false << "Clock: 0.00 Hz | Pulse: 0.00 ms | Segments: 3 | Planes: 3 | FPS: 0.00 | RPS: 1 | Delta: 0.00 deg";
}

void MainFormTest::refreshRateDecidesTheStartingClock()
{
    QFETCH(int, refreshHz);
    QFETCH(bool, running);
    QFETCH(QString, statusStart);
    MainFormHarness h(refreshHz);
    QCOMPARE(h.running(), running);
    // The rate keeps the display's figure even in the rows where the clock does not start.
    QCOMPARE(h.form->Projector().Rate(), double(refreshHz));
    QVERIFY2(h.status().startsWith(statusStart), qPrintable(h.status()));
    QVERIFY(!h.status().contains("inf") && !h.status().contains("nan"));
}

void MainFormTest::runActionMatchesExactNamesFromTheEnd()
{
    MainFormHarness h;
    TMainForm& form = *h.form;
    QCOMPARE(form.FindAction("Start"), form.FindAction("Start"));
    // Names match exactly, so a difference in case finds nothing.
    QCOMPARE(form.FindAction("start"), nullptr);
    QCOMPARE(form.FindAction("Nothing"), nullptr);
    form.RunAction("Nothing"); // no effect, no crash

    // A later action of the same name wins: the list is scanned from its end.
    int laterRuns = 0;
    // Named "actStop", this action is reached by RunAction("Stop"), so the name passed in lines up
    // with an object name that has this prefix.
    auto* later = new QAction(&form);
    later->setObjectName("actStop");
    QObject::connect(later, &QAction::triggered, [&] { ++laterRuns; });
    form.ActionList.append(later);
    form.RunAction("Stop");
    QCOMPARE(laterRuns, 1);
    // The clock still runs, so only the later action ran and the form's own Stop did not.
    QVERIFY(h.running());

    // A disabled action does not run.
    later->setEnabled(false);
    form.RunAction("Stop");
    QCOMPARE(laterRuns, 1);
}

void MainFormTest::retraceMenuFollowsTheToolAtStartUp()
{
    {
        MainFormHarness h;
        // The fake process holds no tool file by default, so the retrace menu stays hidden.
        QVERIFY(!h.form->mitVRetrace->menuAction()->isVisible());
    }
    {
        MainFormHarness h(60, MainFormHarness::Idle::Wait);
        // The tool must exist before the first idle moment, since that moment decides whether the
        // menu shows.
        h.process.existingFiles.insert(kRetraceToolName);
        h.form->FirstIdle();
        QVERIFY(h.form->mitVRetrace->menuAction()->isVisible());
        // Its later removal changes nothing.
        h.process.existingFiles.erase(kRetraceToolName);
        h.form->FirstIdle();
        QVERIFY(h.form->mitVRetrace->menuAction()->isVisible());
    }
}

void MainFormTest::closingStopsTheClockFirst()
{
    MainFormHarness h;
    // The id of the timer the first idle moment started.
    uint32_t id = h.timers.runningId();
    QVERIFY(id != 0);
    h.form.reset();
    // Destruction kills exactly that one timer and ends every timer period it began.
    QCOMPARE(h.timers.killCalls, std::vector<uint32_t>({ id }));
    QCOMPARE(h.timers.endPeriodCalls, h.timers.beginPeriodCalls);
}

void MainFormTest::failedSurfaceIsReportedAndStepsDoNothing()
{
    MainFormHarness h;
    h.form->RunAction("Stop");
    // 24 minus twice the 12 px inset leaves a width of 0, which the surface cannot be made with.
    h.form->PaintBox->resize(24, 300); // leaves a drawing area 0 wide
    h.form->FormResize();
    QCOMPARE(h.boxes.shown.size(), std::size_t(1));
    QCOMPARE(h.boxes.shown[0].caption, std::string("caption"));
    QCOMPARE(h.boxes.shown[0].text, std::string("Invalid argument"));
    QVERIFY(!h.form->Projector().Clock().Suspended);
    int presented = h.presenter->count();
    // With no surface, Forward presents nothing and no further box is shown.
    h.form->RunAction("Forward");
    QCOMPARE(h.presenter->count(), presented);
}

void MainFormTest::surfaceIsFittedOnceAtStartUp()
{
    // Showing the window brings its first resize before the first idle moment; only the idle
    // moment fits the surface, so a size that cannot be had is reported once.
    MainFormHarness h(60, MainFormHarness::Idle::Wait);
    h.form->PaintBox->resize(24, 300);
    h.form->show();
    QVERIFY(!h.form->Projector().Canvas().HasSurface());
    QVERIFY(h.boxes.shown.empty());
    // The idle moment is the event loop about to wait, which processEvents() never does.
    QEventLoop loop;
    // The 200 ms loop gives the event loop time to run dry, so the first idle moment fires within
    // it.
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
    QVERIFY(!h.form->FirstIdlePending);
    QCOMPARE(h.boxes.shown.size(), std::size_t(1));
}

void MainFormTest::mouseWheelOverTheTabsKeepsThePicture()
{
    MainFormHarness h;
    h.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.form.get()));
    QPointF const at(20, 10);
    // Down, up, down over the tab bar: no turn may switch tabs or change the test being drawn.
    for (int delta : { -120, 120, -120 }) {
        // The event sits at (20, 10) in the tab bar's own coordinates, with the same point mapped
        // to the screen as its global position.
        QWheelEvent wheel(
            at, h.form->Tabs->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(h.form->Tabs, &wheel);
    }
    QCOMPARE(h.form->Tabs->currentIndex(), 0);
    QCOMPARE(int(h.form->Projector().Canvas().CurrentTest), 0);
}

QTEST_MAIN(MainFormTest)
#include "MainFormTest.moc"
