// TMainForm: construction, the first idle moment, fitting the surface, the run control and the
// tick road. The commands, the pop-up menu and the tabs are in TMainFormCommands.cpp; the status
// line in TMainFormStatus.cpp.
#include "app/TMainForm.h"

#include "app/DrawingArea.h"
#include "app/PaintPanel.h"
#include "app/TabControl.h"
#include "app/TabIcons.h"
#include "platform/display/DisplayFacts.h"
#include "platform/present/Presenter.h"
#include "platform/process/ProcessControl.h"
#include "render/CDlpCanvas.h"
#include "timing/CNbcTimer.h"
#include "timing/RetraceDriver.h"
#include "tools/PursuitWindow.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStatusBar>
#include <QTabBar>
#include <QTextBrowser>
#include <unistd.h>

namespace {

char const* const kTabCaptions[] = { "&Wheel", "&Crosshatch", "&Scanlines", "&Rectangle", "&Noise", "&Text", "&Documentation" };

}

void TimerTick(CNbcTimer*, void* context) { static_cast<CDlpCanvas*>(context)->Run(TestAction::Step); }

TMainForm::TMainForm(MainFormPlatform platform, QWidget* owner)
    : QWidget(owner)
    , m_platform(std::move(platform))
{
    BuildControls();
    BuildActions();
    BuildMenu();

    DocumentUrl = QVariant();

    process::ProcessControl& process = *m_platform.process;
    // The priorities are those of this process and of the window thread, which runs this.
    ProcessHandle = intptr_t(getpid());
    ThreadHandle = intptr_t(gettid());
    SavedPriorityClass = uint32_t(process.priorityClass());
    SavedThreadPriority = process.threadPriority();

    DriverHandle = -1;
    FirstIdlePending = true;
    // A new user learns from the status line where the menu is; the first pop-up removes the hint.
    HintText = QStringLiteral("(RIGHT-CLICK FOR OPTIONS)");
    PanelInset = PaintBox->borderWidth() + PaintBox->bevelWidth();

    Drawing->setGeometry(PanelInset, PanelInset, PaintBox->width() - 2 * PanelInset, PaintBox->height() - 2 * PanelInset);
    uintptr_t window = uintptr_t(Drawing->winId());
    if (m_platform.makePresenter)
        m_presenter = m_platform.makePresenter(window, PanelInset, PanelInset);
    PaintDC = m_presenter.get();

    RefreshHz = m_platform.display->refreshHz();
    ClockHz = double(RefreshHz);

    Canvas = std::make_unique<CDlpCanvas>(CanvasServices { m_platform.messageBoxes, m_platform.retraceDevice });
    if (m_platform.timerService && m_platform.counter)
        Clock = std::make_unique<CNbcTimer>(*m_platform.timerService, *m_platform.counter);
    else
        Clock = std::make_unique<CNbcTimer>();

    // The idle moment: the event loop is about to wait. The call is queued so that FirstIdle runs
    // as an ordinary event (it may show a message box); after the first, nothing is queued.
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (FirstIdlePending)
                QMetaObject::invokeMethod(this, &TMainForm::FirstIdle, Qt::QueuedConnection);
        });
    }
}

TMainForm::~TMainForm()
{
    // The pursuit view reads the canvas and the clock: it goes before them. Then the clock: its
    // thread must be gone before the canvas it draws into.
    delete Pursuit;
    Pursuit = nullptr;
    Clock.reset();
    Canvas.reset();
    DocumentUrl.clear();
    HintText.clear();
}

