#pragma once
// Allocation failure in the runtime's logic. The desktop builds catch
// std::bad_alloc around the work that may run out of memory; the device build
// has no exceptions, and its operator new ends the program through the
// platform's out-of-memory path instead (device/ce/support).

#include <new>
#include <utility>

namespace vx::device {

// Runs work; false when memory ran out on the way.
template <class Work> bool CompletesInMemory(Work&& work) {
#if defined(__cpp_exceptions)
    try {
        std::forward<Work>(work)();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
#else
    std::forward<Work>(work)();
    return true;
#endif
}

} // namespace vx::device
