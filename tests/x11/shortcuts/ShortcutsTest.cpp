// Every shortcut of the main window pressed as a real key on a real X server (Xvfb, keys sent through
// XTEST with xdotool), and the change it makes. The offscreen platform hands Qt one key combination
// per press; X11 hands it every combination the keyboard layout allows, which is where one press can
// match two shortcuts ("Ambiguous shortcut overload") and run nothing. The table therefore also runs
// with a German layout, whose main keyboard carries an unshifted "+", and checks that the keypad's
// minus and plus leave the clock alone.
#include "MainFormHarness.h"

#include <QAction>
#include <QProcess>
#include <QTabBar>
#include <QtTest>

namespace {

// What a row looks at after its key.
enum class Probe { ClockHz, FineTune, Segments, Planes, Param1, Param2, Running, PlaneCounter, ToggleRuns };
// The state a row starts from: the clock running at 60 Hz on Crosshatch, or stopped there.
enum class Start { Running, Stopped };

QStringList g_warnings;
int g_toggleRuns = 0;

void recordWarnings(QtMsgType type, QMessageLogContext const&, QString const& message)
{
    if (type == QtWarningMsg)
        g_warnings << message;
}

double read(MainFormHarness& h, Probe probe)
{
    switch (probe) {
    case Probe::ClockHz:
        return h.form->Projector().Rate();
    case Probe::FineTune:
        return h.form->FindAction("ClkFine")->isChecked() ? 1 : 0;
    case Probe::Segments:
        return h.form->Projector().Canvas().Segments;
    case Probe::Planes:
        return h.form->Projector().Canvas().Planes;
    case Probe::Param1:
        return h.form->Projector().Canvas().TestParams[CrosshatchTestNo].ParamValue1;
    case Probe::Param2:
        return h.form->Projector().Canvas().TestParams[CrosshatchTestNo].ParamValue2;
    case Probe::Running:
        return h.running() ? 1 : 0;
    case Probe::PlaneCounter:
        return h.form->Projector().Canvas().PlaneCounter();
    case Probe::ToggleRuns:
        return g_toggleRuns;
    }
    return 0;
}

bool run(QString const& program, QStringList const& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

}

class ShortcutsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void keyChangesState_data();
    void keyChangesState();
};

void ShortcutsTest::initTestCase()
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        QSKIP("needs an X server");
    qInstallMessageHandler(recordWarnings);
}

void ShortcutsTest::cleanupTestCase() { run(QStringLiteral("setxkbmap"), { QStringLiteral("us") }); }

