// The capture on the real window, with the screen grab, the save-file dialog and the beep answered
// by the test: the naming rules in their order (the settings dialog driven with real keys and
// clicks), and every failure giving its message, no partial file, an earlier capture intact and the
// clock's ticks let through again.
#include "FakeSaveFileChooser.h"
#include "FakeScreenGrabber.h"
#include "MainFormHarness.h"

#include "platform/raster/BmpWriter.h"
#include "tools/QtSaveFileChooser.h"
#include "tools/SaveFileChooser.h"
#include "tools/ScreenGrabber.h"
#include "tools/TfrmCapture.h"
#include "tools/WindowCapture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that cannot be opened reads as an empty array, so a missing file fails the byte
// comparisons instead of stopping the test.
QByteArray readAll(QString const& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test builds its own window, temporary folder and settings dialog, and points the window's
// capture tool at the fake grabber, the fake chooser and a counting beep; nothing is shared
// between tests.
struct CaptureFixture {
    CaptureFixture()
    {
        // As the entry point does: the settings dialog is made right after the window.
        dialog = new TfrmCapture(h.form.get());
        // The fake grabber sees the projector's clock, so it can record in suspendedDuringGrab
        // whether the ticks were held while the screen was read.
        grabber.clock = &h.form->Projector().Clock();
        tools::WindowCapture& tool = h.form->CaptureTool();
        tool.Grabber = &grabber;
        tool.SaveDialog = &chooser;
        // The beep counts saved captures: in the tables every row beeps once per file actually
        // written, and a cancelled or failed capture does not beep.
        tool.Beep = [this] { ++beeps; };
        // With program "korale" in the temporary folder, the default name becomes
        // "<dir>/korale.bmp".
        setProgram(QStringLiteral("korale"));
    }

    // The capture derives its default name from this path, so setting it picks the folder and base
    // name; for example, "a.b.exe" gives "a.b.bmp".
    void setProgram(QString const& relative) { h.form->CaptureTool().ProgramFile = QFile::encodeName(path(relative)).toStdString(); }
    QString path(QString const& relative) const { return dir.path() + '/' + relative; }
    // Hidden and system entries are listed too, so a leftover temporary file or a link left behind
    // shows up; sorted by name to compare with a sorted expectation.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name); }
    // These are the bytes the fake returned last, which every file the capture writes must equal
    // exactly.
    QByteArray grabbed() const { return QByteArray(reinterpret_cast<char const*>(grabber.last.data()), qsizetype(grabber.last.size())); }

    // Runs the Capture command; when the settings dialog comes up, `inDialog` plays the user.
    void capture(std::function<void(TfrmCapture&)> const& inDialog = {})
    {
        // Without a handler no timer is set, for captures that are not expected to show the
        // settings dialog.
        if (inDialog) {
            // Tied to the window, so that a run whose dialog never came up cannot leave the timer
            // behind to fire into a later test after this fixture is gone.
            QTimer::singleShot(0, h.form.get(), [this, inDialog] {
                // The zero timer fires inside the dialog's own event loop while RunAction is
                // blocked in it; if another dialog or none is up, the user does nothing. The name
                // is read before the user changes it.
                if (QApplication::activeModalWidget() == dialog) {
                    shownName = dialog->edtName->text();
                    inDialog(*dialog);
                }
            });
        }
        // While the settings dialog is open, this call does not return until the timer's handler
        // has closed it.
        h.form->RunAction(QStringLiteral("Capture"));
    }

    MainFormHarness h;
    QTemporaryDir dir;
    // The dialog's parent is the window, which owns and deletes it.
    TfrmCapture* dialog { nullptr };
    FakeScreenGrabber grabber;
    FakeSaveFileChooser chooser;
    int beeps { 0 };
    QString shownName;
};

}

class CaptureTest : public QObject {
    Q_OBJECT
private slots:
    void settingsAtStart();
    void namingRules_data();
    void namingRules();
    void failures_data();
    void failures();
    void saveFileDialog();
};

