#pragma once
// What a C++ program needs before main on a device that has no C++ runtime
// library: static constructors, and the place allocation failure goes.

namespace vx::ce {

// Runs the program's static constructors, in the order the compiler expects.
void RunStaticConstructors();

// Called when the heap cannot satisfy operator new; must not return. Until
// one is set, allocation failure ends the process.
using OutOfMemoryHandler = void (*)();
void SetOutOfMemoryHandler(OutOfMemoryHandler handler);

// Ends the process at once with code (no destructors run).
[[noreturn]] void EndProcess(unsigned code);

} // namespace vx::ce
