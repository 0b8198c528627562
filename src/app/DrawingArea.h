// DrawingArea: the native child window the planes are copied into.
//
// Qt never paints it (it has its own X window and no paint engine), so what the clock thread puts
// there through the presenter stays until the next plane. When the server asks for a repaint
// (the window was covered), it says so, and the main window shows the last plane again if no
// clock is running to do it.
#pragma once

#include <QWidget>

class DrawingArea final : public QWidget {
    Q_OBJECT
public:
    explicit DrawingArea(QWidget* parent);
    QPaintEngine* paintEngine() const override { return nullptr; }

signals:
    void exposed();

protected:
    void paintEvent(QPaintEvent*) override;
};
