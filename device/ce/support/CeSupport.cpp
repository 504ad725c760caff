// The C++ support of the device runtime, written once for every processor:
// operator new and delete on the process heap (LocalAlloc), the hooks the
// standard library headers call when built without exceptions, and the
// static constructor list. Nothing here may need a C or C++ runtime library.

#include "device/ce/support/CeSupport.h"

#include "device/ce/CoreDll.h"

#include <cstddef>
#include <new>

namespace vx::ce {
namespace {

OutOfMemoryHandler outOfMemory = nullptr;

void* Allocate(std::size_t size) {
    return LocalAlloc(0, static_cast<UINT>(size ? size : 1));
}

[[noreturn]] void Fail() {
    if (outOfMemory)
        outOfMemory();
    EndProcess(0xC0000017u); // the status code for "not enough memory"
}

void* AllocateOrFail(std::size_t size) {
    if (void* p = Allocate(size))
        return p;
    Fail();
}

} // namespace

void SetOutOfMemoryHandler(OutOfMemoryHandler handler) {
    outOfMemory = handler;
}

void EndProcess(unsigned code) {
    TerminateProcess(kCurrentProcess, code);
    for (;;) {
    }
}

#if defined(__MINGW32__)
// The PE linker script lays out the list as -1, the constructors, 0; GCC
// runs them from the last to the first.
extern "C" void (*__CTOR_LIST__[])();
void RunStaticConstructors() {
    std::size_t count = 0;
    while (__CTOR_LIST__[count + 1])
        ++count;
    for (std::size_t i = count; i >= 1; --i)
        __CTOR_LIST__[i]();
}
#else
// ELF targets: the linker script places .init_array between these.
extern "C" void (*__init_array_start[])();
extern "C" void (*__init_array_end[])();
void RunStaticConstructors() {
    for (auto* p = __init_array_start; p != __init_array_end; ++p)
        (*p)();
}
#endif

} // namespace vx::ce

using vx::ce::AllocateOrFail;

void* operator new(std::size_t size) {
    return AllocateOrFail(size);
}
void* operator new[](std::size_t size) {
    return AllocateOrFail(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return vx::ce::Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return vx::ce::Allocate(size);
}
void operator delete(void* p) noexcept {
    if (p)
        vx::ce::LocalFree(p);
}
void operator delete[](void* p) noexcept {
    operator delete(p);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    operator delete(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    operator delete(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    operator delete(p);
}

// The standard library's error hooks. Built without exceptions, a container
// asked for more than it can hold or a bad index would throw; the runtime
// never does either on purpose, so each ends the program as out of memory
// does: the allocation that cannot be made is the likely cause.
namespace std {
const nothrow_t nothrow{};

[[noreturn]] void __throw_bad_alloc() {
    vx::ce::Fail();
}
[[noreturn]] void __throw_bad_array_new_length() {
    vx::ce::Fail();
}
[[noreturn]] void __throw_length_error(const char*) {
    vx::ce::Fail();
}
[[noreturn]] void __throw_logic_error(const char*) {
    vx::ce::Fail();
}
[[noreturn]] void __throw_out_of_range(const char*) {
    vx::ce::Fail();
}
[[noreturn]] void __throw_out_of_range_fmt(const char*, ...) {
    vx::ce::Fail();
}
[[noreturn]] void __throw_invalid_argument(const char*) {
    vx::ce::Fail();
}
[[noreturn]] void __throw_bad_function_call() {
    vx::ce::Fail();
}
} // namespace std

extern "C" {
[[noreturn]] void abort() {
    vx::ce::EndProcess(3);
}
[[noreturn]] void __cxa_pure_virtual() {
    vx::ce::EndProcess(3);
}
// Static objects are never destroyed: the process ends with the runtime.
int atexit(void (*)()) {
    return 0;
}
int __cxa_atexit(void (*)(void*), void*, void*) {
    return 0;
}
}
