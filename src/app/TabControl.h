// TabControl: the tab strip with the pane beneath it, which holds the drawing panel. The tabs only
// choose which picture the one panel shows, so this is a tab bar over a framed pane rather than a
// stack of pages.
#pragma once

#include <QWidget>

class QTabBar;

class TabControl final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTabHeight = 25;

    explicit TabControl(QWidget* parent);
    QTabBar* tabBar() const { return m_tabBar; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QTabBar* m_tabBar;
};