void CaptureTest::settingsAtStart()
{
    CaptureFixture f;
    // The dialog is created hidden and only comes up during a capture.
    QVERIFY(f.dialog->isHidden());
    QCOMPARE(f.dialog->windowTitle(), QStringLiteral("Capture Settings"));
    QCOMPARE(f.dialog->size(), QSize(230, 201));
    QVERIFY(f.dialog->chkShowDialog->isChecked());
    QVERIFY(!f.dialog->chkPrompt->isChecked());
    QVERIFY(!f.dialog->chkAutoNumber->isChecked());
    QVERIFY(f.dialog->btnOK->isDefault());
    // The keyboard walks the settings in their order, then the buttons.
    QList<QWidget*> order { f.dialog->chkShowDialog, f.dialog->chkPrompt, f.dialog->chkAutoNumber, f.dialog->edtName, f.dialog->btnOK,
        f.dialog->btnCancel };
    // Each widget's next tab stop must be the following entry, so the walk covers all five steps
    // from the first box to Cancel.
    for (qsizetype i = 0; i + 1 < order.size(); ++i) {
        QWidget* next = order[i]->nextInFocusChain();
        // Focus-chain members that take no Tab focus are passed over, as the keyboard would.
        while (!(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        QCOMPARE(next, order[i + 1]);
    }
}

// How the user answers the settings dialog when it comes up.
enum class InDialog { Enter, Escape, Cancel, TypeShotThenOK, ClearThenOK, UncheckAndNumberThenOK };

void CaptureTest::namingRules_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("showDialog");
    QTest::addColumn<bool>("prompt");
    QTest::addColumn<bool>("autoNumber");
    QTest::addColumn<QStringList>("existing");
    // Holds an InDialog value as an int, cast back in namingRules.
    QTest::addColumn<int>("inDialog");
    QTest::addColumn<QString>("chooserAnswer"); // empty: the user cancels the save-file dialog
    QTest::addColumn<int>("captures");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<int>("beeps");

    // An alias, so each row below reads as one call.
    auto& row = QTest::newRow;
    QStringList none;
    row("dialog, Enter saves the default name")
        << "korale" << true << false << false << none << int(InDialog::Enter) << "" << 1 << QStringList { "korale.bmp" } << 1;
    row("dialog, Esc saves nothing") << "korale" << true << false << false << none << int(InDialog::Escape) << "" << 1 << none << 0;
    row("dialog, Cancel saves nothing") << "korale" << true << false << false << none << int(InDialog::Cancel) << "" << 1 << none << 0;
    row("dialog, OK with no name saves nothing")
        << "korale" << true << false << false << none << int(InDialog::ClearThenOK) << "" << 1 << none << 0;
    row("dialog, a name without extension as typed")
        << "korale" << true << false << false << none << int(InDialog::TypeShotThenOK) << "" << 1 << QStringList { "shot" } << 1;
    // With both the dialog and numbering on, the dialog's default name wins: korale.bmp, not
    // korale0.bmp.
    row("dialog decides over numbering") << "korale" << true << false << true << none << int(InDialog::Enter) << "" << 1
                                         << QStringList { "korale.bmp" } << 1;
    // The first capture shows the dialog and saves korale.bmp; the user unchecks the dialog and
    // checks numbering, so the second capture runs without a dialog and takes korale0.bmp.
    row("dialog unchecked counts from the next capture")
        << "korale" << true << false << false << none << int(InDialog::UncheckAndNumberThenOK) << "" << 2
        << QStringList { "korale.bmp", "korale0.bmp" } << 2;
    row("prompt, confirmed") << "korale" << false << true << true << none << 0 << "chosen.bmp" << 1 << QStringList { "chosen.bmp" } << 1;
    row("prompt, cancelled") << "korale" << false << true << false << none << 0 << "" << 1 << none << 0;
    // With korale0 and korale2 present, the first capture takes the lowest free number, 1, and the
    // second then takes 3.
    row("numbering fills the gap first") << "korale" << false << false << true << QStringList { "korale0.bmp", "korale2.bmp" } << 0 << ""
                                         << 2 << QStringList { "korale1.bmp", "korale3.bmp" } << 2;
    // A link whose target is missing still takes its number, so the capture uses korale1.bmp and
    // leaves the link alone.
    row("numbering skips a dangling link") << "korale" << false << false << true << QStringList { "korale0.bmp -> gone.bmp" } << 0 << ""
                                           << 1 << QStringList { "korale1.bmp" } << 1;
    row("no box: the default name, replaced each time")
        << "korale" << false << false << false << QStringList { "korale.bmp" } << 0 << "" << 2 << QStringList { "korale.bmp" } << 2;
    // completeBaseName removes only the last suffix, keeping "a.b".
    row("a program name with several dots") << "a.b.exe" << false << false << false << none << 0 << "" << 1 << QStringList { "a.b.bmp" }
                                            << 1;
}

void CaptureTest::namingRules()
{
    QFETCH(QString, program);
    QFETCH(bool, showDialog);
    QFETCH(bool, prompt);
    QFETCH(bool, autoNumber);
    QFETCH(QStringList, existing);
    QFETCH(int, inDialog);
    QFETCH(QString, chooserAnswer);
    QFETCH(int, captures);
    QFETCH(QStringList, written);
    QFETCH(int, beeps);

    CaptureFixture f;
    f.setProgram(program);
    // The boxes are set directly before any capture; only the UncheckAndNumberThenOK row changes
    // them through the dialog.
    f.dialog->chkShowDialog->setChecked(showDialog);
    f.dialog->chkPrompt->setChecked(prompt);
    f.dialog->chkAutoNumber->setChecked(autoNumber);
    // "name -> target" is a symbolic link to a target that need not exist; it must stay a link.
    QStringList existingNames, links;
    for (QString const& entry : existing) {
        QStringList const link = entry.split(QStringLiteral(" -> "));
        existingNames << link[0];
        if (link.size() == 2) {
            // The target is a bare relative name, so it resolves inside the temporary folder and
            // need not exist.
            QVERIFY(::symlink(QFile::encodeName(link[1]).constData(), QFile::encodeName(f.path(link[0])).constData()) == 0);
            links << link[0];
            continue;
        }
        QFile file(f.path(entry));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Non-empty content, so a file the capture replaced differs from one it left alone.
        file.write("earlier");
    }
    // Left unset, the fake chooser answers as if the user had cancelled.
    if (!chooserAnswer.isEmpty())
        f.chooser.answer = QFile::encodeName(f.path(chooserAnswer)).toStdString();

    QString const defaultName = f.path(QFileInfo(program).completeBaseName() + ".bmp");
    auto user = [&f, inDialog](TfrmCapture& dialog) {
        switch (InDialog(inDialog)) {
        case InDialog::Enter:
            // Return in the name field activates the default button, OK.
            QTest::keyClick(dialog.edtName, Qt::Key_Return);
            break;
        case InDialog::Escape:
            QTest::keyClick(dialog.edtName, Qt::Key_Escape);
            break;
        case InDialog::Cancel:
            QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
            break;
        case InDialog::TypeShotThenOK:
            // A full path with no extension; the row expects the file saved under exactly that
            // name.
            dialog.edtName->setText(f.path(QStringLiteral("shot")));
            QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
            break;
        case InDialog::ClearThenOK:
            dialog.edtName->clear();
            QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
            break;
        case InDialog::UncheckAndNumberThenOK:
            // Each click toggles its box: the dialog goes off, and numbering (off in this row)
            // comes on.
            QTest::mouseClick(dialog.chkShowDialog, Qt::LeftButton);
            QTest::mouseClick(dialog.chkAutoNumber, Qt::LeftButton);
            QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
            break;
        }
    };
    // Every capture sets its own timer; when a capture shows no dialog, that timer finds nothing
    // modal and does nothing.
    for (int i = 0; i < captures; ++i)
        f.capture(user);

    if (showDialog)
        QCOMPARE(f.shownName, defaultName);
    if (prompt && !showDialog)
        QCOMPARE(QString::fromStdString(f.chooser.offered), defaultName);
    QCOMPARE(f.beeps, beeps);
    for (QString const& name : written)
        QCOMPARE(readAll(f.path(name)), f.grabbed());
    // Duplicates are removed because a written name may replace an existing file, as korale.bmp
    // does in the "no box" row.
    QStringList expected = existingNames + written;
    expected.removeDuplicates();
    expected.sort();
    QCOMPARE(f.files(), expected);
    for (QString const& link : links)
        QVERIFY2(QFileInfo(f.path(link)).isSymLink(), qPrintable(link));
    // After every capture, saved or not, the clock's ticks run again and no message box was shown.
    QVERIFY(!f.h.form->Projector().Clock().Suspended);
    QVERIFY(f.h.boxes.shown.empty());
}

enum class Failure { MissingFolder, UnwritableFolder, FileSizeLimit, GrabFails };

void CaptureTest::failures_data()
{
    QTest::addColumn<int>("failure");
    QTest::newRow("missing folder") << int(Failure::MissingFolder);
    QTest::newRow("unwritable folder") << int(Failure::UnwritableFolder);
    QTest::newRow("write fails part way") << int(Failure::FileSizeLimit);
    QTest::newRow("screen cannot be read") << int(Failure::GrabFails);
}

void CaptureTest::failures()
{
    QFETCH(int, failure);
    CaptureFixture f;
    // Captures go straight to the default name, with no dialog to answer.
    f.dialog->chkShowDialog->setChecked(false);

    // An earlier capture of the same name.
    f.capture();
    QCOMPARE(f.beeps, 1);
    QByteArray const earlier = readAll(f.path("korale.bmp"));
    QVERIFY(!earlier.isEmpty());
    // The flag is cleared, so the later check proves that the failing capture also held the clock
    // during its grab.
    f.grabber.suspendedDuringGrab = false;

    QString target = f.path("korale.bmp");
    // This is filled only in the file-size case, where it is also restored.
    rlimit savedLimit {};
    switch (Failure(failure)) {
    case Failure::MissingFolder:
        f.setProgram(QStringLiteral("missing/korale"));
        target = f.path("missing/korale.bmp");
        break;
    case Failure::UnwritableFolder:
        // Read and execute only: the folder can be listed, but no file can be created in it.
        QVERIFY(::chmod(QFile::encodeName(f.dir.path()).constData(), 0555) == 0);
        // Root may write anywhere; an ordinary user's file-system identity may not write here.
        if (::geteuid() == 0)
            ::setfsuid(65534);
        break;
    case Failure::FileSizeLimit:
        // 64 kB of the 1.1 MB picture reach the disk, then the write fails.
        std::signal(SIGXFSZ, SIG_IGN);
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &savedLimit) == 0);
        {
            // The soft limit is lowered and the hard limit is kept, so the saved limit can be set
            // back afterwards.
            rlimit limit { 64 * 1024, savedLimit.rlim_max };
            QVERIFY(::setrlimit(RLIMIT_FSIZE, &limit) == 0);
        }
        break;
    case Failure::GrabFails:
        f.grabber.fail = true;
        break;
    }

    f.capture();

    // Identity and permissions are restored before any check, because a failing QCOMPARE returns
    // early, and the temporary folder must be writable to be removed.
    if (Failure(failure) == Failure::UnwritableFolder) {
        ::setfsuid(0);
        ::chmod(QFile::encodeName(f.dir.path()).constData(), 0700);
    }
    if (Failure(failure) == Failure::FileSizeLimit) {
        ::setrlimit(RLIMIT_FSIZE, &savedLimit);
        std::signal(SIGXFSZ, SIG_DFL);
    }

    // The screen is read in every case, including the missing folder, so the grab comes before the
    // file is created.
    QCOMPARE(f.grabber.grabs, 2);
    QVERIFY(f.grabber.suspendedDuringGrab);
    QVERIFY(!f.h.form->Projector().Clock().Suspended);
    QCOMPARE(f.beeps, 1);
    QCOMPARE(int(f.h.boxes.shown.size()), 1);
    // The one message names the full path the capture tried to write.
    QCOMPARE(QString::fromStdString(f.h.boxes.shown[0].text), "Cannot create file " + target);
    QCOMPARE(readAll(f.path("korale.bmp")), earlier);
    // No partial or temporary file is left next to the earlier capture.
    QCOMPARE(f.files(), QStringList { "korale.bmp" });
}

