// The commands: clock frequency with its range and steps, wheel layouts, picture parameters with
// their limits, the pop-up marks, the tabs' restart pattern, and the shortcuts as real key events.
#include "MainFormHarness.h"

#include <QAction>
#include <QMenu>
#include <QTabBar>
#include <QtTest>

namespace {

// Runs "a b c" as named actions, in order.
void runAll(TMainForm& form, QString const& words)
{
    // Splitting with SkipEmptyParts means doubled or trailing spaces add no empty action name.
    // Each word runs in the order written, so later commands see the state earlier ones left; for
    // example, "ClkFine ClkInc" steps by 0.1 rather than 1.
    for (QString const& word : words.split(' ', Qt::SkipEmptyParts))
        form.RunAction(word);
}

// True only when every one of the bitmap's pixelCount() entries in Bits is zero, so an empty
// bitmap also counts as black.
bool frameIsBlack(CDlpCanvas const& canvas)
{
    for (std::size_t i = 0; i < canvas.Bitmap->pixelCount(); ++i) {
        if (canvas.Bits[i] != 0)
            return false;
    }
    return true;
}

}

class CommandsTest : public QObject {
    Q_OBJECT
private slots:
    void clockCommands_data();
    void clockCommands();
    void frequencyCommandStartsAStoppedClock();
    void segmentCommands_data();
    void segmentCommands();
    void parameterLimitsOnEveryPicture();
    void wheelRateChangesDeltaAtOnce();
    void documentationTabKeepsTheLastPicture();
    void popupMarks();
    void tabChangeRestartsFromAClearedFrame();
    void shortcutsAsKeyEvents();
};

// Each row gives the refresh rate the harness reports, the rate set before the commands, the
// commands, the rate expected after them and how many timer starts they cause. A refused command
// keeps resultHz equal to startHz with zero restarts.
void CommandsTest::clockCommands_data()
{
    QTest::addColumn<int>("refreshHz");
    QTest::addColumn<double>("startHz");
    QTest::addColumn<QString>("commands");
    QTest::addColumn<double>("resultHz");
    QTest::addColumn<int>("restarts");
    QTest::newRow("Minimize") << 60 << 60.0 << "ClkMin" << 1.0 << 1;
    QTest::newRow("VSync, 60 Hz display") << 60 << 1.0 << "ClkRst" << 60.0 << 1;
    QTest::newRow("VSync at the rate restarts") << 60 << 60.0 << "ClkRst" << 60.0 << 1;
    QTest::newRow("Double, 60 Hz display") << 60 << 60.0 << "ClkDbl" << 120.0 << 1;
    QTest::newRow("VSync, 150 Hz display") << 150 << 1.0 << "ClkRst" << 150.0 << 1;
    // The ceiling is 280 Hz: 140 Hz doubled reaches it and is taken, while 150 Hz doubled would be
    // 300 and is refused whole rather than clamped.
    QTest::newRow("Double, 140 Hz display reaches 280") << 140 << 140.0 << "ClkDbl" << 280.0 << 1;
    QTest::newRow("Double above 280 refused") << 150 << 150.0 << "ClkDbl" << 150.0 << 0;
    // VSync and Double both refuse a 0 Hz display, and VSync also refuses a 300 Hz one, above the
    // ceiling; the rate stays at 5.
    QTest::newRow("VSync, 0 Hz display refused") << 0 << 5.0 << "ClkRst" << 5.0 << 0;
    QTest::newRow("Double, 0 Hz display refused") << 0 << 5.0 << "ClkDbl" << 5.0 << 0;
    QTest::newRow("VSync, 300 Hz display refused") << 300 << 5.0 << "ClkRst" << 5.0 << 0;
    QTest::newRow("Decrease from 1 refused") << 60 << 1.0 << "ClkDec" << 1.0 << 0;
    QTest::newRow("Increase reaches 280") << 60 << 279.0 << "ClkInc" << 280.0 << 1;
    QTest::newRow("Increase from 280 refused") << 60 << 280.0 << "ClkInc" << 280.0 << 0;
    // 279.5 + 1 = 280.5 passes the ceiling, so the step is refused; after ClkFine the step is 0.1
    // and 279.6 is accepted.
    QTest::newRow("Increase 279.5 by 1 refused") << 60 << 279.5 << "ClkInc" << 279.5 << 0;
    QTest::newRow("Fine-tune Increase reaches 279.6") << 60 << 279.5 << "ClkFine ClkInc" << 279.6 << 1;
    // Ten 0.1 steps down from 60 end at 58.999999999999986, not 59, because 0.1 has no exact
    // binary value and the error adds up. The rate is compared with ==, so the expected value
    // carries that error. In the next row the second ClkFine turns fine steps off again, so the
    // last ClkInc adds a whole 1 Hz and makes an eleventh restart.
    QTest::newRow("ten 0.1 steps down") << 60 << 60.0 << "ClkFine ClkDec ClkDec ClkDec ClkDec ClkDec ClkDec ClkDec ClkDec ClkDec ClkDec"
                                        << 58.999999999999986 << 10;
    QTest::newRow("then one 1 Hz step up") << 60 << 60.0
                                           << "ClkFine ClkDec ClkDec ClkDec ClkDec ClkDec ClkDec ClkDec ClkDec ClkDec ClkDec ClkFine ClkInc"
                                           << 59.999999999999986 << 11;
}