void ShortcutsTest::keyChangesState_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<Start>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<Probe>("probe");
    QTest::addColumn<double>("expected");

    QString const us = QStringLiteral("us");
    QTest::newRow("F5 Stop") << us << Start::Running << "F5" << Probe::Running << 0.0;
    QTest::newRow("F7 Start") << us << Start::Stopped << "F7" << Probe::Running << 1.0;
    QTest::newRow("F6 Forward") << us << Start::Stopped << "F6" << Probe::PlaneCounter << 1.0;
    QTest::newRow("Ctrl+7 Minimize") << us << Start::Running << "ctrl+7" << Probe::ClockHz << 1.0;
    QTest::newRow("Ctrl+8 VSync") << us << Start::Stopped << "ctrl+8" << Probe::Running << 1.0;
    QTest::newRow("Ctrl+9 Double") << us << Start::Running << "ctrl+9" << Probe::ClockHz << 120.0;
    QTest::newRow("Ctrl+minus Decrease") << us << Start::Running << "ctrl+minus" << Probe::ClockHz << 59.0;
    QTest::newRow("Ctrl+equal Increase") << us << Start::Running << "ctrl+equal" << Probe::ClockHz << 61.0;
    QTest::newRow("Ctrl+plus (shifted equal) Increase") << us << Start::Running << "ctrl+plus" << Probe::ClockHz << 61.0;
    QTest::newRow("Ctrl+0 Fine-tune") << us << Start::Running << "ctrl+0" << Probe::FineTune << 1.0;
    QTest::newRow("Ctrl+3 three segments") << us << Start::Running << "ctrl+4 ctrl+3" << Probe::Segments << 3.0;
    QTest::newRow("Ctrl+4 four segments") << us << Start::Running << "ctrl+4" << Probe::Segments << 4.0;
    QTest::newRow("Ctrl+5 five planes") << us << Start::Running << "ctrl+5" << Probe::Planes << 5.0;
    QTest::newRow("Ctrl+6 six segments") << us << Start::Running << "ctrl+6" << Probe::Segments << 6.0;
    QTest::newRow("Ctrl+Right #1 Increase") << us << Start::Running << "ctrl+Right" << Probe::Param1 << 7.0;
    QTest::newRow("Ctrl+Left #1 Decrease") << us << Start::Running << "ctrl+Left" << Probe::Param1 << 5.0;
    QTest::newRow("Ctrl+Up #2 Increase") << us << Start::Running << "ctrl+Up" << Probe::Param2 << 3.0;
    QTest::newRow("Ctrl+Down #2 Decrease") << us << Start::Running << "ctrl+Down" << Probe::Param2 << 1.0;
    // Toggle changes nothing without a retrace device; the press must still reach it unambiguously.
    QTest::newRow("Shift+Ctrl+8 Toggle") << us << Start::Running << "ctrl+shift+8" << Probe::ToggleRuns << 1.0;
    QTest::newRow("Ctrl+keypad minus does nothing") << us << Start::Running << "ctrl+KP_Subtract" << Probe::ClockHz << 60.0;
    QTest::newRow("Ctrl+keypad plus does nothing") << us << Start::Running << "ctrl+KP_Add" << Probe::ClockHz << 60.0;

    QString const de = QStringLiteral("de");
    QTest::newRow("German Ctrl+plus Increase") << de << Start::Running << "ctrl+plus" << Probe::ClockHz << 61.0;
    QTest::newRow("German Ctrl+minus Decrease") << de << Start::Running << "ctrl+minus" << Probe::ClockHz << 59.0;
    QTest::newRow("German Ctrl+keypad plus does nothing") << de << Start::Running << "ctrl+KP_Add" << Probe::ClockHz << 60.0;
}

void ShortcutsTest::keyChangesState()
{
    QFETCH(QString, layout);
    QFETCH(Start, start);
    QFETCH(QString, keys);
    QFETCH(Probe, probe);
    QFETCH(double, expected);

    QVERIFY(run(QStringLiteral("setxkbmap"), { layout }));
    MainFormHarness h(60);
    h.form->show();
    h.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(h.form.get()));
    h.form->Tabs->setCurrentIndex(CrosshatchTestNo);
    g_toggleRuns = 0;
    QObject::connect(h.form->FindAction("VRToggle"), &QAction::triggered, [] { ++g_toggleRuns; });
    if (start == Start::Stopped)
        h.form->RunAction(QStringLiteral("Stop"));
    // Let the layout change reach Qt before the first press.
    QTest::qWait(50);
    double const planeCounterBefore = h.form->Projector().Canvas().PlaneCounter();
    double const before = read(h, probe);
    g_warnings.clear();

    for (QString const& key : keys.split(' '))
        QVERIFY(run(QStringLiteral("xdotool"), { QStringLiteral("key"), key }));
    if (probe == Probe::PlaneCounter)
        expected += planeCounterBefore;
    if (expected == before && probe != Probe::Param1) {
        // A press that must change nothing: a later key that steps the first parameter reaches
        // the window after it, so once that step shows, the press had its chance.
        double const witness = read(h, Probe::Param1) + 1;
        QVERIFY(run(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("ctrl+Right") }));
        QTRY_COMPARE_WITH_TIMEOUT(read(h, Probe::Param1), witness, 2000);
        QCOMPARE(read(h, probe), expected);
    }
    QTRY_COMPARE_WITH_TIMEOUT(read(h, probe), expected, 2000);
    QVERIFY2(g_warnings.filter(QStringLiteral("Ambiguous")).isEmpty(), qPrintable(g_warnings.join('\n')));
}

QTEST_MAIN(ShortcutsTest)
#include "ShortcutsTest.moc"
