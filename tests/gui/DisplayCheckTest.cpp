// The display check as the main window drives it: Ctrl+D and the menu item after the pursuit view
// open one non-modal window; it shows what the blanks it is handed measure against what the display
// reports, its button sets the clock to the measured rate in fine steps, and Save writes the
// intervals and, beside them, the plot (or says why it could not).
#include "MainFormHarness.h"
#include "tools/DisplayCheckWindow.h"
#include "tools/IntervalPlot.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <numeric>

namespace {

// Blanks `first` to `first + count - 1` of a display at `hz`.
void appendBlanks(display::BlankFeed& feed, uint64_t first, uint64_t count, double hz)
{
    for (uint64_t msc = first; msc < first + count; ++msc)
        feed.pending.push_back({ msc, 9'000'000 + uint64_t(double(msc) * 1e6 / hz) });
}

DisplayCheckWindow& openWithShortcut(MainFormHarness& h)
{
    TMainForm& form = *h.form;
    if (!form.isActiveWindow()) {
        form.show();
        QApplication::setActiveWindow(&form);
        [&] { QVERIFY(QTest::qWaitForWindowActive(&form)); }();
    }
    QTest::keyClick(&form, Qt::Key_D, Qt::ControlModifier);
    [&] { QVERIFY(form.DisplayCheck); }();
    return *form.DisplayCheck;
}

}

class DisplayCheckTest : public QObject {
    Q_OBJECT
private slots:
    void ctrlDOpensOneNonModalWindowAfterThePursuitView();
    void showsTheMeasuredRateAgainstTheReportedOnesAndSetsTheClock();
    void saveWritesTheIntervalsAndThePlotOrSaysWhyNot();
};