void CommandsTest::clockCommands()
{
    QFETCH(int, refreshHz);
    QFETCH(double, startHz);
    QFETCH(QString, commands);
    QFETCH(double, resultHz);
    QFETCH(int, restarts);
    MainFormHarness h(refreshHz);
    h.form->Projector().SetRate(startHz);
    // The baseline is taken after SetRate, so only the timer starts caused by the commands are
    // counted.
    std::size_t starts = h.timers.setCalls.size();
    QString before = h.status();
    runAll(*h.form, commands);
    // The failure message prints 17 significant digits so that a drift in the last bits of the
    // double shows.
    QVERIFY2(h.form->Projector().Rate() == resultHz, qPrintable(QString::number(h.form->Projector().Rate(), 'g', 17)));
    QCOMPARE(int(h.timers.setCalls.size() - starts), restarts);
    // An accepted change restarts the clock and the canvas's ClockHz follows it. The status check
    // is skipped when ClkFine ran, because toggling fine steps alters the status line even when no
    // rate changes.
    if (restarts > 0) {
        QVERIFY(h.running());
        QCOMPARE(double(h.form->Projector().Canvas().ClockHz), resultHz);
    } else if (!commands.contains("ClkFine")) {
        QCOMPARE(h.status(), before); // a refused value leaves even the status line alone
    }
    // pupMainPopup refreshes the menu's marks. ClkRst is checked only when the rate equals the
    // display rate: 60 on a 60 Hz display, but not 120 after Double.
    h.form->pupMainPopup();
    QCOMPARE(h.form->FindAction("ClkRst")->isChecked(), resultHz == double(refreshHz));
}

void CommandsTest::frequencyCommandStartsAStoppedClock()
{
    // The default harness rate is 60, so after Stop, ClkInc both restarts the clock and lands on
    // 61.
    MainFormHarness h;
    h.form->RunAction("Stop");
    QVERIFY(!h.running());
    h.form->RunAction("ClkInc");
    QVERIFY(h.running());
    QCOMPARE(h.form->Projector().Rate(), 61.0);
    QVERIFY(h.status().startsWith("Clock: 61.00 Hz"));
}

void CommandsTest::segmentCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("segments");
    QTest::addColumn<int>("planes");
    QTest::newRow("[3]") << "Seg3" << 3 << 3;
    QTest::newRow("[4]") << "Seg4" << 4 << 4;
    QTest::newRow("[5]") << "Seg5" << 5 << 5;
    // Seg6 is the one layout whose plane count differs from its segment count: 6 segments, 3
    // planes.
    QTest::newRow("[6]") << "Seg6" << 6 << 3;
}

void CommandsTest::segmentCommands()
{
    QFETCH(QString, command);
    QFETCH(int, segments);
    QFETCH(int, planes);
    // The test starts from Seg4 and one tick, so FrameReady holds before the command. The layout
    // switch must then neither start the timer again nor clear FrameReady.
    MainFormHarness h;
    h.form->RunAction("Seg4");
    h.tick();
    std::size_t starts = h.timers.setCalls.size();
    h.form->RunAction(command);
    QCOMPARE(int(h.form->Projector().Canvas().Segments), segments);
    QCOMPARE(int(h.form->Projector().Canvas().Planes), planes);
    QCOMPARE(h.timers.setCalls.size(), starts); // the clock runs on
    QVERIFY(h.form->Projector().Canvas().FrameReady); // and the picture is not set up again
    QVERIFY(h.status().contains(QStringLiteral("Segments: %1 | Planes: %2").arg(segments).arg(planes)));
    h.form->pupMainPopup();
    // Index i stands for i + 3 segments, so exactly one of the four marks must be checked.
    QAction* marks[] = { h.form->FindAction("Seg3"), h.form->FindAction("Seg4"), h.form->FindAction("Seg5"), h.form->FindAction("Seg6") };
    for (int i = 0; i < 4; ++i)
        QCOMPARE(marks[i]->isChecked(), i + 3 == segments);
}

