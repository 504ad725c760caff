// The setup package as the device runtime reads it, with its texts expanded.
#include "device/SetupRuntime.h"
#include "tests/device/FakeDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vxtest::FakeDevice device;
    device.Own.assign(data, data + size);
    vx::device::SetupRuntime runtime(device);
    runtime.ReadSetupPackage();
    return 0;
}
