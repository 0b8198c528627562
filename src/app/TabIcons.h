// TabIcons: the seven 16 x 16 tab icons, one per tab in tab order, drawn once in code so they stay
// sharp and need no image files.
#pragma once

#include <QIcon>

QIcon TabIcon(int tab);
