// The pursuit view as the main window drives it: its command and shortcut, how it follows tab,
// segment and clock changes (taking each new picture once a tick has drawn it), and Save.
#include "MainFormHarness.h"
#include "tools/PursuitWindow.h"

#include <QAction>
#include <QComboBox>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// A Ctrl shortcut through the active main window, as a user would press it. (The offscreen
// platform activates every window it shows; on X11 the view leaves the keyboard to the main window.)
void pressCtrl(TMainForm& form, Qt::Key key)
{
    if (!form.isActiveWindow()) {
        form.show();
        QApplication::setActiveWindow(&form);
        [&] { QVERIFY(QTest::qWaitForWindowActive(&form)); }();
    }
    QTest::keyClick(&form, key, Qt::ControlModifier);
}

PursuitWindow& openWithShortcut(MainFormHarness& h)
{
    pressCtrl(*h.form, Qt::Key_E);
    [&] { QVERIFY(h.form->Pursuit); }();
    return *h.form->Pursuit;
}

// The canvas's saved frame, top-down, as the view's image would show it at speed 0.
QImage savedFrame(CDlpCanvas const& canvas)
{
    QImage image(canvas.Width, canvas.Height, QImage::Format_RGB32);
    for (int y = 0; y < canvas.Height; ++y)
        for (int x = 0; x < canvas.Width; ++x)
            image.setPixel(
                x, y, canvas.SavedFrame[std::size_t(canvas.Height - 1 - y) * std::size_t(canvas.Width) + std::size_t(x)] | 0xFF000000u);
    return image;
}

}

class PursuitTest : public QObject {
    Q_OBJECT
private slots:
    void commandFollowsTheSeparatorOnCtrlE();
    void followsTabsSegmentsAndClock();
    void saveWritesThePictureAsPng();
    void compensationAndTheGauge();
};

void PursuitTest::commandFollowsTheSeparatorOnCtrlE()
{
    MainFormHarness h;
    TMainForm& form = *h.form;
    QAction* pursuit = form.FindAction(QStringLiteral("Pursuit"));
    QVERIFY(pursuit);
    QCOMPARE(pursuit->text(), QStringLiteral("Pursuit View"));
    QCOMPARE(pursuit->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
    for (QAction* other : form.ActionList) {
        if (other != pursuit)
            QVERIFY2(!other->shortcuts().contains(pursuit->shortcut()), qPrintable(other->objectName()));
    }
    // The menu keeps its items and their order; the view comes after a separator, followed only by
    // the display check and the compensation it shows.
    QList<QAction*> items = form.pupMain->actions();
    QCOMPARE(items.size(), 13);
    QCOMPARE(items.at(8), form.FindAction("Capture"));
    QVERIFY(items.at(9)->isSeparator());
    QCOMPARE(items.at(10), pursuit);
    QCOMPARE(items.at(11), form.FindAction("DisplayCheck"));
    QCOMPARE(items.at(12), form.FindAction("Compensate"));

    QVERIFY(!form.Pursuit);
    PursuitWindow& view = openWithShortcut(h);
    QVERIFY(view.isVisible());
    QVERIFY(view.isWindow());
    QCOMPARE(view.windowTitle(), QStringLiteral("Pursuit View"));
    QCOMPARE(view.Shown(), PursuitWindow::Content::Wheel);
    QVERIFY(view.Explanation().contains(QStringLiteral("full colour")));
    QVERIFY(!view.btnSave->isEnabled());
    // Asked again, the same window comes back.
    openWithShortcut(h);
    QCOMPARE(form.Pursuit, &view);
}

void PursuitTest::followsTabsSegmentsAndClock()
{
    MainFormHarness h;
    TMainForm& form = *h.form;
    PursuitWindow& view = openWithShortcut(h);

    // A tab change restarts the clock with the picture not yet drawn: the view takes it once a
    // cycle of ticks has drawn it.
    form.Tabs->setCurrentIndex(CrosshatchTestNo);
    QVERIFY(view.Shown() != PursuitWindow::Content::Picture);
    h.tick(4);
    QTRY_COMPARE(view.Shown(), PursuitWindow::Content::Picture);
    QCOMPARE(view.View().size(), QSize(732, 398));
    QCOMPARE(view.Explanation(),
        QStringLiteral("Eye at 1200 px/s: each plane lands 20.0 px further; one wheel cycle spreads a white edge over 60.0 px"));

    // At speed 0 the view is the saved frame of the picture on the tab.
    view.edtSpeed->setValue(0);
    QCOMPARE(view.View(), savedFrame(form.Projector().Canvas()));
    view.edtSpeed->setValue(600);
    QVERIFY(view.View() != savedFrame(form.Projector().Canvas()));

    // A wheel layout: five planes, the same picture.
    pressCtrl(form, Qt::Key_5);
    QTRY_VERIFY(view.Explanation().endsWith(QStringLiteral("over 50.0 px")));

    // A clock command: 1 Hz, so each plane lands 600 px further once the restarted picture is drawn.
    pressCtrl(form, Qt::Key_7);
    h.tick(6);
    QTRY_VERIFY(view.Explanation().contains(QStringLiteral("lands 600.0 px further")));

    // The Rectangle draws its square only at the first frame boundary after its set-up: until
    // then the saved frame still holds the crosshatch. The view takes the square once drawn.
    QImage const crosshatch = savedFrame(form.Projector().Canvas());
    view.edtSpeed->setValue(0);
    form.Tabs->setCurrentIndex(RectangleTestNo);
    h.tick();
    // The view looks again on its retry timer; once it has, the frame is still the crosshatch.
    auto* retry = view.findChild<QTimer*>();
    QVERIFY(retry);
    QSignalSpy looked(retry, &QTimer::timeout);
    QVERIFY(looked.wait(2000));
    QCOMPARE(savedFrame(form.Projector().Canvas()), crosshatch);
    h.tick(5);
    QVERIFY(savedFrame(form.Projector().Canvas()) != crosshatch);
    QTRY_COMPARE(view.View(), savedFrame(form.Projector().Canvas()));

    // The Documentation tab and the Wheel have nothing to pull apart.
    form.Tabs->setCurrentIndex(6);
    QCOMPARE(view.Shown(), PursuitWindow::Content::Documentation);
    QVERIFY(view.View().isNull());
    form.Tabs->setCurrentIndex(WheelTestNo);
    QCOMPARE(view.Shown(), PursuitWindow::Content::Wheel);

    // Closed, the view stands still; opened again, it catches up.
    view.close();
    form.Tabs->setCurrentIndex(CrosshatchTestNo);
    h.tick(6);
    // Nothing is left to change it: no retry is due and the posted events have run.
    QCoreApplication::processEvents();
    QVERIFY(!retry->isActive());
    QCOMPARE(view.Shown(), PursuitWindow::Content::Wheel);
    QCOMPARE(&openWithShortcut(h), &view);
    QCOMPARE(view.Shown(), PursuitWindow::Content::Picture);
}

void PursuitTest::saveWritesThePictureAsPng()
{
    MainFormHarness h;
    TMainForm& form = *h.form;
    PursuitWindow& view = openWithShortcut(h);
    form.Tabs->setCurrentIndex(RectangleTestNo);
    h.tick(4);
    QTRY_COMPARE(view.Shown(), PursuitWindow::Content::Picture);
    view.cbxDirection->setCurrentIndex(1);

    QTemporaryDir folder;
    QString const path = folder.filePath(QStringLiteral("view.png"));
    view.AskSavePath = [&] { return path; };
    QTest::mouseClick(view.btnSave, Qt::LeftButton);
    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("png"));
    QImage saved = reader.read();
    QCOMPARE(saved.size(), view.View().size());
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), view.View());
    QVERIFY(h.boxes.shown.empty());

    // A place that cannot be written is reported, not passed over.
    QString const nowhere = folder.filePath(QStringLiteral("missing/view.png"));
    QVERIFY(!view.SaveTo(nowhere));
    QCOMPARE(h.boxes.shown.size(), std::size_t(1));
    QVERIFY(QString::fromStdString(h.boxes.shown[0].text).contains(nowhere));
    QVERIFY(!QFile::exists(nowhere));

    // Cancelling the dialog writes nothing.
    view.AskSavePath = [] { return QString(); };
    QTest::mouseClick(view.btnSave, Qt::LeftButton);
    QCOMPARE(h.boxes.shown.size(), std::size_t(1));
}

