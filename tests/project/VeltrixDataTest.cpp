#include "project/VeltrixData.h"
#include "project/ConsoleMessages.h"
#include "project/SystemFuncs.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>

#include <sstream>

using namespace vx;

namespace {

// The values of a new project, which ResetProject brings back.
void ExpectNewProjectValues(const ProjectState& p) {
    EXPECT_EQ(p.SoftwareName, u"New Software");
    EXPECT_EQ(p.CompanyName, u"Company");
    EXPECT_EQ(p.InstallDir, u"\\Program Files\\%SoftwareName%");
    EXPECT_EQ(p.OutputDir, "");
    EXPECT_EQ(p.UseDefaultLocation, 1);
    EXPECT_EQ(p.AllowLinks, 1);
    EXPECT_EQ(p.AutoRun, 0);
    EXPECT_EQ(p.IncludedDialogs, 63);
    EXPECT_EQ(p.Platform, 0);
    EXPECT_TRUE(p.Packages.empty());
    EXPECT_EQ(p.IconFile, ProgramDir() + "DefIcon.ico");
    EXPECT_EQ(p.ProjectFile, "");
    EXPECT_EQ(p.ProjectReadOnly, 0);
    EXPECT_EQ(p.SetupBuilt, 0);
}

TEST(VeltrixData, NewProjectDefaults) {
    ExpectNewProjectValues(NewProjectState());
}

TEST(VeltrixData, ProgramDirIsTheFolderOfThisTest) {
    const std::string dir = ProgramDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.front(), '/');
    EXPECT_EQ(dir.back(), '/');
}

TEST(VeltrixData, ResetProjectUndoesEveryEdit) {
    ProjectState p = NewProjectState();
    p.SoftwareName = std::u16string(u"Edited name");
    p.OutputDir = "/out";
    p.IconFile = "/i.ico";
    p.UseDefaultLocation = 0;
    p.AllowLinks = 0;
    p.AutoRun = 1;
    p.IncludedDialogs = 5;
    p.Platform = 3;
    p.Packages.push_back(std::make_unique<TPACKAGEFILE>());
    p.Messages.assign(3, u"changed");
    p.ProjectFile = "/p.vxp";
    p.ProjectReadOnly = 1;
    p.SetupBuilt = 1;
    ResetProject(p);
    ExpectNewProjectValues(p);
    EXPECT_EQ(p.Messages, NewProjectState().DefaultTexts);
}

// The names themselves are checked where they are used: the builder's
// runtime lookup and file names (RuntimeImageTest, BuildSetupTest).
TEST(VeltrixData, ProcessorNamesAreDistinctAndUnknownCodesNameNothing) {
    std::set<std::u16string> names;
    for (std::uint8_t code = ppAll; code <= ppInvalid; ++code) {
        std::u16string text = u"before";
        ProcessorName(code, text);
        EXPECT_EQ(text, ProcessorName(code));
        EXPECT_FALSE(text.empty()) << int(code);
        names.insert(text);
    }
    EXPECT_EQ(names.size(), std::size_t(ppInvalid + 1));
    for (int code : {7, 8, 255}) {
        std::u16string text = u"before";
        ProcessorName(static_cast<std::uint8_t>(code), text);
        EXPECT_EQ(text, u"before") << code;
        EXPECT_EQ(ProcessorName(static_cast<std::uint8_t>(code)), u"");
    }
}

TEST(VeltrixData, SetProgressWorksWithAndWithoutSinkAndRepaints) {
    int paints = 0;
    SetPaintMessagesHook([&] { ++paints; });
    vxtest::RecordingProgressSink progress;
    SetProgress(&progress, 4);
    SetProgress(nullptr, 5);
    SetPaintMessagesHook(nullptr);
    SetProgress(nullptr, 6); // no hook: nothing happens
    EXPECT_EQ(progress.positions, std::vector<std::uint32_t>{4});
    EXPECT_EQ(paints, 2);
}

TEST(ConsoleMessages, OneLinePerMessageAnsweredAtOnce) {
    std::ostringstream out;
    ConsoleMessages messages(out);
    EXPECT_EQ(messages.Show(u"Veltrix could not open your project.", MsgIcon::Warning),
              MsgAnswer::Ok);
    EXPECT_EQ(messages.Show(u"Save ä?", MsgIcon::Question, MsgButtons::YesNoCancel),
              MsgAnswer::Yes);
    EXPECT_EQ(out.str(), "Veltrix: Veltrix could not open your project.\nVeltrix: Save ä?\n");
}

} // namespace
