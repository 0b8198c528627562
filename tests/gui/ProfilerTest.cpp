// The profiler: its text rules as tables, and short runs on the real window with a tick count the
// test drives, so the rates are exact: the report's eight lines, the tab, picture and clock state
// afterwards wherever the run started, and a first step that outlasts the duration.
#include "MainFormHarness.h"

#include "projector/ProfileReport.h"
#include "tools/Profiler.h"
#include "tools/TfrmProfile.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTimer>
#include <QtTest>

namespace {

// A tick count that moves on by `stepMs` every time it is read.
std::function<uint32_t()> steppingTicks(uint32_t startMs, uint32_t stepMs)
{
    auto now = std::make_shared<uint32_t>(startMs);
    return [now, stepMs] {
        uint32_t reading = *now;
        *now += stepMs;
        return reading;
    };
}

// Runs the Profile command and returns the report's lines, read from the modal dialog while it is
// up; the dialog is then closed as the user would.
QStringList profile(MainFormHarness& h)
{
    QStringList lines;
    QTimer::singleShot(0, [&lines] {
        auto* report = qobject_cast<TfrmProfile*>(QApplication::activeModalWidget());
        if (!report)
            return;
        lines = report->Memo->toPlainText().split('\n');
        report->close();
    });
    h.form->RunAction(QStringLiteral("Profile"));
    return lines;
}

}

class ProfilerTest : public QObject {
    Q_OBJECT
private slots:
    void stripAccelerator_data();
    void stripAccelerator();
    void padRight_data();
    void padRight();
    void rate_data();
    void rate();
    void reportLines();
    void stateAfterwards_data();
    void stateAfterwards();
    void firstStepLongerThanTheDurationGivesZero();
};

void ProfilerTest::stripAccelerator_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QTest::newRow("leading mark") << "&Wheel"
                                  << "Wheel";
    QTest::newRow("inner mark") << "Cross&hatch"
                                << "Crosshatch";
    QTest::newRow("only the first mark") << "&A&B"
                                         << "A&B";
    QTest::newRow("doubled mark passed over") << "A&&B"
                                              << "A&B";
    QTest::newRow("last character never taken") << "Wheel&"
                                                << "Wheel&";
    QTest::newRow("no mark") << "Wheel"
                             << "Wheel";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("a lone mark") << "&"
                                 << "&";
}

void ProfilerTest::stripAccelerator()
{
    QFETCH(QString, text);
    QFETCH(QString, result);
    QCOMPARE(QString::fromStdString(profile_report::StripAccelerator(text.toStdString())), result);
}

void ProfilerTest::padRight_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("result");
    QTest::newRow("shorter") << "Text" << 10 << "Text      ";
    QTest::newRow("exact") << "Crosshatch" << 10 << "Crosshatch";
    QTest::newRow("longer is kept whole") << "Documentation" << 10 << "Documentation";
    QTest::newRow("empty") << "" << 3 << "   ";
    QTest::newRow("width 0") << "Noise" << 0 << "Noise";
}

void ProfilerTest::padRight()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, result);
    QCOMPARE(QString::fromStdString(profile_report::PadRight(text.toStdString(), std::size_t(width))), result);
}

void ProfilerTest::rate_data()
{
    QTest::addColumn<uint>("steps");
    QTest::addColumn<uint>("elapsedMs");
    QTest::addColumn<int>("rate");
    QTest::newRow("exact") << 1000u << 1000u << 1000;
    QTest::newRow("truncated, not rounded") << 29999u << 5000u << 5999;
    QTest::newRow("one step over 5001 ms") << 1u << 5001u << 0;
    QTest::newRow("one step in 1 ms") << 1u << 1u << 1000;
    QTest::newRow("nothing measured") << 5u << 0u << 0;
    QTest::newRow("beyond 32 bits") << 4000000000u << 1u << INT32_MAX;
}

void ProfilerTest::rate()
{
    QFETCH(uint, steps);
    QFETCH(uint, elapsedMs);
    QFETCH(int, rate);
    QCOMPARE(profile_report::Rate(steps, elapsedMs), rate);
}

