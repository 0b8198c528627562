// DisplayCheckWindow: see DisplayCheckWindow.h. The window owns its controls, its refresh timer and
// the blank watch; the figures and their words are the core's DisplayCheck.
#include "tools/DisplayCheckWindow.h"

#include "platform/message/MessageBoxes.h"
#include "tools/IntervalPlot.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QSaveFile>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Pixels between the main window and this one.
constexpr int kGap = 8;
// The window title and the caption of its message boxes.
constexpr char kCaption[] = "Display Check";

}

void DisplayCheckWindow::Open(DisplayCheckWindow*& view, std::function<Source()> const& makeSource, QWidget* mainWindow)
{
    // Only the first call creates the window and calls makeSource; later calls reuse `view` and
    // keep the place the window already has.
    if (!view) {
        view = new DisplayCheckWindow(makeSource(), mainWindow);
        // Below the main window where there is room, else at its right, else where it is.
        view->adjustSize();
        QRect const main = mainWindow->frameGeometry();
        QScreen* screen = mainWindow->screen() ? mainWindow->screen() : QGuiApplication::primaryScreen();
        // With no screen at all, the room is a huge square from the main window's corner, so the
        // window goes below it.
        QRect const room = screen ? screen->availableGeometry() : QRect(main.topLeft(), QSize(1 << 15, 1 << 15));
        QSize const size = view->frameGeometry().size();
        // Main bottom at 500, gap 8, height 300: 808 fits under a room bottom of 1040, so the top
        // goes to 508.
        if (main.bottom() + kGap + size.height() <= room.bottom())
            view->move(main.left(), main.bottom() + kGap);
        else if (main.right() + kGap + size.width() <= room.right())
            view->move(main.right() + kGap, main.top());
    }
    // Every call shows, raises and refreshes, so reopening brings the window forward with fresh
    // figures.
    view->show();
    view->raise();
    view->Refresh();
}

DisplayCheckWindow::DisplayCheckWindow(Source source, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window)
    , m_source(std::move(source))
    , m_check(m_source.facts)
{
    setObjectName(QStringLiteral("DisplayCheckWindow"));
    setWindowTitle(QString::fromLatin1(kCaption));
    // A companion: the main window keeps the keyboard, so its commands go on working meanwhile.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A missing watch is replaced, so later calls through m_source.watch need no null test.
    if (!m_source.watch)
        m_source.watch = std::make_unique<display::NoBlankWatch>();
    BuildControls();

    // Parented to the window, so the timer ends with it; it calls Refresh every kRefreshMs.
    m_refresh = new QTimer(this);
    m_refresh->setInterval(kRefreshMs);
    connect(m_refresh, &QTimer::timeout, this, &DisplayCheckWindow::Refresh);
    m_refresh->start();
    // Matched by RemoveObserver in the destructor, so the projector never reports to a destroyed
    // window.
    m_source.projector->AddObserver(this);

    // btnSaveClick asks through this function, which can be replaced.
    AskSavePath = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Save Blank Intervals (the plot goes beside them as .png)"),
            QStringLiteral("blanks.csv"), QStringLiteral("CSV files (*.csv)"));
    };
    // Fills the lines before the first refresh.
    ShowLines();
}

DisplayCheckWindow::~DisplayCheckWindow() { m_source.projector->RemoveObserver(this); }

void DisplayCheckWindow::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    // Each label is named, selectable and added to the column at once, so the order of calls is
    // the order on screen.
    auto label = [&](char const* name) {
        auto* shown = new QLabel(this);
        shown->setObjectName(QString::fromLatin1(name));
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(shown);
        return shown;
    };
    lblMeasured = label("lblMeasured");
    QFont bold = lblMeasured->font();
    bold.setBold(true);
    lblMeasured->setFont(bold);
    lblMode = label("lblMode");
    lblClock = label("lblClock");
    lblPlanes = label("lblPlanes");
    plotIntervals = new IntervalPlot(this);
    layout->addWidget(plotIntervals);
    lblMisses = label("lblMisses");
    lblMisses->setWordWrap(true);
    lblMisses->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblServer = label("lblServer");
    lblMeaning = label("lblMeaning");
    lblMeaning->setWordWrap(true);
    // Gives the wrapped explanation room before it breaks lines.
    lblMeaning->setMinimumWidth(420);

    auto* buttons = new QHBoxLayout;
    btnUseRate = new QPushButton(QStringLiteral("Use measured rate"), this);
    btnUseRate->setObjectName(QStringLiteral("btnUseRate"));
    btnSave = new QPushButton(QStringLiteral("Save..."), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    buttons->addWidget(btnUseRate);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    layout->addLayout(buttons);
    connect(btnUseRate, &QPushButton::clicked, this, &DisplayCheckWindow::btnUseRateClick);
    connect(btnSave, &QPushButton::clicked, this, &DisplayCheckWindow::btnSaveClick);
}

void DisplayCheckWindow::ProjectorChanged(projector::Change change)
{
    // Only status changes redraw the lines; other changes wait for the timer.
    if (change == projector::Change::Status)
        ShowLines();
}

void DisplayCheckWindow::Refresh()
{
    // Emptied first so Add gets only the blanks taken on this round.
    m_taken.clear();
    m_source.watch->TakeBlanks(m_taken);
    m_check.Add(m_taken);
    if (present::Presenter const* presenter = m_source.projector->Presenter()) {
        // Planes are read only when a presenter with a plane log exists; the cursor is kept across
        // refreshes and handed to ReadSince each time.
        if (present::PlaneLog const* log = presenter->planeLog()) {
            m_planes.clear();
            log->ReadSince(m_planeCursor, m_planes);
            m_check.AddPlanes(m_planes);
        }
    }
    ShowLines();
}

