#pragma once
// Runs the built emulator program as a user would, and extracts cabinet
// entries with an independent tool (gcab) to compare installed bytes with.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vxtest {

struct RunResult {
    int status = -1;
    std::string out; // the transcript: stdout and stderr
};

// veltrix-device run SETUP --device DEVICE --script SCRIPT MORE; the
// transcript goes through a file in workDir.
RunResult RunEmulatorProgram(const std::string& exe, const std::filesystem::path& setup,
                             const std::filesystem::path& device, const std::string& script,
                             const std::string& more, const std::filesystem::path& workDir);

// The bytes of one entry of cab as gcab extracts it (into workDir/x-NAME,
// once per cabinet).
std::vector<std::uint8_t> GcabEntry(const std::filesystem::path& cab, const std::string& entry,
                                    const std::filesystem::path& workDir);

} // namespace vxtest
