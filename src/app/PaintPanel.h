// PaintPanel: the drawing panel inside the tab control: a border of the window colour around a
// lowered bevel, with the drawing area inside. Its inset (border width plus bevel width) is the
// distance from each edge to the drawing area.
#pragma once

#include <QWidget>

class PaintPanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBorderWidth = 10;
    static constexpr int kBevelWidth = 2;

    explicit PaintPanel(QWidget* parent);
    int borderWidth() const { return kBorderWidth; }
    int bevelWidth() const { return kBevelWidth; }

protected:
    void paintEvent(QPaintEvent*) override;
};
