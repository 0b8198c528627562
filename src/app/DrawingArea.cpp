// DrawingArea: see DrawingArea.h.
#include "app/DrawingArea.h"

DrawingArea::DrawingArea(QWidget* parent)
    : QWidget(parent)
{
    // Its own native window, without native ancestors, gives the presenter a handle to copy planes
    // into, and Qt fills no background over them.
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setFocusPolicy(Qt::NoFocus);
}

void DrawingArea::paintEvent(QPaintEvent*) { emit exposed(); }
