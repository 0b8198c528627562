// TMainForm: construction, the first idle moment, fitting the surface, the run control and the
// tick road. The commands, the pop-up menu and the tabs are in TMainFormCommands.cpp; the status
// line in TMainFormStatus.cpp.
#include "app/TMainForm.h"

#include "app/DrawingArea.h"
#include "app/PaintPanel.h"
#include "app/TabControl.h"
#include "app/TabIcons.h"
#include "platform/display/DisplayFacts.h"
#include "platform/message/MessageBoxes.h"
#include "platform/present/Presenter.h"
#include "platform/process/ProcessControl.h"
#include "platform/retrace/RetraceDevice.h"
#include "render/CDlpCanvas.h"
#include "render/TimerTick.h"
#include "timing/CNbcTimer.h"
#include "timing/RetraceDriver.h"
#include "tools/PursuitWindow.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStatusBar>
#include <QTabBar>

namespace {

static_assert(TMainForm::kDocumentationTab == kTestCount, "one tab per picture, then the documentation");

char const* const kTabCaptions[TMainForm::kTabCount]
    = { "&Wheel", "&Crosshatch", "&Scanlines", "&Rectangle", "&Noise", "&Text", "&Documentation" };

}

TMainForm::TMainForm(MainFormPlatform platform, QWidget* owner)
    : QWidget(owner)
    , m_platform(std::move(platform))
{
    BuildControls();
    BuildActions();
    BuildMenu();

    DocumentUrl = QVariant();

    process::ProcessControl& process = *m_platform.process;
    // The priorities are those of this process and of the window thread, which runs this; every
    // priority call names them by these handles.
    ProcessHandle = process.currentProcess();
    ThreadHandle = process.currentThread();
    SavedPriorityClass = uint32_t(process.priorityClass(ProcessHandle));
    SavedThreadPriority = process.threadPriority(ThreadHandle);

    DriverHandle = -1;
    FirstIdlePending = true;
    // A new user learns from the status line where the menu is; the first pop-up removes the hint.
    HintText = QString::fromLatin1(kFirstHint);
    PanelInset = PaintBox->borderWidth() + PaintBox->bevelWidth();

    Drawing->setGeometry(PanelInset, PanelInset, PaintBox->width() - 2 * PanelInset, PaintBox->height() - 2 * PanelInset);
    uintptr_t window = uintptr_t(Drawing->winId());
    if (m_platform.makePresenter)
        m_presenter = m_platform.makePresenter(window, PanelInset, PanelInset, Drawing->devicePixelRatioF());
    PaintDC = m_presenter.get();
    if (m_platform.makeRetraceDevice)
        m_retraceDevice = m_platform.makeRetraceDevice(window);
    if (m_retraceDevice)
        m_platform.retraceDevice = m_retraceDevice.get();

    RefreshHz = m_platform.display->refreshHz();
    ClockHz = double(RefreshHz);

    Canvas = std::make_unique<CDlpCanvas>(CanvasServices { m_platform.messageBoxes, m_platform.retraceDevice });
    if (m_platform.makeMessageBoxes)
        m_ownMessageBoxes = m_platform.makeMessageBoxes(this);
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
    // A fixed dialog border: a title bar with the close button only, and no resizing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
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
    for (int i = 0; i < kTabCount; ++i)
        Tabs->addTab(TabIcon(i), QString::fromLatin1(kTabCaptions[i]));
    Tabs->setGeometry(0, 0, kClientWidth, TabControl::kTabHeight);
    Tabs->setCurrentIndex(0);

    PaintBox = new PaintPanel(TabsPanel);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    PaintBox->setGeometry(4, TabControl::kTabHeight, 756, 422);

    Drawing = new DrawingArea(PaintBox);
    Drawing->setObjectName(QStringLiteral("DrawingArea"));
    connect(Drawing, &DrawingArea::exposed, this, &TMainForm::OnDrawingExposed);

    WB = new DocumentationView(QCoreApplication::applicationFilePath(), PaintBox);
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
    // The first fitting is the first idle moment's: the size reports that come while the window is
    // still being built and shown (the one show() sends) would fit the surface a second time.
    if (Canvas && Clock && !FirstIdlePending)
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
    std::optional<std::string> tool = FindRetraceTool(*m_platform.process);
    bool toolPresent = tool.has_value();
    RetraceTool = tool.value_or(std::string());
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

message::MessageBoxes& TMainForm::OwnMessageBoxes() { return m_ownMessageBoxes ? *m_ownMessageBoxes : *m_platform.messageBoxes; }

void TMainForm::OnDrawingExposed()
{
    // While the clock runs the next tick repaints anyway; while it is stopped, show the last
    // plane again. Either way only one thread presents at a time.
    if (Clock && Clock->TimerId == 0 && PaintDC)
        PaintDC->repaint();
}

void TMainForm::ShowBrowser(bool show)
{
    if (show) {
        // The page takes the drawing area's place. The area's own native window is unmapped, so a
        // plane that a tick or Forward presents into it never shows through the page.
        Drawing->hide();
        WB->move(PanelInset, PanelInset);
        WB->resize(PaintBox->width() - 2 * PanelInset, PaintBox->height() - 2 * PanelInset);
        WB->show();
        return;
    }
    bool hadFocus = WB->isAncestorOf(QApplication::focusWidget()) || WB->hasFocus();
    WB->hide();
    WB->move(-1, -1);
    WB->resize(1, 1);
    Drawing->show();
    // A hidden view keeps the keyboard focus otherwise, and keys would go to a page nobody sees;
    // the window takes the focus back.
    if (hadFocus || !QApplication::focusWidget())
        setFocus(Qt::OtherFocusReason);
}

void TMainForm::contextMenuEvent(QContextMenuEvent* event)
{
    pupMainPopup();
    pupMain->exec(event->globalPos());
}
