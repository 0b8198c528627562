// QuitOnSignal: ends the event loop in an orderly way when the process is asked to end (SIGTERM
// from a session manager or `kill`, SIGINT from Ctrl+C in a terminal). Without it those signals
// kill the process where it stands, with the clock thread running and nothing reported; with it
// main() returns through the window's destructor, which stops the clock before the canvas goes,
// and the end-of-run report is written.
//
// A signal handler may do almost nothing, so it writes one byte into a pipe; the event loop watches
// the pipe and quits the application on the window thread.
#pragma once

#include <QObject>

class QSocketNotifier;

class QuitOnSignal final : public QObject {
    Q_OBJECT
public:
    // Installs the handlers for SIGTERM and SIGINT; one instance per process.
    explicit QuitOnSignal(QObject* parent = nullptr);
    ~QuitOnSignal() override;
    QuitOnSignal(QuitOnSignal const&) = delete;
    QuitOnSignal& operator=(QuitOnSignal const&) = delete;

private:
    void onPipeReadable();

    QSocketNotifier* m_notifier { nullptr };
};
