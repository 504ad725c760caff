#include "builder/BuildChecks.h"

#include "project/CodePage.h"
#include "tests/builder/BuildTestSupport.h"
#include "tests/builder/CePackages.h"

#include <gtest/gtest.h>

namespace {

using namespace vxtest;

TEST(BuildChecks, PackageListQueries) {
    TempDir dir;
    auto project = TestProject(dir, vx::dpPocketPC);
    AddPackage(project, "/data/Apps/One.cab", vx::ppAll);
    AddPackage(project, "C:\\Packages\\Two.CAB", vx::ppSH3);
    EXPECT_TRUE(vx::IsPackageInProject(project, "/data/Apps/One.cab"));
    EXPECT_FALSE(vx::IsPackageInProject(project, "/data/apps/one.cab")); // POSIX: exact
    EXPECT_TRUE(vx::IsPackageInProject(project, "c:\\packages\\two.cab"));
    EXPECT_FALSE(vx::IsPackageInProject(project, "/data/Apps/Three.cab"));
    EXPECT_TRUE(vx::HasPackagesFor(project, vx::ppAll));
    EXPECT_FALSE(vx::HasPackagesFor(project, vx::ppARM)); // "All" does not count
    EXPECT_TRUE(vx::HasPackagesFor(project, vx::ppSH3));
}

TEST(BuildChecks, RefreshPackage) {
    TempDir dir;
    const auto arm = MakeLegacyPackage(dir.path(), "arm.cab", "Arm App", 2577, {1});
    const auto xml = MakeXmlPackage(dir.path(), "mobile.cab", "Mobile", {2});
    WriteText(dir / "broken.cab", "not a cabinet");
    const struct {
        fs::path file;
        bool manual;
        vx::TPackageProcessor before, after;
        bool changed;
        std::u16string detectedName;
        vx::TPackageProcessor detected;
    } cases[] = {
        {arm, false, vx::ppX86, vx::ppARM, true, u"Arm App", vx::ppARM},
        {arm, false, vx::ppARM, vx::ppARM, false, u"Arm App", vx::ppARM},
        {arm, true, vx::ppX86, vx::ppX86, false, u"Arm App", vx::ppARM},
        {xml, false, vx::ppMIPS, vx::ppMIPS, false, u"Mobile", vx::ppInvalid},
        {dir / "broken.cab", false, vx::ppSH3, vx::ppSH3, false, u"broken.cab", vx::ppInvalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        vx::TPACKAGEFILE p;
        p.FileName = c.file.string();
        p.ManualProcessor = c.manual;
        p.Processor = c.before;
        EXPECT_EQ(vx::RefreshPackage(p, false), c.changed);
        EXPECT_EQ(p.Processor, c.after);
        EXPECT_EQ(p.DetectedName, c.detectedName);
        EXPECT_EQ(p.DetectedProcessor, c.detected);
        EXPECT_EQ(p.Identified, 1);
    }
    // Identified and not forced: the cached result stands.
    vx::TPACKAGEFILE cached;
    cached.FileName = arm.string();
    cached.Identified = 1;
    cached.DetectedName = u"Cached";
    cached.DetectedProcessor = vx::ppMIPS;
    cached.Processor = vx::ppMIPS;
    EXPECT_FALSE(vx::RefreshPackage(cached, false));
    EXPECT_EQ(cached.DetectedName, u"Cached");
    EXPECT_TRUE(vx::RefreshPackage(cached, true));
    EXPECT_EQ(cached.Processor, vx::ppARM);
}

TEST(BuildChecks, CheckBuildSettingsWarnsOnceForTheFirstMissingSetting) {
    TempDir dir;
    auto project = TestProject(dir, vx::dpPocketPC);
    project.OutputDir.clear();
    RecordingMessages messages;
    EXPECT_EQ(vx::CheckBuildSettings(project, &messages), vx::SettingsResult::NoPackages);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], u"You need to include at least one Windows CE package in your "
                                 u"project to generate the setup packages.");
    AddPackage(project, dir / "a.cab", vx::ppAll);
    EXPECT_EQ(vx::CheckBuildSettings(project, &messages), vx::SettingsResult::NoOutputDir);
    EXPECT_EQ(messages.texts.back(),
              u"You need to select an output directory to build the setup packages.");
    EXPECT_EQ(messages.icons.back(), vx::MsgIcon::Warning);
    project.OutputDir = "/somewhere";
    EXPECT_EQ(vx::CheckBuildSettings(project, &messages), vx::SettingsResult::Ok);
    EXPECT_EQ(messages.texts.size(), 2u);
}

TEST(BuildChecks, MissingFilesAreListedOnceSorted) {
    TempDir dir;
    auto project = TestProject(dir, vx::dpPocketPC);
    WriteText(dir / "here.cab", "x");
    AddPackage(project, dir / "zeta.cab", vx::ppAll);
    AddPackage(project, dir / "here.cab", vx::ppAll);
    AddPackage(project, dir / "alpha.cab", vx::ppARM);
    AddPackage(project, dir / "Beta.cab", vx::ppARM);
    RecordingMessages messages;
    EXPECT_TRUE(vx::CheckPackageFiles(project, &messages));
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0],
              u"You have included in your project files that do not exist any more. Veltrix "
              u"cannot continue building your project.\n\nFiles not found\n" +
                  vx::Utf8ToWide((dir / "alpha.cab").string()) + u"\n" +
                  vx::Utf8ToWide((dir / "Beta.cab").string()) + u"\n" +
                  vx::Utf8ToWide((dir / "zeta.cab").string()));
    std::vector<std::string> shown;
    EXPECT_TRUE(vx::CheckPackageFiles(project, &messages, nullptr, nullptr,
                                      [&](const std::vector<std::string>& m) { shown = m; }));
    EXPECT_EQ(shown,
              (std::vector<std::string>{(dir / "alpha.cab").string(), (dir / "Beta.cab").string(),
                                        (dir / "zeta.cab").string()}));
    EXPECT_EQ(messages.texts.size(), 1u); // the list went to the shell's dialog alone
    project.Packages.erase(project.Packages.begin() + 3);
    project.Packages.erase(project.Packages.begin() + 2);
    project.Packages.erase(project.Packages.begin());
    EXPECT_FALSE(vx::CheckPackageFiles(project, &messages));
    EXPECT_EQ(messages.texts.size(), 1u);
}

TEST(BuildChecks, CheckBeforeBuildSaysWhatIsMissing) {
    TempDir dir;
    auto project = TestProject(dir, vx::dpPocketPC);
    RecordingMessages messages;
    EXPECT_EQ(vx::CheckBeforeBuild(project, &messages), vx::BuildGate::NoPackages);
    const auto cab = MakeLegacyPackage(dir.path(), "a.cab", "A", 0, {1});
    AddPackage(project, cab, vx::ppAll);
    const std::string out = project.OutputDir;
    project.OutputDir.clear();
    EXPECT_EQ(vx::CheckBeforeBuild(project, &messages), vx::BuildGate::NoOutputDir);
    project.OutputDir = out;
    EXPECT_EQ(vx::CheckBeforeBuild(project, &messages), vx::BuildGate::Ready);
    fs::remove(cab);
    EXPECT_EQ(vx::CheckBeforeBuild(project, &messages), vx::BuildGate::FilesMissing);
}

} // namespace
