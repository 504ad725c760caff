/*
 * Runs command-line tools through the shell and returns what they leave in workDir: the emulator's
 * transcript with its exit status, and single entries of a cabinet unpacked by gcab.
 */
#include "tests/device/EmulatorProgram.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

namespace vxtest {

RunResult RunEmulatorProgram(const std::string& exe, const fs::path& setup, const fs::path& device,
                             const std::string& script, const std::string& more,
                             const fs::path& workDir) {
    const fs::path out = workDir / "transcript.txt";
    // Single quotes carry spaces, backslashes and double quotes through the shell unchanged, so
    // these values must hold no single quote. more stays unquoted so that it splits into separate
    // arguments.
    const std::string cmd = "'" + exe + "' run '" + setup.string() + "' --device '" +
                            device.string() + "' --script '" + script + "' " + more + " > '" +
                            out.string() + "' 2>&1";
    RunResult run;
    run.status = WEXITSTATUS(std::system(cmd.c_str()));
    const auto bytes = ReadBytes(out);
    run.out.assign(bytes.begin(), bytes.end());
    return run;
}

std::vector<std::uint8_t> GcabEntry(const fs::path& cab, const std::string& entry,
                                    const fs::path& workDir) {
    const fs::path out = workDir / ("x-" + cab.filename().string());
    // The folder's presence marks the cabinet as unpacked. It is keyed by file name alone, so
    // cabinets sharing a workDir need distinct names.
    if (!fs::exists(out)) {
        fs::create_directories(out);
        const std::string cmd =
            "gcab -x -C '" + out.string() + "' '" + cab.string() + "' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0)
            ADD_FAILURE() << "gcab cannot extract " << cab;
    }
    return ReadBytes(out / entry);
}

} // namespace vxtest
