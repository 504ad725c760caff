// The XML parser on its own.
#include "packages/XMLPars.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vx::TXMLParser parser;
    parser.Source.assign(reinterpret_cast<const char*>(data), size);
    parser.Parse();
    return 0;
}
