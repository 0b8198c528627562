// QtDisplayFacts: the display facts of the screen that shows the window, read from Qt. Qt reports
// 60 Hz where the X server reports no rate (as Xvfb does).
#pragma once

#include "platform/display/DisplayFacts.h"

class QScreen;

class QtDisplayFacts final : public display::DisplayFacts {
public:
    explicit QtDisplayFacts(QScreen* screen);
    int refreshHz() const override;
    int width() const override;
    int height() const override;
    int bitsPerPixel() const override;

private:
    QScreen* m_screen;
};
