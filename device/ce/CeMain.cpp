// The entry point of the device runtime. Windows CE calls it with WinMain's
// arguments: the instance, none, the command line (the arguments only) and
// the show state.

#include "device/BuiltInTexts.h"
#include "device/SetupRuntime.h"
#include "device/ce/CePlatform.h"
#include "device/ce/support/CeSupport.h"

namespace {

vx::ce::CePlatform* platform = nullptr;
vx::device::SetupRuntime* runtime = nullptr;

// Out of memory anywhere: the runtime's out-of-memory message (or, without
// pages, its debug line), no temporary cabinet left behind, and the end.
void OutOfMemory() {
    using namespace vx::device;
    if (platform) {
        // Nothing here may allocate.
        if (runtime && runtime->Quiet())
            vx::ce::OutputDebugStringW(reinterpret_cast<const wchar_t*>(kOutOfMemoryText));
        else
            vx::ce::MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(kOutOfMemoryText),
                                reinterpret_cast<const wchar_t*>(kProductCaption),
                                vx::ce::MB_ICONHAND);
        vx::ce::DeleteFileW(reinterpret_cast<const wchar_t*>(kTempCabinet));
    }
    vx::ce::EndProcess(static_cast<unsigned>(OutcomeExitCode(Outcome::Failed)));
}

} // namespace

extern "C" int VX_CEAPI WinMainCRTStartup(vx::ce::HINSTANCE instance, vx::ce::HINSTANCE,
                                          const wchar_t* commandLine, int) {
    vx::ce::RunStaticConstructors();
    vx::ce::SetOutOfMemoryHandler(&OutOfMemory);
    vx::ce::CePlatform ce(instance);
    vx::device::SetupRuntime setup(ce);
    platform = &ce;
    runtime = &setup;
    ce.Attach(setup);
    setup.Start(vx::ce::FromWide(commandLine));
    if (!setup.Ended())
        ce.RunMessageLoop();
    ce.Close();
    const int code = vx::device::OutcomeExitCode(setup.GetOutcome());
    runtime = nullptr;
    platform = nullptr;
    return code;
}