void CommandsTest::parameterLimitsOnEveryPicture()
{
    MainFormHarness h;
    // Tabs 0 to 5 each select a picture; on each one both parameters are driven 200 presses up and
    // then 200 down. The comparisons prove the value clamps at max and at min.
    for (int test = 0; test < 6; ++test) {
        h.form->Tabs->setCurrentIndex(test);
        TestParamRow& row = h.form->Projector().Canvas().TestParams[test];
        // value is a reference into the canvas's row, so presses change the canvas itself. Writing
        // start back leaves the next walk and tab at the default.
        struct Walk {
            char const* inc;
            char const* dec;
            Relaxed<int32_t>& value;
            int32_t min;
            int32_t max;
        } walks[] = { { "Var1Inc", "Var1Dec", row.ParamValue1, row.ParamMin1, row.ParamMax1 },
            { "Var2Inc", "Var2Dec", row.ParamValue2, row.ParamMin2, row.ParamMax2 } };
        for (Walk& walk : walks) {
            int32_t start = walk.value;
            for (int i = 0; i < 200; ++i)
                h.form->RunAction(walk.inc);
            QCOMPARE(int(walk.value), int(walk.max));
            // At the limit nothing changes, the picture is not set up again, yet the line refreshes:
            // a layout changed behind the window's back shows.
            h.tick();
            int32_t const segments = h.form->Projector().Canvas().Segments;
            // Segments is changed on the canvas directly, bypassing the commands. A refused Inc
            // must still rewrite the status line with that count and keep FrameReady. For example,
            // from 3 segments it is set to 5, and the status must contain "Segments: 5 |". The
            // real count is restored after the check.
            h.form->Projector().Canvas().Segments = segments == 5 ? 4 : 5;
            h.form->RunAction(walk.inc);
            QCOMPARE(int(walk.value), int(walk.max));
            QVERIFY(h.form->Projector().Canvas().FrameReady);
            QVERIFY2(h.status().contains(QStringLiteral("Segments: %1 |").arg(segments == 5 ? 4 : 5)), qPrintable(h.status()));
            h.form->Projector().Canvas().Segments = segments;
            for (int i = 0; i < 200; ++i)
                h.form->RunAction(walk.dec);
            QCOMPARE(int(walk.value), int(walk.min));
            // When min equals max, no step up from min exists, so the check that a real change
            // clears FrameReady is skipped.
            if (walk.min != walk.max) {
                h.tick();
                h.form->RunAction(walk.inc);
                QVERIFY(!h.form->Projector().Canvas().FrameReady); // a change sets the picture up afresh
            }
            walk.value = start;
        }
        QVERIFY(h.running());
    }
}

void CommandsTest::wheelRateChangesDeltaAtOnce()
{
    // The expected deltas fit 360 degrees × RPS ÷ the 100 Hz display: RPS 1 gives 3.6 and RPS 2
    // gives 7.2.
    MainFormHarness h(100);
    CDlpCanvas& canvas = h.form->Projector().Canvas();
    QCOMPARE(double(canvas.WheelDelta), 3.6);
    h.form->RunAction("Var1Inc");
    QCOMPARE(double(canvas.WheelDelta), 7.2);
    QVERIFY(h.status().contains(" | RPS: 2 | Delta: 7.20 deg"));
    // On another picture the wheel's values stay.
    h.form->Tabs->setCurrentIndex(1);
    // On tab 1, Var1Inc moves only picture 1's first parameter, to 7; picture 0's stays at 2.
    h.form->RunAction("Var1Inc");
    QCOMPARE(int(canvas.TestParams[0].ParamValue1), 2);
    QCOMPARE(int(canvas.TestParams[1].ParamValue1), 7);
}

void CommandsTest::documentationTabKeepsTheLastPicture()
{
    MainFormHarness h;
    h.form->Tabs->setCurrentIndex(3);
    // Tab 6 stops the clock but keeps CurrentTest at picture 3, so Var1Inc still steps picture 3's
    // parameter.
    h.form->Tabs->setCurrentIndex(6);
    QVERIFY(!h.running());
    QCOMPARE(int(h.form->Projector().Canvas().CurrentTest), 3);
    h.form->RunAction("Var1Inc");
    QCOMPARE(int(h.form->Projector().Canvas().TestParams[3].ParamValue1), 31);
}

