// The XML setup information of a cabinet.
#include "packages/CECAB.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vx::TSetupXML reader;
    reader.LoadSetupFile(vx::TByteStream(data, data + size));
    return 0;
}
