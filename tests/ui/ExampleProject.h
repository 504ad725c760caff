#pragma once
// A copy of the example project for window tests, its packages beside it
// (its output folder "output" is relative to the project file).

#include <QTemporaryDir>

#include <filesystem>
#include <string>

namespace vxtest {

// Copies the example into the folder to (made if needed); the project file's path.
inline std::string CopyExample(const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    fs::copy(fs::path(VX_SOURCE_DIR) / "examples" / "hello", to, fs::copy_options::recursive);
    return (to / "Hello.vxp").string();
}

inline std::string CopyExample(const QTemporaryDir& dir) {
    return CopyExample(std::filesystem::path(dir.path().toStdString()));
}

// The copy with an empty output folder: no setup package an earlier build of
// the example left there passes for the test's.
inline std::string CopyExampleWithEmptyOutput(const std::filesystem::path& to) {
    const std::string vxp = CopyExample(to);
    std::filesystem::remove_all(to / "output");
    std::filesystem::create_directory(to / "output");
    return vxp;
}

} // namespace vxtest