// The real save-file dialog: it opens at the full default name, offers bitmap files, does not ask
// before replacing, and adds the extension to a name typed without one.
void CaptureTest::saveFileDialog()
{
    QTemporaryDir dir;
    QString offered = dir.path() + "/korale.bmp";
    QString typed = dir.path() + "/typed";
    QStringList filters;
    QString suffix;
    bool asksBeforeReplacing = true;
    QString startName;
    // The timer fires inside the file dialog's modal loop; it records the options, then answers
    // with a name that has no extension.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        filters = dialog->nameFilters();
        suffix = dialog->defaultSuffix();
        asksBeforeReplacing = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        startName = dialog->selectedFiles().value(0);
        dialog->selectFile(typed);
        // The cast reaches QDialog's public accept, which virtual dispatch still sends to the file
        // dialog's own accept; that is where the default suffix is added.
        static_cast<QDialog*>(dialog)->accept();
    });
    QtSaveFileChooser chooser;
    std::optional<std::string> chosen = chooser.ChooseSaveName(nullptr, QFile::encodeName(offered).toStdString());
    QCOMPARE(filters, QStringList { "Bitmap Files (*.bmp)" });
    QCOMPARE(suffix, QStringLiteral("bmp"));
    QVERIFY(!asksBeforeReplacing);
    QCOMPARE(startName, offered);
    QVERIFY(chosen.has_value());
    // The default suffix turns "typed" into "typed.bmp".
    QCOMPARE(QString::fromStdString(*chosen), typed + ".bmp");
}

// QTEST_MAIN creates the QApplication that the widgets and the modal loops need.
QTEST_MAIN(CaptureTest)
#include "CaptureTest.moc"
