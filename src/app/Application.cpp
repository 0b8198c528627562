// Application: see Application.h.
#include "app/Application.h"

#include <QMessageBox>
#include <exception>

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (std::exception const& error) {
        ShowException(error.what());
    } catch (...) {
        // An exception of any other type carries no text of its own to show.
        ShowException("");
    }
    // Reached only after a handler caught and showed an exception; the event counts as not handled
    // and the loop keeps running.
    return false;
}

void Application::ShowException(char const* message)
{
    QMessageBox::critical(nullptr, applicationDisplayName(), QString::fromLocal8Bit(message));
}
