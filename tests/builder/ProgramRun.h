#pragma once
// Runs a built program and keeps its exit status and what it printed.

#include <string>
#include <vector>

namespace vxtest {

struct ProgramRun {
    int status = -1;
    std::string out, err;
};

// Runs program with args (each quoted), env as "NAME=value" words before it.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& env = "");

} // namespace vxtest
