// TfrmCapture: the capture settings dialog. Its control states are the settings: whether the
// dialog itself is shown at each capture, whether the save-file dialog asks for the name, whether
// names are numbered, and the name edit, which the capture fills with the default name each time
// it opens the dialog. The entry point makes it once, hidden, right after the main window; the
// settings live in memory only, for the run.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmCapture final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 230;
    static constexpr int kClientHeight = 201;

    explicit TfrmCapture(QWidget* owner);

    QLabel* Label1 { nullptr };
    QCheckBox* chkShowDialog { nullptr };
    QCheckBox* chkPrompt { nullptr };
    QCheckBox* chkAutoNumber { nullptr };
    QLabel* Label2 { nullptr };
    QLineEdit* edtName { nullptr };
    QPushButton* btnOK { nullptr };
    QPushButton* btnCancel { nullptr };
};
