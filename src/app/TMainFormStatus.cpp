// TMainForm status line: the projector's line, with the user's decimal separator.
#include "app/TMainForm.h"

#include <QAction>
#include <QLocale>
#include <QStatusBar>
#include <QTextBrowser>

void TMainForm::UpdateStatus()
{
    // Every change of picture, wheel layout, clock rate or view ends here.
    QString point = QLocale().decimalPoint();
    char32_t separator = point.isEmpty() ? U'.' : point.toUcs4().value(0, U'.');
    StatusBar->showMessage(QString::fromStdString(m_projector->StatusText(separator)));
}
