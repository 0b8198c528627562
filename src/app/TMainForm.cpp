// TMainForm: construction, the first idle moment, fitting the surface and showing the browser. The
// commands, the pop-up menu and the tabs are in TMainFormCommands.cpp; the status line in
// TMainFormStatus.cpp.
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
#include "tools/DisplayCheckWindow.h"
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

    FirstIdlePending = true;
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
    if (m_platform.makeMessageBoxes)
        m_ownMessageBoxes = m_platform.makeMessageBoxes(this);

    projector::ProjectorParts parts;
    parts.presenter = PaintDC;
    parts.device = m_platform.retraceDevice;
    parts.process = m_platform.process;
    parts.canvasMessages = m_platform.messageBoxes;
    parts.ownMessages = &OwnMessageBoxes();
    parts.timers = m_platform.timerService;
    parts.counter = m_platform.counter;
    parts.refreshHz = m_platform.display->refreshHz();
    // The priorities the retrace mode restores are read here, on the window thread.
    m_projector = std::make_unique<projector::Projector>(parts);
    m_projector->AddObserver(this);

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
    // The pursuit view reads the projector's canvas and the display check observes the projector:
    // they go first. The projector then stops the
    // clock before the canvas goes.
    delete Pursuit;
    Pursuit = nullptr;
    delete DisplayCheck;
    DisplayCheck = nullptr;
    m_projector->RemoveObserver(this);
    m_projector.reset();
    DocumentUrl.clear();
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
    if (m_projector && !FirstIdlePending)
        FormResize();
}

void TMainForm::FirstIdle()
{
    if (!FirstIdlePending)
        return;
    FirstIdlePending = false;
    FormResize();
    m_projector->Stop();
    ShowBrowser(false);
    m_projector->Select(0);
    m_projector->FindRetraceTool();
    ApplyMarks(MarksScope::Visibility);
    if (m_projector->Retrace().State() != projector::RetraceState::Absent)
        m_projector->Install(projector::InstallKind::Silent);
}

void TMainForm::FormResize()
{
    if (!m_projector)
        return;
    int width = PaintBox->width() - 2 * PanelInset;
    int height = PaintBox->height() - 2 * PanelInset;
    auto hold = m_projector->HoldTicks();
    Drawing->setGeometry(PanelInset, PanelInset, std::max(width, 0), std::max(height, 0));
    m_projector->Fit(width, height, PanelInset, PanelInset);
}

void TMainForm::ProjectorChanged(projector::Change change)
{
    // The window repaints between the clock's stop and the stopped picture's next plane; every
    // other change shows in the status line.
    if (change == projector::Change::Stopped)
        repaint();
    else
        UpdateStatus();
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
    if (m_projector && !m_projector->Running() && PaintDC)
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
