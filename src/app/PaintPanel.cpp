// PaintPanel: see PaintPanel.h.
#include "app/PaintPanel.h"

#include <QPainter>

PaintPanel::PaintPanel(QWidget* parent)
    : QWidget(parent)
{
    // paintEvent fills the whole rectangle itself, so no automatic background fill is needed.
    setAutoFillBackground(false);
}

void PaintPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QPalette const& colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Window));
    // A lowered bevel: dark on the top and left, light on the bottom and right.
    QRect bevel = rect().adjusted(kBorderWidth, kBorderWidth, -kBorderWidth, -kBorderWidth);
    for (int i = 0; i < kBevelWidth; ++i) {
        QRect r = bevel.adjusted(i, i, -i - 1, -i - 1);
        // The outer ring (i == 0) takes the dark and light colours; the inner ring takes shadow
        // and midlight.
        painter.setPen(i == 0 ? colours.color(QPalette::Dark) : colours.color(QPalette::Shadow));
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(i == 0 ? colours.color(QPalette::Light) : colours.color(QPalette::Midlight));
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
    // With kBorderWidth 10 and kBevelWidth 2, the bevel starts 10 pixels in and the black inside
    // 12 pixels in, the same inset the header gives.
    QRect inside = bevel.adjusted(kBevelWidth, kBevelWidth, -kBevelWidth, -kBevelWidth);
    painter.fillRect(inside, Qt::black);
}
