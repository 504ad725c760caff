// The project file reader.
#include "project/ProjectFile.h"
#include "format/ByteStream.h"
#include "project/VeltrixData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vx::format::MemorySource source(data, size);
    vx::ProjectState project = vx::NewProjectState();
    vx::ReadProject(source, project, "/projects/");
    return 0;
}
