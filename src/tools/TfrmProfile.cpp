// TfrmProfile: see TfrmProfile.h.
#include "tools/TfrmProfile.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

TfrmProfile::TfrmProfile(QWidget* owner)
    // A dialog frame: a title bar with a close button, no resizing and no help button.
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmProfile"));
    setWindowTitle(QStringLiteral("Profile"));
    setFixedSize(kClientWidth, kClientHeight);
    setBackgroundRole(QPalette::Button);
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);

    // The memo stays editable (edits are simply dropped with the dialog), wraps words and shows
    // no scroll bars; its font lines up the report's colons.
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setGeometry(kBorderWidth, kBorderWidth, kClientWidth - 2 * kBorderWidth, kClientHeight - 2 * kBorderWidth);
    Memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setPixelSize(13);
    Memo->setFont(fixed);
}

void TfrmProfile::FitLines(int lines)
{
    int frame = Memo->frameWidth();
    int margin = int(std::ceil(Memo->document()->documentMargin()));
    int needed = lines * QFontMetrics(Memo->font()).lineSpacing() + 2 * (frame + margin);
    int memoHeight = std::max(kClientHeight - 2 * kBorderWidth, needed);
    Memo->resize(Memo->width(), memoHeight);
    setFixedSize(kClientWidth, memoHeight + 2 * kBorderWidth);
}
