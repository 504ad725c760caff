#include "device/emulator/WindowModule.h"

#include "device/emulator/GuiDevice.h"
#include "project/SystemFuncs.h"

#include <filesystem>

#include <dlfcn.h>

namespace vx::device {

namespace {

// The module's place is fixed relative to the program's folder, in the build
// tree as in an installation.
std::filesystem::path ModulePath() {
    return std::filesystem::path(ProgramDir()) / VX_WINDOW_MODULE_FROM_BIN /
           "veltrix-device-window.so";
}

} // namespace

GuiRunner LoadWindowModule(int argc, char** argv, std::string& error) {
    const std::string path = ModulePath().string();
    // Kept loaded for the rest of the program.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* entry = module ? ::dlsym(module, kWindowEntry) : nullptr;
    if (!entry) {
        const char* why = ::dlerror();
        error = why ? why : "cannot load " + path;
        return nullptr;
    }
    const auto run = reinterpret_cast<decltype(&RunGuiDevice)>(entry);
    return [run, argc, argv](auto&&... a) { return run(argc, argv, a...); };
}

} // namespace vx::device