// Ctrl+M on Scanlines: the mark, the view's picture and its line follow the switch; on a still
// picture the command is disabled and says why. The gauge reads the fringe at the chosen speed.
void PursuitTest::compensationAndTheGauge()
{
    MainFormHarness h;
    TMainForm& form = *h.form;
    QAction* compensate = form.FindAction(QStringLiteral("Compensate"));
    QVERIFY(compensate);
    QCOMPARE(compensate->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
    PursuitWindow& view = openWithShortcut(h);
    form.Tabs->setCurrentIndex(ScanlinesTestNo);
    h.tick(8);
    QTRY_COMPARE(view.Shown(), PursuitWindow::Content::Picture);
    QVERIFY(view.Explanation().endsWith(QStringLiteral("Planes not compensated: the lines spread into colours")));

    // Followed diagonally at the lines' own speed (2 px per frame of 3 planes at 60 Hz).
    view.cbxDirection->setCurrentIndex(2);
    view.edtSpeed->setValue(40);
    QImage const uncompensated = view.View();
    form.pupMainPopup();
    QVERIFY(compensate->isEnabled());
    QVERIFY(!compensate->isChecked());
    pressCtrl(form, Qt::Key_M);
    QCOMPARE(form.Projector().Snapshot().compensation, MotionCompensation::On);
    QVERIFY(view.Explanation().contains(QStringLiteral("Planes compensated: an eye following the lines (diagonal, 40.0 px/s)")));
    QVERIFY(view.View() != uncompensated);
    form.pupMainPopup();
    QVERIFY(compensate->isChecked());

    // The gauge at 1200 px/s, 60 Hz, three planes, 250 cm and 96 dpi.
    view.edtSpeed->setValue(1200);
    view.edtPitch->setValue(25.4 / 96);
    QVERIFY2(view.GaugeText().startsWith(QStringLiteral("Fringe 60.0 px = 15.88 mm = 0.364°: above the 0.26° threshold. Below it from 84 "
                                                        "fields/s; 3-segment wheels: 1x 180/s below")),
        qPrintable(view.GaugeText()));
    view.edtDistance->setValue(1000);
    QVERIFY(view.lblGauge->text().contains(QStringLiteral("0.091°: below")));

    // On the Rectangle the switch keeps its state but cannot be used.
    form.Tabs->setCurrentIndex(RectangleTestNo);
    form.pupMainPopup();
    QVERIFY(!compensate->isEnabled());
    QVERIFY(compensate->toolTip().contains(QStringLiteral("jumps rather than moves")));
    pressCtrl(form, Qt::Key_M);
    QCOMPARE(form.Projector().Snapshot().compensation, MotionCompensation::On);
}

QTEST_MAIN(PursuitTest)
#include "PursuitTest.moc"
