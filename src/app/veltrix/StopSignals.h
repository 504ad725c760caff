#pragma once
// SIGINT and SIGTERM during a console build: instead of ending the program
// halfway through a setup package (and leaving its temporary file behind),
// they set the build's stop flag; the build stops at its next piece of work
// and the program exits with 128 + the signal's number, as a shell reports a
// program ended by that signal.

#include <atomic>

namespace vx {

class StopSignals {
public:
    // Installs the handlers; the destructor puts the earlier ones back.
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The flag the build reads (BuildOptions::stop).
    static const std::atomic<bool>& Flag();
    // The signal that set it; 0 when none came.
    static int Received();
    // 130 after SIGINT, 143 after SIGTERM.
    static int ExitStatus();
};

} // namespace vx
