#pragma once
// Writes setup packages for the device tests through the format module: a
// runtime image stand-in, the setup data, one block stream per package and the
// trailer. Also the damage the runtime must survive.

#include <cstdint>
#include <string>
#include <vector>

namespace vxtest {

struct MadePackage {
    std::u16string ComponentName;
    std::vector<std::uint8_t> Bytes; // the cabinet's content
    std::uint8_t UseSetupDir = 1;
    std::uint8_t InstallByDefault = 1;
};

struct SetupPackageRecipe {
    std::string Processor = "ARM"; // the runtime image's
    std::string Platform = "_PPC";
    std::u16string SoftwareName = u"Demo";
    std::u16string CompanyName = u"Acme";
    std::u16string InstallDir = u"\\Program Files\\%SoftwareName%";
    std::uint8_t UseDefaultLocation = 1;
    std::uint8_t AutoRun = 0;
    std::uint8_t Dialogs = 63;
    std::vector<std::pair<std::u16string, std::u16string>> Variables;
    std::vector<MadePackage> Packages;
    std::vector<std::u16string> Messages; // empty: the 30 default texts
    std::vector<std::uint8_t> Image;      // empty: the pair's emulator image
};

// The 30 default texts (rich ones as short HTML, as a build would send them).
std::vector<std::u16string> DefaultDeviceTexts();

// The whole setup package.
std::vector<std::uint8_t> MakeSetupPackage(const SetupPackageRecipe& recipe);

// Where the n-th package's block stream begins and how long it is.
struct BlockStreamSpan {
    std::uint32_t Offset = 0;
    std::uint32_t FirstBlockData = 0; // offset of the first block's stored bytes
};
BlockStreamSpan FindBlockStream(const std::vector<std::uint8_t>& package, std::size_t index);

} // namespace vxtest