void ProfilerTest::reportLines()
{
    MainFormHarness h(75);
    tools::Profiler& profiler = h.form->ProfileTool();
    // Ten reads of 1 ms each after the start: ten steps in 10 ms, 1000 a second. The start
    // reading lies just before the counter's wrap, which must not matter.
    profiler.DurationMs = 10;
    profiler.TickCount = steppingTicks(UINT32_MAX - 4, 1);

    QStringList lines = profile(h);
    QCOMPARE(lines.size(), 8);
    QCOMPARE(lines.mid(0, 7),
        QStringList({ "Wheel     : 1000 fps", "Crosshatch: 1000 pps", "Scanlines : 1000 pps", "Rectangle : 1000 pps",
            "Noise     : 1000 pps", "Text      : 1000 pps", "" }));
    QVERIFY2(QRegularExpression(QStringLiteral("^[1-9]\\d*x[1-9]\\d*x[1-9]\\d*@75Hz$")).match(lines[7]).hasMatch(), qPrintable(lines[7]));

    // The dialog is gone with its run; a second run shows a fresh report of its own.
    QVERIFY(h.form->findChildren<TfrmProfile*>().isEmpty());
    profiler.TickCount = steppingTicks(0, 2);
    QCOMPARE(profile(h).value(0), QStringLiteral("Wheel     : 500 fps"));
    QVERIFY(h.form->findChildren<TfrmProfile*>().isEmpty());
}

void ProfilerTest::stateAfterwards_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("clockRunning");
    QTest::addColumn<int>("pictureAfterwards");
    QTest::newRow("Scanlines, running") << 2 << true << 2;
    QTest::newRow("Noise, clock stopped") << 4 << false << 4;
    QTest::newRow("Documentation") << 6 << false << 5;
}

void ProfilerTest::stateAfterwards()
{
    QFETCH(int, tab);
    QFETCH(bool, clockRunning);
    QFETCH(int, pictureAfterwards);
    MainFormHarness h;
    h.form->Tabs->setCurrentIndex(tab);
    if (!clockRunning)
        h.form->RunAction(QStringLiteral("Stop"));
    QCOMPARE(h.running(), clockRunning);
    h.form->ProfileTool().DurationMs = 3;
    h.form->ProfileTool().TickCount = steppingTicks(0, 1);

    QSignalSpy tabEvents(h.form->Tabs, &QTabBar::currentChanged);
    QStringList lines = profile(h);
    QCOMPARE(lines.size(), 8);

    QCOMPARE(tabEvents.count(), 0); // the tabs moved without their change event
    QCOMPARE(h.form->Tabs->currentIndex(), tab);
    // The tab's own change handling ran once more: a picture tab takes its picture back, the
    // Documentation tab leaves the last measured one.
    QCOMPARE(int(h.form->Projector().Canvas().CurrentTest), pictureAfterwards);
    QVERIFY(h.running()); // the clock runs afterwards, whatever it did before
    QVERIFY(!h.status().startsWith(QStringLiteral("Please, wait")));
}

void ProfilerTest::firstStepLongerThanTheDurationGivesZero()
{
    MainFormHarness h;
    tools::Profiler& profiler = h.form->ProfileTool();
    QCOMPARE(profiler.DurationMs, 5000u); // the product's duration
    profiler.TickCount = steppingTicks(0, 5001);
    int32_t planesBefore = h.form->Projector().Canvas().PlaneCounter();
    QStringList lines = profile(h);
    QCOMPARE(lines.mid(0, 6),
        QStringList({ "Wheel     : 0 fps", "Crosshatch: 0 pps", "Scanlines : 0 pps", "Rectangle : 0 pps", "Noise     : 0 pps",
            "Text      : 0 pps" }));
    // One step for each of the five masked pictures, nothing more.
    QCOMPARE(h.form->Projector().Canvas().PlaneCounter() - planesBefore, 5);
}

QTEST_MAIN(ProfilerTest)
#include "ProfilerTest.moc"
