// The console build stopped by SIGINT or SIGTERM: the signal comes while the
// second of four setup packages is written (raised from the progress, so it
// lands at a known point); the first stays as built, the second and later
// ones keep the last build's bytes, no temporary file is left, and the exit
// status is 128 + the signal.

#include "app/veltrix/StopSignals.h"
#include "app/veltrix/UnattendedBuild.h"
#include "project/ProjectFile.h"
#include "tests/builder/BuildTestSupport.h"
#include "tests/builder/CePackages.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>

namespace {

using namespace vxtest;
using Bytes = std::vector<std::uint8_t>;

struct NoMessages : vx::UserMessages {
    vx::MsgAnswer Show(const std::u16string& text, vx::MsgIcon, vx::MsgButtons) override {
        shown.push_back(text);
        return vx::MsgAnswer::Ok;
    }
    std::vector<std::u16string> shown;
};

// Raises the signal at the first progress move of the named setup package.
class SignallingProgress : public RecordingProgress {
public:
    SignallingProgress(std::u16string package, int signal) : package_(package), signal_(signal) {}
    void SetStatus(const vx::Wording& text) override {
        RecordingProgress::SetStatus(text);
        armed_ = armed_ || text.English().find(package_) != std::u16string::npos;
    }
    void SetPosition(std::uint32_t) override {
        if (armed_ && signal_) {
            std::raise(signal_);
            signal_ = 0;
        }
    }
    void BuildStopped(const vx::Wording& text) override { stopped.push_back(text.English()); }
    std::vector<std::u16string> stopped;

private:
    std::u16string package_;
    int signal_;
    bool armed_ = false;
};

std::map<std::string, Bytes> OutputFiles(const fs::path& dir) {
    std::map<std::string, Bytes> files;
    for (const auto& name : FileNames(dir))
        files[name] = ReadBytes(dir / name);
    return files;
}

TEST(StopSignals, StopTheConsoleBuildAndExitWith128PlusTheSignal) {
    RegisterTestRuntimes();
    TempDir dir;
    auto project = TestProject(dir, vx::dpPocketPC);
    AddPackage(project,
               MakeLegacyPackage(dir.path(), "all.cab", "All App", 0, PseudoRandomBytes(200000, 3)),
               vx::ppAll);
    const fs::path vxp = dir / "p.vxp";
    ASSERT_TRUE(vx::SaveProjectFile(project, vxp.string()));
    RecordingProgress full;
    NoMessages messages;
    ASSERT_EQ(vx::RunStoppableBuild(vxp.string(), full, messages), vx::kExitBuilt);
    const auto built = OutputFiles(dir / "out");
    ASSERT_EQ(built.size(), 4u);

    const Bytes old{'o', 'l', 'd'};
    for (const auto& [signal, status] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
        SCOPED_TRACE(signal);
        // Older files in place of all but the first: a stop must not touch them.
        for (const auto& [name, bytes] : built)
            if (name.find(".ARM.") == std::string::npos)
                WriteBytes(dir / "out" / name, old);
        SignallingProgress progress(u"(2 of 4)", signal);
        NoMessages stopMessages;
        EXPECT_EQ(vx::RunStoppableBuild(vxp.string(), progress, stopMessages), status);
        const auto after = OutputFiles(dir / "out");
        ASSERT_EQ(after.size(), 4u); // nothing left behind
        for (const auto& [name, bytes] : after)
            EXPECT_EQ(bytes, name.find(".ARM.") != std::string::npos ? built.at(name) : old)
                << name;
        ASSERT_EQ(progress.stopped.size(), 1u);
        EXPECT_EQ(progress.stopped[0].rfind(u"The build was stopped. The MIPS setup package", 0),
                  0u);
        EXPECT_TRUE(stopMessages.shown.empty()); // no error
        EXPECT_TRUE(progress.errors.empty());
        // The handlers are gone with the build: the next run starts clean.
        EXPECT_EQ(vx::RunStoppableBuild(vxp.string(), full, messages), vx::kExitBuilt);
        for (const auto& [name, bytes] : built)
            ASSERT_EQ(ReadBytes(dir / "out" / name), bytes);
    }
}

} // namespace
