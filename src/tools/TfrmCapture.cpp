// TfrmCapture: see TfrmCapture.h.
#include "tools/TfrmCapture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmCapture::TfrmCapture(QWidget* owner)
    // A dialog frame: a title bar with a close button, no resizing and no help button.
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmCapture"));
    setWindowTitle(QStringLiteral("Capture Settings"));
    setFixedSize(kClientWidth, kClientHeight);
    setBackgroundRole(QPalette::Button);
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);

    Label1 = new QLabel(QStringLiteral("When a capture is requested:"), this);
    Label1->setGeometry(10, 10, 140, 13);
    // Labels size themselves to their text, whatever the font turns out to be.
    Label1->adjustSize();

    chkShowDialog = new QCheckBox(QStringLiteral("Show this dialog"), this);
    chkShowDialog->setObjectName(QStringLiteral("chkShowDialog"));
    chkShowDialog->setGeometry(20, 35, 160, 17);
    chkShowDialog->setChecked(true);

    chkPrompt = new QCheckBox(QStringLiteral("Prompt for a filename"), this);
    chkPrompt->setObjectName(QStringLiteral("chkPrompt"));
    chkPrompt->setGeometry(20, 55, 160, 17);

    chkAutoNumber = new QCheckBox(QStringLiteral("Auto-number filename"), this);
    chkAutoNumber->setObjectName(QStringLiteral("chkAutoNumber"));
    chkAutoNumber->setGeometry(20, 75, 160, 17);

    Label2 = new QLabel(QStringLiteral("Capture will be saved as:"), this);
    Label2->setGeometry(10, 105, 118, 13);
    Label2->adjustSize();

    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setGeometry(20, 125, 190, 21);

    // Enter chooses OK wherever the focus is; Esc and the close box reject, as Cancel does.
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(20, 165, 75, 25);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(135, 165, 75, 25);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(chkShowDialog, chkPrompt);
    setTabOrder(chkPrompt, chkAutoNumber);
    setTabOrder(chkAutoNumber, edtName);
    setTabOrder(edtName, btnOK);
    setTabOrder(btnOK, btnCancel);
}
