// QuitOnSignal: see QuitOnSignal.h.
#include "app/QuitOnSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe the handler writes the signal number into: [0] read by the event loop, [1] written by
// the handler. -1 while no instance exists.
std::array<int, 2> g_pipe { -1, -1 };
constexpr std::array<int, 2> kSignals { SIGTERM, SIGINT };

extern "C" void OnSignal(int signal)
{
    int const savedErrno = errno;
    auto const byte = static_cast<unsigned char>(signal);
    // A full pipe means a request is already waiting; losing this byte loses nothing.
    [[maybe_unused]] ssize_t const written = ::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

}

QuitOnSignal::QuitOnSignal(QObject* parent)
    : QObject(parent)
{
    if (::pipe2(g_pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe = { -1, -1 };
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitOnSignal::onPipeReadable);
    struct sigaction action { };
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

QuitOnSignal::~QuitOnSignal()
{
    if (g_pipe[0] == -1)
        return;
    // A signal from here on takes its default action again.
    for (int signal : kSignals)
        std::signal(signal, SIG_DFL);
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe = { -1, -1 };
}

void QuitOnSignal::onPipeReadable()
{
    // Every waiting request is taken out of the pipe; which signal sent it makes no difference.
    unsigned char byte = 0;
    while (::read(g_pipe[0], &byte, 1) == 1) { }
    QCoreApplication::quit();
}