void CommandsTest::popupMarks()
{
    // Idle::Wait lets the test fake an existing retrace tool and an absent device before it calls
    // FirstIdle itself.
    MainFormHarness h(60, MainFormHarness::Idle::Wait);
    h.process.existingFiles.insert(kRetraceToolName);
    // No device registered: the silent attempt leaves the mode Closed.
    h.retraceDevice.setPresence(retrace::FakeRetraceDevice::Presence::Absent);
    h.form->FirstIdle();
    TMainForm& form = *h.form;
    QVERIFY(h.status().endsWith("(RIGHT-CLICK FOR OPTIONS)"));
    // Before the first pop-up every action is enabled.
    QVERIFY(form.FindAction("VRToggle")->isEnabled() && form.FindAction("VRUninstall")->isEnabled());
    // Enabled states and checks are applied by pupMainPopup; before it, every action was enabled.
    // Without a device, only VRInstall is usable.
    form.pupMainPopup();
    QVERIFY(form.FindAction("ClkRst")->isChecked());
    QVERIFY(form.FindAction("Seg3")->isChecked());
    QVERIFY(form.FindAction("VRInstall")->isEnabled());
    QVERIFY(!form.FindAction("VRUninstall")->isEnabled());
    QVERIFY(!form.FindAction("VRToggle")->isEnabled());
    // Once the menu has been shown, the status line no longer ends with the right-click hint.
    QVERIFY(h.status().endsWith("deg  "));
    QVERIFY(form.Projector().Snapshot().hint.empty());

    h.retraceDevice.setPresence(retrace::FakeRetraceDevice::Presence::Present);
    // With the device present, Install moves retrace to InUse, so the next pop-up disables
    // VRInstall and enables and checks VRToggle. ClkInc moves the rate to 61, off the display's
    // 60, so ClkRst loses its mark.
    form.Projector().Install(projector::InstallKind::Chosen);
    QCOMPARE(form.Projector().Retrace().State(), projector::RetraceState::InUse);
    form.RunAction("ClkInc");
    form.pupMainPopup();
    QVERIFY(!form.FindAction("ClkRst")->isChecked());
    QVERIFY(!form.FindAction("VRInstall")->isEnabled());
    QVERIFY(form.FindAction("VRUninstall")->isEnabled());
    QVERIFY(form.FindAction("VRToggle")->isEnabled());
    QVERIFY(form.FindAction("VRToggle")->isChecked());

    // Choosing a marked item does not flip its mark; Fine-tune flips on every use.
    form.FindAction("Seg4")->trigger();
    QVERIFY(!form.FindAction("Seg4")->isChecked());
    form.FindAction("ClkFine")->trigger();
    QVERIFY(form.FindAction("ClkFine")->isChecked());
    // The '*' between the value and "Hz" marks fine steps in the status line.
    QVERIFY(h.status().startsWith("Clock: 61.00*Hz"));
    form.RunAction("ClkFine");
    QVERIFY(!form.FindAction("ClkFine")->isChecked());
}

void CommandsTest::tabChangeRestartsFromAClearedFrame()
{
    MainFormHarness h;
    // ClkDec takes 60 to 59 Hz, so every restart's period must be 1000/59 ms.
    h.form->RunAction("ClkDec");
    h.tick(4);
    // Tabs are visited out of order, with two ticks between changes. Each change must start the
    // timer exactly once, clear FrameReady and leave every pixel zero.
    for (int tab : { 1, 4, 0, 5 }) {
        std::size_t starts = h.timers.setCalls.size();
        h.form->Tabs->setCurrentIndex(tab);
        QCOMPARE(int(h.form->Projector().Canvas().CurrentTest), tab);
        QCOMPARE(h.timers.setCalls.size(), starts + 1);
        QCOMPARE(h.timers.setCalls.back().periodMs, 1000.0 / 59.0);
        QVERIFY(!h.form->Projector().Canvas().FrameReady);
        QVERIFY(frameIsBlack(h.form->Projector().Canvas()));
        h.tick(2);
    }
}

