// A cabinet: identification, which lists it, extracts its setup information
// and reads that with the binary or the XML reader.
#include "FuzzSupport.h"
#include "packages/PackageIdentification.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string name;
    vx::TPackageProcessor processor = vx::ppInvalid;
    vx::IdentifyPackage(vxfuzz::ScratchFile(data, size), name, processor);
    return 0;
}