// A window does not follow its wrapped labels' heights by itself, so ten misses would run over the
// lines below: the label's minimum grows with what it has to show at its width, here and whenever
// the window is resized (never shrinking, so the window does not jump as misses come and go).
void DisplayCheckWindow::FitMisses()
{
    // Measured at the label's present width, and applied only when it needs more than its current
    // minimum.
    if (int const needed = lblMisses->heightForWidth(lblMisses->width()); needed > lblMisses->minimumHeight())
        lblMisses->setMinimumHeight(needed);
}

void DisplayCheckWindow::resizeEvent(QResizeEvent* event)
{
    // The base class runs first, so the label has its new width when it is measured.
    QWidget::resizeEvent(event);
    FitMisses();
}

void DisplayCheckWindow::ShowLines()
{
    // Without a watch the line says so instead of giving the check's figure.
    if (m_source.watch->Watching())
        lblMeasured->setText(QString::fromStdString(m_check.MeasuredLine()));
    else
        lblMeasured->setText(QStringLiteral("Measured: no blanks to watch (the display server offers none)"));
    lblMode->setText(QString::fromStdString(m_check.ModeLine()));
    lblClock->setText(QString::fromStdString(m_check.ClockLine(m_source.projector->RefreshHz())));
    present::Presenter const* presenter = m_source.projector->Presenter();
    lblPlanes->setText(QString::fromStdString(projector::DisplayCheck::PlanesLine(presenter ? presenter->planeCounts() : std::nullopt)));
    QString misses = QStringLiteral("Latest misses:");
    for (std::string const& miss : m_check.LastMisses())
        misses += QStringLiteral(" ") + QString::fromStdString(miss) + QStringLiteral(";");
    // chopped(1) drops the last ";": misses a and b show as "Latest misses: a; b".
    lblMisses->setText(m_check.LastMisses().empty() ? QStringLiteral("Latest misses: none") : misses.chopped(1));
    FitMisses();
    // 0 tells the plot there is no rate; 59.94 Hz gives a period of about 16.683 ms.
    double const periodMs = m_check.Fit().Verdict() == timing::FitVerdict::Rate ? 1000.0 / m_check.Fit().Hz() : 0.0;
    plotIntervals->Show(m_check.PlaneIntervalsMs(), periodMs);
    lblServer->setText(QString::fromStdString(m_check.ServerLine()));
    lblMeaning->setText(QString::fromStdString(m_check.Meaning()));
    // Using a rate needs a fitted rate; saving needs at least one blank.
    btnUseRate->setEnabled(m_check.Fit().Verdict() == timing::FitVerdict::Rate);
    btnSave->setEnabled(!m_check.Blanks().empty());
}

void DisplayCheckWindow::btnUseRateClick()
{
    // Tested again, so a click never sends the rate of a failed fit.
    if (m_check.Fit().Verdict() == timing::FitVerdict::Rate)
        m_source.projector->UseMeasuredRate(m_check.Fit().Hz());
}

void DisplayCheckWindow::btnSaveClick()
{
    // No asking function, or an empty answer, saves nothing.
    QString const path = AskSavePath ? AskSavePath() : QString();
    if (!path.isEmpty())
        SaveTo(path);
}

QString DisplayCheckWindow::PlotPath(QString const& csvPath)
{
    QString const suffix = QStringLiteral(".csv");
    // "a.CSV" becomes "a.png"; "a.txt" becomes "a.txt.png".
    if (csvPath.endsWith(suffix, Qt::CaseInsensitive))
        return csvPath.chopped(suffix.size()) + QStringLiteral(".png");
    return csvPath + QStringLiteral(".png");
}

bool DisplayCheckWindow::SaveTo(QString const& path)
{
    // Each file is written beside its target and renamed into place, so a failed save leaves no
    // half a file.
    QSaveFile file(path);
    std::string const csv = m_check.Csv();
    // Short-circuit: commit only follows a complete write, and any failing step reports this file.
    if (!(file.open(QIODevice::WriteOnly) && file.write(csv.data(), qint64(csv.size())) == qint64(csv.size()) && file.commit())) {
        SayNotWritten(QStringLiteral("The blank intervals"), path, file);
        return false;
    }
    // The plot at the size it has on screen, drawn afresh from what it shows now.
    QImage plot(plotIntervals->size(), QImage::Format_RGB32);
    plotIntervals->render(&plot);
    QString const plotPath = PlotPath(path);
    QSaveFile plotFile(plotPath);
    if (!(plotFile.open(QIODevice::WriteOnly) && plot.save(&plotFile, "PNG") && plotFile.commit())) {
        SayNotWritten(QStringLiteral("The plot"), plotPath, plotFile);
        // The CSV is already committed by now, so it stays when only the plot fails.
        return false;
    }
    return true;
}

void DisplayCheckWindow::SayNotWritten(QString const& what, QString const& path, QFileDevice const& file)
{
    QString text = QStringLiteral("%1 could not be written to %2.").arg(what, path);
    // The file's own error text is added only when it reports an error.
    if (file.error() != QFileDevice::NoError && !file.errorString().isEmpty())
        text += QStringLiteral(" ") + file.errorString();
    // The program's message boxes are used when given, else Qt's warning box.
    if (m_source.messageBoxes)
        m_source.messageBoxes->show(text.toStdString(), kCaption);
    else
        QMessageBox::warning(this, QString::fromLatin1(kCaption), text);
}
