// TabControl: see TabControl.h.
#include "app/TabControl.h"

#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>

TabControl::TabControl(QWidget* parent)
    : QWidget(parent)
    , m_tabBar(new QTabBar(this))
{
    // No base line under the tabs: paintEvent draws the pane's frame, whose top edge serves as
    // that line.
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    m_tabBar->setFocusPolicy(Qt::NoFocus);
}

void TabControl::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    // The frame's top sits one pixel above the bar's bottom edge so the two overlap; a
    // 25-pixel-high bar puts the frame's top at y = 24.
    frame.rect = rect().adjusted(0, m_tabBar->height() - 1, 0, 0);
    frame.shape = QTabBar::RoundedNorth;
    frame.tabBarSize = m_tabBar->size();
    frame.tabBarRect = m_tabBar->geometry();
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
}
