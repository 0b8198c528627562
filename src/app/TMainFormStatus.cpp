// TMainForm status line: gathers the values and hands them to StatusLine for formatting.
#include "app/StatusLine.h"
#include "app/TMainForm.h"

#include "render/CDlpCanvas.h"
#include "tools/PursuitWindow.h"

#include <QAction>
#include <QLocale>
#include <QStatusBar>
#include <QTextBrowser>

void TMainForm::UpdateStatus()
{
    // Every change of picture, wheel layout or clock rate ends here.
    if (Pursuit)
        Pursuit->Follow();
    if (!WB->isHidden()) {
        StatusBar->showMessage(QStringLiteral("Documentation"));
        return;
    }
    StatusValues values;
    values.clockHz = ClockHz;
    values.fineTune = actClkFine->isChecked();
    values.segments = Canvas->Segments;
    values.planes = Canvas->Planes;
    values.wheelActive = Canvas->CurrentTest == WheelTestNo;
    values.suffix = Canvas->Describe();
    if (Canvas->RetraceHandle != -1)
        values.suffix += "  (VRetrace)";
    values.hint = HintText.toStdString();

    QString point = QLocale().decimalPoint();
    char32_t separator = point.isEmpty() ? U'.' : point.toUcs4().value(0, U'.');
    StatusBar->showMessage(QString::fromStdString(status_line::build(values, separator)));
}
