// TabIcons: see TabIcons.h. Each icon is a tiny picture of what its tab shows.
#include "app/TabIcons.h"

#include <QPainter>
#include <QPixmap>

QIcon TabIcon(int tab)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, tab == 0);
    QRect box(1, 1, 14, 14);
    switch (tab) {
    case 0: { // a three-segment wheel with its hub
        QColor const colours[3] = { Qt::red, Qt::green, Qt::blue };
        p.setPen(Qt::black);
        for (int i = 0; i < 3; ++i) {
            p.setBrush(colours[i]);
            p.drawPie(box, (90 + i * 120) * 16, 120 * 16);
        }
        p.setBrush(Qt::black);
        p.drawEllipse(QPoint(8, 8), 2, 2);
        break;
    }
    case 1: // a grid
        p.fillRect(box, Qt::black);
        p.setPen(Qt::white);
        for (int v = 4; v < 15; v += 4) {
            p.drawLine(1, v, 14, v);
            p.drawLine(v, 1, v, 14);
        }
        break;
    case 2: // one horizontal and one vertical line
        p.fillRect(box, Qt::black);
        p.fillRect(QRect(1, 9, 14, 2), Qt::white);
        p.fillRect(QRect(5, 1, 2, 14), Qt::white);
        break;
    case 3: // a white square on black
        p.fillRect(box, Qt::black);
        p.fillRect(QRect(5, 5, 6, 6), Qt::white);
        break;
    case 4: { // scattered dots
        p.fillRect(box, Qt::black);
        uint32_t state = 12345;
        for (int i = 0; i < 30; ++i) {
            state = state * 1103515245u + 12345u;
            p.fillRect(QRect(1 + int((state >> 16) % 14), 1 + int((state >> 8) % 14), 1, 1), Qt::white);
        }
        break;
    }
    case 5: // lines of text
        p.fillRect(box, Qt::black);
        for (int y = 3; y < 14; y += 3)
            p.fillRect(QRect(3 + (y % 2), y, 10 - 2 * (y % 2), 1), Qt::white);
        break;
    default: // a page with a folded corner
        p.setPen(Qt::darkGray);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygon({ QPoint(3, 1), QPoint(10, 1), QPoint(13, 4), QPoint(13, 14), QPoint(3, 14) }));
        p.setPen(Qt::gray);
        for (int y = 5; y < 13; y += 2)
            p.drawLine(5, y, 11, y);
        break;
    }
    return QIcon(pixmap);
}
