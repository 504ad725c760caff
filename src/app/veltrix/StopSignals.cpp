#include "app/veltrix/StopSignals.h"

#include <csignal>

namespace vx {
namespace {

// Lock-free atomics may be used in a signal handler.
std::atomic<bool> stopFlag{false};
std::atomic<int> stopSignal{0};
struct sigaction oldInt {
}, oldTerm{};

void OnStopSignal(int number) {
    stopSignal.store(number);
    stopFlag.store(true);
}

} // namespace

StopSignals::StopSignals() {
    static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);
    stopFlag.store(false);
    stopSignal.store(0);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART; // a write in progress finishes; the build checks the flag
    sigaction(SIGINT, &action, &oldInt);
    sigaction(SIGTERM, &action, &oldTerm);
}

StopSignals::~StopSignals() {
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
}

const std::atomic<bool>& StopSignals::Flag() {
    return stopFlag;
}

int StopSignals::Received() {
    return stopSignal.load();
}

int StopSignals::ExitStatus() {
    return 128 + (Received() ? Received() : SIGINT);
}

} // namespace vx