void CommandsTest::shortcutsAsKeyEvents()
{
    MainFormHarness h;
    TMainForm& form = *h.form;
    // Shortcuts only fire on key events sent to a shown, active window, so the test waits until
    // the window is active.
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));

    // On the default 60 Hz display, Ctrl+7, Ctrl+8 and Ctrl+9 give 1, 60 and 120 Hz. Ctrl+- steps
    // down, and both Ctrl+= and Ctrl++ step up.
    QTest::keyClick(&form, Qt::Key_7, Qt::ControlModifier);
    QCOMPARE(form.Projector().Rate(), 1.0);
    QTest::keyClick(&form, Qt::Key_8, Qt::ControlModifier);
    QCOMPARE(form.Projector().Rate(), 60.0);
    QTest::keyClick(&form, Qt::Key_9, Qt::ControlModifier);
    QCOMPARE(form.Projector().Rate(), 120.0);
    QTest::keyClick(&form, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(form.Projector().Rate(), 119.0);
    QTest::keyClick(&form, Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(form.Projector().Rate(), 120.0);
    QTest::keyClick(&form, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(form.Projector().Rate(), 121.0);
    QTest::keyClick(&form, Qt::Key_0, Qt::ControlModifier);
    QVERIFY(form.FindAction("ClkFine")->isChecked());
    QTest::keyClick(&form, Qt::Key_Minus, Qt::ControlModifier);
    // With fine steps on, 121 − 0.1 is compared with QCOMPARE, which compares doubles fuzzily, so
    // 120.9 matches.
    QCOMPARE(form.Projector().Rate(), 120.9);

    QTest::keyClick(&form, Qt::Key_6, Qt::ControlModifier);
    QCOMPARE(int(form.Projector().Canvas().Segments), 6);
    // Ctrl+5 selects five segments, which also brings five planes.
    QTest::keyClick(&form, Qt::Key_5, Qt::ControlModifier);
    QCOMPARE(int(form.Projector().Canvas().Planes), 5);

    // Ctrl+Right and Ctrl+Left step the current picture's first parameter; Ctrl+Up and Ctrl+Down
    // step its second.
    QTest::keyClick(&form, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(int(form.Projector().Canvas().TestParams[0].ParamValue1), 2);
    QTest::keyClick(&form, Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(int(form.Projector().Canvas().TestParams[0].ParamValue1), 1);
    form.Tabs->setCurrentIndex(1);
    QTest::keyClick(&form, Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(int(form.Projector().Canvas().TestParams[1].ParamValue2), 3);
    QTest::keyClick(&form, Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(int(form.Projector().Canvas().TestParams[1].ParamValue2), 2);

    // F5 stops the clock; F6 while stopped presents exactly one frame; F7 starts the clock again.
    QTest::keyClick(&form, Qt::Key_F5);
    QVERIFY(!h.running());
    int presented = h.presenter->count();
    QTest::keyClick(&form, Qt::Key_F6);
    QCOMPARE(h.presenter->count(), presented + 1);
    QTest::keyClick(&form, Qt::Key_F7);
    QVERIFY(h.running());

    // Alt with the underlined letter picks a tab.
    QTest::keyClick(&form, Qt::Key_N, Qt::AltModifier);
    QCOMPARE(form.Tabs->currentIndex(), 4);
    QCOMPARE(int(form.Projector().Canvas().CurrentTest), 4);

    // With the pop-up menu open the shortcuts still work.
    form.pupMain->popup(form.mapToGlobal(QPoint(100, 100)));
    QVERIFY(QTest::qWaitForWindowExposed(form.pupMain));
    QTest::keyClick(form.pupMain, Qt::Key_7, Qt::ControlModifier);
    QCOMPARE(form.Projector().Rate(), 1.0);
    // The menu sees Ctrl+Shift+= as the shifted symbol; the press still means Increase, while the
    // keypad's plus means nothing.
    form.pupMain->popup(form.mapToGlobal(QPoint(100, 100)));
    QVERIFY(QTest::qWaitForWindowExposed(form.pupMain));
    QTest::keyClick(form.pupMain, Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    // 1.0 plus one fine step gives 1.1; the keypad press that follows must leave 1.1 unchanged.
    QCOMPARE(form.Projector().Rate(), 1.1); // Fine-tune is on
    form.pupMain->popup(form.mapToGlobal(QPoint(100, 100)));
    QVERIFY(QTest::qWaitForWindowExposed(form.pupMain));
    QTest::keyClick(form.pupMain, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    QCOMPARE(form.Projector().Rate(), 1.1); // Fine-tune is on
    form.pupMain->close();
}

QTEST_MAIN(CommandsTest)
#include "CommandsTest.moc"
