#include "tests/builder/ProgramRun.h"

#include "tests/support/TestSupport.h"

#include <sys/wait.h>

#include <cstdlib>

namespace vxtest {
namespace {

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string ReadAll(const fs::path& file) {
    const auto bytes = ReadBytes(file);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& env) {
    TempDir dir;
    std::string cmd = env.empty() ? "" : "env " + env + " ";
    cmd += Quote(program);
    for (const auto& a : args)
        cmd += " " + Quote(a);
    cmd += " >" + Quote((dir / "out").string()) + " 2>" + Quote((dir / "err").string()) +
           " </dev/null";
    ProgramRun run;
    const int raw = std::system(cmd.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadAll(dir / "out");
    run.err = ReadAll(dir / "err");
    return run;
}

} // namespace vxtest