void TMainForm::BuildControls()
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Brevan Vantor"));
    setFixedSize(kClientWidth, kClientHeight);
    setBackgroundRole(QPalette::Button);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);

    TabsPanel = new TabControl(this);
    TabsPanel->setObjectName(QStringLiteral("TabsPanel"));
    TabsPanel->setGeometry(0, 0, kClientWidth, 451);

    Tabs = TabsPanel->tabBar();
    Tabs->setObjectName(QStringLiteral("Tabs"));
    Tabs->setIconSize(QSize(16, 16));
    for (int i = 0; i < 7; ++i)
        Tabs->addTab(TabIcon(i), QString::fromLatin1(kTabCaptions[i]));
    Tabs->setGeometry(0, 0, kClientWidth, TabControl::kTabHeight);
    Tabs->setCurrentIndex(0);

    PaintBox = new PaintPanel(TabsPanel);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    PaintBox->setGeometry(4, TabControl::kTabHeight, 756, 422);

    Drawing = new DrawingArea(PaintBox);
    Drawing->setObjectName(QStringLiteral("DrawingArea"));
    connect(Drawing, &DrawingArea::exposed, this, &TMainForm::OnDrawingExposed);

    WB = new QTextBrowser(PaintBox);
    WB->setObjectName(QStringLiteral("WB"));
    WB->setGeometry(224, 160, 300, 150);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 451, kClientWidth, 10);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    StatusBar->setGeometry(0, 461, kClientWidth, 25);

    connect(Tabs, &QTabBar::currentChanged, this, &TMainForm::TabsChange);
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Size reports that come while the window is still being built are not the final size; the
    // first real fitting happens at the first idle moment.
    if (Canvas && Clock)
        FormResize();
}

void TMainForm::FirstIdle()
{
    if (!FirstIdlePending)
        return;
    FirstIdlePending = false;
    FormResize();
    RunAction(QStringLiteral("Stop"));
    ShowBrowser(false);
    Canvas->CurrentTest = 0;
    Canvas->FrameReady = false;
    RunAction(QStringLiteral("Start"));
    bool toolPresent = m_platform.process->fileExists(kRetraceToolName);
    mitVRetrace->menuAction()->setVisible(toolPresent);
    if (toolPresent)
        actVRInstallExecute(-1);
}

void TMainForm::FormResize()
{
    if (!Canvas || !Clock)
        return;
    Clock->Suspended = true;
    Clock->WaitForTickInProgress();
    int width = PaintBox->width() - 2 * PanelInset;
    int height = PaintBox->height() - 2 * PanelInset;
    Drawing->setGeometry(PanelInset, PanelInset, std::max(width, 0), std::max(height, 0));
    Canvas->SetSurface(width, height, PaintDC, PanelInset, PanelInset);
    Clock->Suspended = false;
}

void TMainForm::actStartExecute()
{
    if (Clock->TimerId != 0)
        return;
    Canvas->ClearFrame();
    Canvas->SetClockHz(ClockHz);
    Clock->Start(ClockHz, TimerTick, Canvas.get());
    UpdateStatus();
}

void TMainForm::actStopExecute()
{
    if (Clock->TimerId == 0)
        return;
    Clock->Stop();
    repaint();
    Canvas->Run(TestAction::Step);
}

void TMainForm::actForwardExecute()
{
    if (Clock->TimerId == 0)
        Canvas->Run(TestAction::Step);
}

QAction* TMainForm::FindAction(QString const& word) const
{
    QString name = QStringLiteral("act") + word;
    for (qsizetype i = ActionList.size() - 1; i >= 0; --i) {
        if (ActionList[i]->objectName() == name)
            return ActionList[i];
    }
    return nullptr;
}

void TMainForm::RunAction(QString const& word)
{
    if (QAction* action = FindAction(word); action && action->isEnabled())
        action->trigger();
}

void TMainForm::OnDrawingExposed()
{
    // While the clock runs the next tick repaints anyway; while it is stopped, show the last
    // plane again. Either way only one thread presents at a time.
    if (Clock && Clock->TimerId == 0 && PaintDC)
        PaintDC->repaint();
}

void TMainForm::ShowBrowser(bool show)
{
    if (!show)
        WB->hide();
}

void TMainForm::contextMenuEvent(QContextMenuEvent* event)
{
    pupMainPopup();
    pupMain->exec(event->globalPos());
}
