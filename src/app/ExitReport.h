// ExitReport: the program's last words on standard error, however it ends.
//
// A normal end (the window closed, or SIGTERM / SIGINT) writes the count of deadlines the clock
// could not keep over the whole run. The window system can also end the program on its own: when
// the X server goes away or drops the connection, Qt reports it and calls exit(1) from inside the
// event loop, so main() never returns and the window is never destroyed. The hook armed here runs
// first among the exit handlers that matter: it stops the clock, so the timer thread is gone before
// anything it uses is torn down, and says in our own words why the program ends.
#pragma once

class CNbcTimer;

class ExitReport {
public:
    // From here on an exit that does not come through the destructor stops `clock` and is reported.
    // One instance, on the window thread, living no longer than `clock`.
    explicit ExitReport(CNbcTimer& clock);
    // The normal end, while the clock still exists: writes the skipped-deadline line and disarms.
    ~ExitReport();
    ExitReport(ExitReport const&) = delete;
    ExitReport& operator=(ExitReport const&) = delete;
};
