// DisplayCheckWindow: the Display Check, a non-modal window beside the main window that shows the
// monitor's real refresh rate as measured from its vertical blanks, next to the rate the mode
// reports and the whole-Hz rate the clock's VSync uses, each with its distance in ppm, how many
// planes each blank got in retrace mode, with a live plot and a histogram of the intervals between
// those planes and the latest blanks that got none or more than one, and what kind of display
// server gives these blanks. "Use measured rate" sets the clock to the
// measured rate in fine steps; Save writes the blank intervals as CSV and, beside it under the same
// name with .png, the plot as it is shown.
//
// It owns the blank watch it reads (platform/display/BlankWatch.h), which gathers the blanks on a
// thread and a connection of its own: the window only takes what was gathered, a few times a
// second, on the window thread, so it never slows the clock nor reads the canvas. What it shows is
// worded by the core's DisplayCheck; this window only lays it out.
#pragma once

#include "platform/display/BlankWatch.h"
#include "projector/DisplayCheck.h"
#include "projector/Projector.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class IntervalPlot;
class QFileDevice;
class QLabel;
class QPushButton;
class QTimer;
namespace message {
class MessageBoxes;
}

class DisplayCheckWindow final : public QWidget, private projector::ProjectorObserver {
    Q_OBJECT
public:
    // What the window works with: the projector outlives it; the watch is its own.
    struct Source {
        projector::Projector* projector { nullptr };
        std::unique_ptr<display::BlankWatch> watch;
        display::ServerFacts facts;
        message::MessageBoxes* messageBoxes { nullptr };
    };

    // How often the window takes the gathered blanks and fits again.
    static constexpr int kRefreshMs = 250;

    // Shows the window beside `mainWindow`, creating it in `view` on first use with the source that
    // `makeSource` gives (asked only then). The main window keeps the keyboard.
    static void Open(DisplayCheckWindow*& view, std::function<Source()> const& makeSource, QWidget* mainWindow);

    DisplayCheckWindow(Source source, QWidget* mainWindow);
    ~DisplayCheckWindow() override;

    // Takes the blanks gathered since the last time, fits again and shows the lines.
    void Refresh();
    // Writes the intervals as CSV to `path` and the plot as PNG to PlotPath(path); reports a
    // failure in a message box and returns false.
    bool SaveTo(QString const& path);
    // Where the plot goes beside the CSV: its name with .png for a .csv suffix (any case), else
    // with .png added, so "blanks.csv" gives "blanks.png" and "blanks" "blanks.png".
    static QString PlotPath(QString const& csvPath);

    projector::DisplayCheck const& Check() const { return m_check; }

    // Controls.
    QLabel* lblMeasured { nullptr };
    QLabel* lblMode { nullptr };
    QLabel* lblClock { nullptr };
    QLabel* lblPlanes { nullptr };
    QLabel* lblMisses { nullptr };
    IntervalPlot* plotIntervals { nullptr };
    QLabel* lblServer { nullptr };
    QLabel* lblMeaning { nullptr };
    QPushButton* btnUseRate { nullptr };
    QPushButton* btnSave { nullptr };

    // Asks the user where to save; a test replaces it. An empty answer saves nothing.
    std::function<QString()> AskSavePath;

public slots:
    void btnUseRateClick();
    void btnSaveClick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ProjectorChanged(projector::Change change) override;
    void BuildControls();
    void ShowLines();
    void FitMisses();
    void SayNotWritten(QString const& what, QString const& path, QFileDevice const& file);

    Source m_source;
    projector::DisplayCheck m_check;
    std::vector<display::BlankStamp> m_taken; // reused for each refresh
    std::vector<present::PlaneLog::Entry> m_planes; // the same for the planes
    uint64_t m_planeCursor { 0 };
    QTimer* m_refresh { nullptr };
};
