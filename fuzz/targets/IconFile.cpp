// The icon file reader and its tests.
#include "builder/IconsFuncs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vx::TIconFile icon;
    if (vx::ParseIconFile(data, size, icon))
        for (int kind : {vx::itSmallOrLarge4Bit, vx::itSmallOrLarge8Bit, vx::itSmallAndLarge8Bit})
            vx::IconPassesTest(icon, kind);
    return 0;
}
