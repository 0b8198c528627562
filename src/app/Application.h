// Application: the Qt application object. An exception that reaches the event loop is shown in a
// message box and the loop carries on, so a command that fails leaves the window running.
#pragma once

#include <QApplication>

class Application final : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    static void ShowException(char const* message);
};
