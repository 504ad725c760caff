// The setup package as the desktop tools read it: the setup data, then every
// package's block stream (what "vxtool verify" does).
#include "format/SetupPackageFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vx::format::MemorySource source(data, size);
    vx::format::SetupData setup;
    if (vx::format::ReadSetupData(source, setup) != vx::format::FormatError::None)
        return 0;
    for (const auto& r : setup.Packages)
        vx::format::WalkBlockStream(source, r.DataOffset, r.FileSize,
                                    [](const std::vector<std::uint8_t>&) {});
    return 0;
}
