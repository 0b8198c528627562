// TfrmProfile: the profiler's report, a small fixed dialog whose only control is a fixed-pitch
// memo filling it. A new one is made for every run and thrown away when the user closes it, so
// no result outlives its run. It has no buttons: the title bar's close button ends it.
#pragma once

#include <QDialog>

class QPlainTextEdit;

class TfrmProfile final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 236;
    static constexpr int kClientHeight = 136;
    static constexpr int kBorderWidth = 10;

    explicit TfrmProfile(QWidget* owner);

    // Makes the dialog tall enough, if it is not, for `lines` lines of the memo to show at once:
    // the memo has no scroll bars, so a line below its edge would stay unseen.
    void FitLines(int lines);

    QPlainTextEdit* Memo { nullptr };
};