void DisplayCheckTest::ctrlDOpensOneNonModalWindowAfterThePursuitView()
{
    MainFormHarness h;
    TMainForm& form = *h.form;
    QAction* check = form.FindAction(QStringLiteral("DisplayCheck"));
    QVERIFY(check);
    QCOMPARE(check->text(), QStringLiteral("Display Check"));
    QCOMPARE(check->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
    QList<QAction*> const items = form.pupMain->actions();
    QCOMPARE(items.indexOf(check), items.indexOf(form.FindAction(QStringLiteral("Pursuit"))) + 1);

    QVERIFY(!form.DisplayCheck);
    DisplayCheckWindow& window = openWithShortcut(h);
    QVERIFY(window.isVisible());
    QVERIFY(window.isWindow());
    QCOMPARE(window.windowModality(), Qt::NonModal);
    QCOMPARE(window.windowTitle(), QStringLiteral("Display Check"));
    QVERIFY2(h.running(), "opening the check leaves the clock alone");
    QVERIFY(!window.btnUseRate->isEnabled());
    // Asked again, the same window comes back; from the menu's item too.
    openWithShortcut(h);
    check->trigger();
    QCOMPARE(form.DisplayCheck, &window);
}

void DisplayCheckTest::showsTheMeasuredRateAgainstTheReportedOnesAndSetsTheClock()
{
    MainFormHarness h;
    h.serverFacts = { true, false, "The X.Org Foundation", { "screen" }, 0, 0, 0 };
    DisplayCheckWindow& window = openWithShortcut(h);
    QCOMPARE(window.lblServer->text(), QStringLiteral("Server: Virtual server with a fake blank (Xvfb)"));

    // The window takes the blanks on its own timer, without a hand from the test.
    appendBlanks(h.blanks, 7000, 5, 144);
    int const takes = h.blanks.takes;
    QTRY_VERIFY(h.blanks.takes > takes);
    QVERIFY(window.lblMeasured->text().startsWith(QStringLiteral("Measured: No rate yet: 5 blanks")));
    QVERIFY(!window.btnUseRate->isEnabled());

    appendBlanks(h.blanks, 7005, 715, 144);
    window.Refresh();
    QCOMPARE(window.lblMeasured->text(), QStringLiteral("Measured: 144.0000 Hz \u00b1 0.0000 (720 blanks)"));
    QCOMPARE(window.lblClock->text(), QStringLiteral("Clock's VSync rate: 60 Hz, measured +1400000 ppm"));
    QCOMPARE(window.lblMode->text(), QStringLiteral("Mode: no timing (the server reports no dot clock or totals)"));
    QVERIFY(window.btnUseRate->isEnabled());

    // Retrace mode's counts come from the presenter, read as the window refreshes.
    QVERIFY(window.lblPlanes->text().startsWith(QStringLiteral("Planes per blank: none counted")));
    h.presenter->setPlaneCounts(present::PlaneCounts { 2, 700, 1 });
    window.Refresh();
    QCOMPARE(window.lblPlanes->text(),
        QStringLiteral("Planes per blank: 703 blanks: 700 with one plane (99.57 %), 2 with none, 1 with two or more"));

    // The planes that reached the screen: their intervals go to the plot, their misses to the list.
    QCOMPARE(window.lblMisses->text(), QStringLiteral("Latest misses: none"));
    for (uint64_t msc : { 500, 501, 503, 503, 504 })
        h.presenter->planes().Append(msc, 9'000'000 + msc * 6944);
    window.Refresh();
    QCOMPARE(window.lblMisses->text(), QStringLiteral("Latest misses: MSC 502: no new plane; MSC 503: 2 planes"));
    // Ten misses wrap over several lines, which must push the lines below down, not run over them.
    {
        DisplayCheckWindow many({ &h.form->Projector(), std::make_unique<display::FakeBlankWatch>(h.blanks), {}, nullptr }, h.form.get());
        many.show();
        QVERIFY(QTest::qWaitForWindowExposed(&many));
        present::PlaneLog& log = h.presenter->planes();
        for (uint64_t msc = 942'700; msc < 942'720; msc += 2)
            log.Append(msc, 9'000'000 + msc * 6944); // a blank without a plane between every two
        many.Refresh();
        QVERIFY(many.lblMisses->heightForWidth(many.lblMisses->width()) > 2 * many.lblMisses->fontMetrics().lineSpacing());
        QTRY_VERIFY(many.lblServer->geometry().top() > many.lblMisses->geometry().bottom());
        QVERIFY(many.lblMisses->height() >= many.lblMisses->heightForWidth(many.lblMisses->width()));
    }
    QCOMPARE(window.Check().PlaneIntervalsMs().size(), size_t(4));
    double binMs = 0;
    std::deque<int> const bins = window.plotIntervals->Histogram(binMs);
    QVERIFY(qAbs(binMs - 3 * (1000.0 / 144) / IntervalPlot::kBins) < 1e-6); // three measured periods
    QCOMPARE(bins[0], 1); // the second plane at blank 503
    QCOMPARE(std::accumulate(bins.begin(), bins.end(), 0), 4);

    QTest::mouseClick(window.btnUseRate, Qt::LeftButton);
    QCOMPARE(h.form->Projector().Rate(), 144.0);
    QCOMPARE(h.form->Projector().Snapshot().step, projector::RateStep::Fine);
    QVERIFY(h.running());
    QVERIFY2(h.status().startsWith(QStringLiteral("Clock: 144.00*Hz")), qPrintable(h.status()));

    // Blanks with no steady pace give no rate to use.
    uint64_t ust = 99'000'000;
    for (uint64_t i = 0; i < 100; ++i, ust += 7000 + (i % 3) * 7000)
        h.blanks.pending.push_back({ 9000 + i, ust });
    DisplayCheckWindow fresh({ &h.form->Projector(), std::make_unique<display::FakeBlankWatch>(h.blanks), {}, nullptr }, h.form.get());
    fresh.Refresh();
    QVERIFY2(fresh.lblMeasured->text().startsWith(QStringLiteral("Measured: No steady rate")), qPrintable(fresh.lblMeasured->text()));
    QVERIFY(!fresh.btnUseRate->isEnabled());
    QCOMPARE(fresh.lblServer->text(), QStringLiteral("Server: Unknown display server"));
}

void DisplayCheckTest::saveWritesTheIntervalsAndThePlotOrSaysWhyNot()
{
    MainFormHarness h;
    DisplayCheckWindow& window = openWithShortcut(h);
    QVERIFY(!window.btnSave->isEnabled());
    h.blanks.pending = { { 100, 1'000'000 }, { 101, 1'016'667 }, { 103, 1'050'000 } };
    window.Refresh();
    QVERIFY(window.btnSave->isEnabled());

    QTemporaryDir folder;
    QString const path = folder.filePath(QStringLiteral("blanks.csv"));
    window.AskSavePath = [&] { return path; };
    QTest::mouseClick(window.btnSave, Qt::LeftButton);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("msc,ust_us,interval_us,blanks\n101,1016667,16667,1\n103,1050000,33333,2\n"));
    // The plot, as large as it is in the window, under the CSV's name with .png.
    QImage const plot(folder.filePath(QStringLiteral("blanks.png")));
    QVERIFY(!plot.isNull());
    QCOMPARE(plot.size(), window.plotIntervals->size());
    QVERIFY(h.boxes.shown.empty());
    for (auto const& [chosen, plotName] : { std::pair { "run.CSV", "run.png" }, { "run.1", "run.1.png" }, { "csv", "csv.png" } })
        QCOMPARE(DisplayCheckWindow::PlotPath(QString::fromLatin1(chosen)), QString::fromLatin1(plotName));

    // The CSV is written but the plot's place is taken by a folder: that is said, with the plot's path.
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("taken.png")));
    window.AskSavePath = [&] { return folder.filePath(QStringLiteral("taken.csv")); };
    QTest::mouseClick(window.btnSave, Qt::LeftButton);
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("taken.csv"))));
    QCOMPARE(h.boxes.shown.size(), size_t(1));
    QString const said = QString::fromStdString(h.boxes.shown.front().text);
    QVERIFY2(said.startsWith(QStringLiteral("The plot could not be written to %1.").arg(folder.filePath(QStringLiteral("taken.png")))),
        qPrintable(said));
    h.boxes.shown.clear();

    window.AskSavePath = [&] { return folder.filePath(QStringLiteral("no/such/folder/blanks.csv")); };
    QTest::mouseClick(window.btnSave, Qt::LeftButton);
    QCOMPARE(h.boxes.shown.size(), size_t(1));
    QVERIFY(h.boxes.shown.front().text.starts_with("The blank intervals could not be written to "));
    QCOMPARE(h.boxes.shown.front().caption, std::string("Display Check"));
}

QTEST_MAIN(DisplayCheckTest)
#include "DisplayCheckTest.moc"
