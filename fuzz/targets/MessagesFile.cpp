// The messages text file import.
#include "texts/MessagesFile.h"
#include "FuzzSupport.h"
#include "project/VeltrixData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vx::ProjectState project = vx::NewProjectState();
    vx::ImportMessages(vxfuzz::ScratchFile(data, size), project);
    return 0;
}
