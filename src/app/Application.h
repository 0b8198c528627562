// Application: the Qt application object, which shows an exception that reaches the event loop in
// a message box and carries on, as the framework always has.
#pragma once

#include <QApplication>

class Application final : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    static void ShowException(char const* message);
};
