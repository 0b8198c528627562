// QtDisplayFacts: see QtDisplayFacts.h.
#include "app/QtDisplayFacts.h"

#include <QScreen>
#include <cmath>

QtDisplayFacts::QtDisplayFacts(QScreen* screen)
    : m_screen(screen)
{
}

// Whole hertz, as displays report their vertical rate (59.94 reads as 59, like the rate the
// display driver reports).
int QtDisplayFacts::refreshHz() const { return m_screen ? int(m_screen->refreshRate()) : 0; }
int QtDisplayFacts::width() const { return m_screen ? m_screen->size().width() : 0; }
int QtDisplayFacts::height() const { return m_screen ? m_screen->size().height() : 0; }
int QtDisplayFacts::bitsPerPixel() const { return m_screen ? m_screen->depth() : 0; }
