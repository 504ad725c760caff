#include "device/SetupRuntime.h"
#include "device/BuiltInTexts.h"
#include "device/RuntimeText.h"
#include "format/SetupPackageFormat.h"
#include "tests/device/FakeDevice.h"
#include "tests/device/SetupPackageMaker.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace vx;
using namespace vx::device;
using vxtest::FakeDevice;
using vxtest::MadePackage;
using vxtest::SetupPackageRecipe;

std::vector<std::uint8_t> Payload(std::size_t size, std::uint32_t seed) {
    return vxtest::PseudoRandomBytes(size, seed);
}

SetupPackageRecipe ThreePackages(std::uint8_t dialogs) {
    SetupPackageRecipe recipe;
    recipe.Dialogs = dialogs;
    recipe.Packages = {
        {u"Core", Payload(70000, 1)}, {u"Extras", Payload(150000, 2)}, {u"Help", Payload(1000, 3)}};
    return recipe;
}

// A runtime over a fake device holding the given setup package.
struct Rig {
    FakeDevice device;
    SetupRuntime runtime{device};
    explicit Rig(const SetupPackageRecipe& recipe) {
        device.Own = vxtest::MakeSetupPackage(recipe);
    }
    void Start(const std::u16string& args = u"") { runtime.Start(args); }
    std::uint8_t Page() const { return static_cast<std::uint8_t>(runtime.CurrentPage); }
    std::u16string Text(int position) const { return runtime.Message(position); }
};

TEST(RuntimeText, FormatSpaceAtUnitEdges) {
    const struct {
        std::uint64_t bytes;
        const char16_t* text;
    } cases[] = {{0, u"0 bytes"},          {1023, u"1023 bytes"}, {1024, u"1 Kb"},
                 {1536, u"1 Kb"},          {1048575, u"1023 Kb"}, {1048576, u"1 Mb"},
                 {1073741823, u"1023 Mb"}, {1073741824, u"1 Gb"}, {5ull << 40, u"5120 Gb"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatSpace(c.bytes), c.text) << c.bytes;
}

TEST(RuntimeText, ReplaceNoCaseFindsAnyCaseAndEndsOnSelfReference) {
    const struct {
        const char16_t *text, *name, *value, *expected;
    } cases[] = {
        {u"a %softwarename% b", u"%SoftwareName%", u"X", u"a X b"},
        {u"%SOFTWARENAME%%SoftWareName%", u"%SoftwareName%", u"A much longer name",
         u"A much longer nameA much longer name"},
        {u"[%SoftwareName%]", u"%SoftwareName%", u"", u"[]"},
        {u"nothing here", u"%SoftwareName%", u"X", u"nothing here"},
        {u"keep %x%", u"", u"X", u"keep %x%"},                  // empty name: unchanged
        {u"%V% and %v%", u"%V%", u"<%v%>", u"<%v%> and <%v%>"}, // value holds the name
        {u"<SPACE> left", u"<space>", u"12 Kb", u"12 Kb left"},
        {u"\u00e9t\u00e9 %\u00c9%", u"%\u00e9%", u"ok", u"\u00e9t\u00e9 ok"},
        {u"aabb", u"ab", u"a", u"aa"}, // a replacement makes a new occurrence at its edge
        {u"xAbb", u"aB", u"A", u"xA"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceNoCase(c.text, c.name, c.value), c.expected);
}

TEST(SetupRuntimeRead, ExpandsVariablesInTextsAndInstallDir) {
    SetupPackageRecipe recipe = ThreePackages(1);
    recipe.SoftwareName = u"Go";
    recipe.InstallDir = u"\\Program Files\\%COMPANYNAME%\\%softwareNAME%";
    recipe.Variables = {{u"%Edition%", u"Pro"}};
    auto texts = vxtest::DefaultDeviceTexts();
    texts[5] = u"Hello %softwarename% %EDITION% by %CompanyName%";
    recipe.Messages = texts;
    Rig rig(recipe);
    ASSERT_EQ(rig.runtime.ReadSetupPackage(), ReadResult::Ok);
    EXPECT_EQ(rig.runtime.InstallDir, u"\\Program Files\\Acme\\Go");
    EXPECT_EQ(rig.Text(5), u"Hello Go Pro by Acme");
    EXPECT_EQ(rig.Text(0), u"Installing Go");
    ASSERT_EQ(rig.runtime.Packages.size(), 3u);
    EXPECT_EQ(rig.runtime.Packages[1].FileSize, 150000u);
}

// Variables whose values hold their names multiply a text at each step; the
// expansion stops at its cap, at once.
TEST(SetupRuntimeRead, ExpansionIsCappedWhateverTheVariablesBuild) {
    EXPECT_EQ(ReplaceNoCase(std::u16string(1000, u'a'), u"a", std::u16string(100, u'a')).size(),
              vx::device::kMaxExpandedText);
    EXPECT_EQ(ReplaceNoCase(std::u16string(100000, u'b'), u"b", u"cc").size(),
              vx::device::kMaxExpandedText);
    SetupPackageRecipe recipe = ThreePackages(1);
    recipe.Variables.assign(4, {u"a", std::u16string(100, u'a')});
    auto texts = vxtest::DefaultDeviceTexts();
    texts[5] = std::u16string(1000, u'a');
    recipe.Messages = texts;
    Rig rig(recipe);
    ASSERT_EQ(rig.runtime.ReadSetupPackage(), ReadResult::Ok);
    EXPECT_EQ(rig.Text(5).size(), vx::device::kMaxExpandedText);
}

// The texts of a setup data have a bound in all: many large compressed texts
// are damage, not gigabytes of memory.
TEST(SetupRuntimeRead, TextsBeyondTheirTotalBoundAreDamage) {
    SetupPackageRecipe recipe = ThreePackages(1);
    auto texts = vxtest::DefaultDeviceTexts();
    for (int i : {5, 6, 7})
        texts[i] = std::u16string(vx::format::kMaxSetupTextBytes / 8, u'x'); // a quarter
    recipe.Messages = texts;
    EXPECT_EQ(Rig(recipe).runtime.ReadSetupPackage(), ReadResult::Ok);
    texts[8] = texts[5];
    recipe.Messages = texts;
    EXPECT_EQ(Rig(recipe).runtime.ReadSetupPackage(), ReadResult::Damaged);
}

// Damaged packages: the built-in message, and nothing shown or installed.
TEST(SetupRuntimeRead, DamagedPackagesGiveTheirMessage) {
    const auto good = vxtest::MakeSetupPackage(ThreePackages(63));
    std::uint32_t data = 0;
    vx::format::MemorySource trailer(good);
    ASSERT_EQ(vx::format::ReadTrailer(trailer, data), vx::format::FormatError::None);
    auto wrongMagic = good;
    wrongMagic.back() = '2';
    auto offsetBeyond = good;
    offsetBeyond[offsetBeyond.size() - 5] = 0x7F; // SetupDataOffset far past the end
    auto cutShort = good;
    cutShort.erase(cutShort.begin() + data + 0x20, cutShort.end() - 8); // setup data cut off
    auto nameSize = good;
    nameSize[data + 3] = 0x40; // the software name's count runs past the file
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool missing;
        ReadResult result;
        const char16_t* text;
    } cases[] = {
        {"missing", {}, true, ReadResult::CannotOpen, kCannotOpenText},
        {"empty", {}, false, ReadResult::NotSetupPackage, kInvalidPackageText},
        {"wrong magic", wrongMagic, false, ReadResult::NotSetupPackage, kInvalidPackageText},
        {"offset beyond the file", offsetBeyond, false, ReadResult::Damaged, kOutOfMemoryText},
        {"setup data cut short", cutShort, false, ReadResult::Damaged, kOutOfMemoryText},
        {"count beyond the file", nameSize, false, ReadResult::Damaged, kOutOfMemoryText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDevice device;
        device.Own = c.bytes;
        device.OwnMissing = c.missing;
        SetupRuntime runtime(device);
        EXPECT_EQ(runtime.ReadSetupPackage(), c.result);
        SetupRuntime started(device);
        started.Start(u"");
        EXPECT_EQ(started.GetOutcome(), Outcome::ReadFailed);
        ASSERT_FALSE(device.Boxes.empty());
        EXPECT_EQ(device.Boxes.back().Text, c.text);
        EXPECT_EQ(device.Boxes.back().Caption, u"Veltrix");
        EXPECT_EQ(device.Boxes.back().Icon, MessageIcon::Error);
        EXPECT_TRUE(device.Pages.empty());
        EXPECT_TRUE(device.Runs.empty());
    }
}

TEST(SetupRuntimeStart, AutoRunRunsOnlyWithInstallArgument) {
    const struct {
        const char16_t* args;
        bool runs;
    } cases[] = {{u"", false}, {u"uninstall", false}, {u"INSTALL", true}, {u"install", true}};
    for (const auto& c : cases) {
        SetupPackageRecipe recipe = ThreePackages(1);
        recipe.AutoRun = 1;
        Rig rig(recipe);
        rig.Start(c.args);
        if (!c.runs) {
            EXPECT_EQ(rig.runtime.GetOutcome(), Outcome::NotStarted);
            EXPECT_TRUE(rig.device.Pages.empty());
            EXPECT_TRUE(rig.device.Boxes.empty());
            continue;
        }
        ASSERT_FALSE(rig.runtime.Ended());
        rig.runtime.PressNext();
        EXPECT_EQ(rig.runtime.GetOutcome(), Outcome::Installed);
        EXPECT_EQ(rig.device.Runs.size(), 3u);
    }
}

// "/noui": every page's defaults, no page, no message box; the reason of a
// failure goes to the debug output and the outcome gives the exit code.
TEST(SetupRuntimeQuiet, InstallsTheDefaultsWithoutPagesOrMessages) {
    const struct {
        const char16_t* args;
        std::uint8_t autoRun;
        std::uint8_t useDefaultLocation;
        bool secondByDefault;
        std::uint64_t free;
        Outcome outcome;
        int installs;
        int exitCode;
    } cases[] = {
        {u"/noui", 0, 1, true, 1u << 30, Outcome::Installed, 3, 0},
        {u"/NOUI", 0, 0, true, 1u << 30, Outcome::Installed, 3, 0}, // custom location ignored
        {u"/noui", 0, 1, false, 1u << 30, Outcome::Installed, 2, 0},
        {u"  install   /noui ", 1, 1, true, 1u << 30, Outcome::Installed, 3, 0},
        {u"/noui", 1, 1, true, 1u << 30, Outcome::NotStarted, 0, 3},
        {u"/noui", 0, 1, true, 1000, Outcome::Failed, 0, 6}, // not enough space
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(vx::device::ToUtf8(c.args));
        SetupPackageRecipe recipe = ThreePackages(63);
        recipe.AutoRun = c.autoRun;
        recipe.UseDefaultLocation = c.useDefaultLocation;
        recipe.Packages[1].InstallByDefault = c.secondByDefault ? 1 : 0;
        Rig rig(recipe);
        rig.device.Free = c.free;
        rig.Start(c.args);
        EXPECT_TRUE(rig.runtime.Ended());
        EXPECT_TRUE(rig.runtime.Quiet());
        EXPECT_EQ(rig.runtime.GetOutcome(), c.outcome);
        EXPECT_EQ(OutcomeExitCode(rig.runtime.GetOutcome()), c.exitCode);
        EXPECT_TRUE(rig.device.Pages.empty());
        EXPECT_TRUE(rig.device.Boxes.empty());
        EXPECT_EQ(rig.device.InstallingPages, 0);
        ASSERT_EQ(rig.device.Runs.size(), static_cast<std::size_t>(c.installs));
        for (const auto& run : rig.device.Runs)
            EXPECT_EQ(run.CommandLine, u"\\eCABFILE.cab"); // the default location
        EXPECT_EQ(rig.device.DebugLines.empty(), c.exitCode == 0);
    }
}

TEST(SetupRuntimeQuiet, FailuresNameTheirReasonOnTheDebugOutput) {
    // Nothing to install by default.
    SetupPackageRecipe none = ThreePackages(0);
    for (auto& p : none.Packages)
        p.InstallByDefault = 0;
    Rig nothing(none);
    nothing.Start(u"/noui");
    EXPECT_EQ(nothing.runtime.GetOutcome(), Outcome::Failed);
    ASSERT_EQ(nothing.device.DebugLines.size(), 1u);
    EXPECT_NE(nothing.device.DebugLines[0].find(nothing.Text(kMsgNoComponent)),
              std::u16string::npos);

    // A damaged block: the package's own text, the temporary cabinet deleted.
    Rig damaged(ThreePackages(0));
    const auto span = vxtest::FindBlockStream(damaged.device.Own, 1);
    damaged.device.Own[span.FirstBlockData + 40] ^= 0xFF;
    damaged.Start(u"/noui");
    EXPECT_EQ(damaged.runtime.GetOutcome(), Outcome::InstallStopped);
    EXPECT_EQ(OutcomeExitCode(damaged.runtime.GetOutcome()), 5);
    EXPECT_TRUE(damaged.device.Boxes.empty());
    ASSERT_EQ(damaged.device.DebugLines.size(), 1u);
    EXPECT_NE(damaged.device.DebugLines[0].find(damaged.Text(kMsgCorrupted)), std::u16string::npos);
    EXPECT_FALSE(damaged.device.PathExists(u"\\eCABFILE.cab"));

    // Not a setup package.
    Rig bare(ThreePackages(0));
    bare.device.Own.resize(100);
    bare.Start(u"/noui");
    EXPECT_EQ(OutcomeExitCode(bare.runtime.GetOutcome()), 2);
    ASSERT_EQ(bare.device.DebugLines.size(), 1u);
    EXPECT_EQ(bare.device.DebugLines[0],
              std::u16string(kProductCaption) + u": " + kInvalidPackageText);
}

TEST(SetupRuntimePages, WelcomeOnlyShowsInstallCaptionAndInstalls) {
    Rig rig(ThreePackages(1));
    rig.Start();
    ASSERT_EQ(rig.device.Pages.size(), 1u);
    const auto& page = rig.device.Pages[0];
    EXPECT_EQ(page.Bit, kPageWelcome);
    EXPECT_EQ(page.NextCaption, rig.Text(kMsgInstall));
    EXPECT_FALSE(page.BackEnabled);
    EXPECT_EQ(page.Html, u"<body topmargin=\"0\" leftmargin=\"0\" bgcolor=\"#d6d3ce\">" +
                             rig.Text(kMsgWelcomeBody));
    rig.runtime.PressNext();
    EXPECT_EQ(rig.runtime.GetOutcome(), Outcome::Installed);
    ASSERT_EQ(rig.device.Runs.size(), 3u);
    EXPECT_EQ(rig.device.Runs[1].Cabinet, Payload(150000, 2));
    EXPECT_EQ(rig.device.Runs[1].CommandLine, u"\\eCABFILE.cab");
    EXPECT_FALSE(rig.device.PathExists(u"\\eCABFILE.cab"));
}

TEST(SetupRuntimePages, NoPageInstallsAtOnce) {
    for (std::uint8_t dialogs : {0, 16}) { // 16 with the default location counts as none
        Rig rig(ThreePackages(dialogs));
        rig.Start();
        EXPECT_TRUE(rig.device.Pages.empty());
        EXPECT_EQ(rig.runtime.GetOutcome(), Outcome::Installed);
    }
}

TEST(SetupRuntimePages, DestinationSkippedWithDefaultLocationAndBackWithCustom) {
    Rig rig(ThreePackages(kPageLocation | kPageDestination | kPageReady));
    rig.Start();
    ASSERT_EQ(rig.Page(), kPageLocation);
    EXPECT_EQ(rig.device.Pages.back().NextCaption, rig.Text(kMsgNext));
    EXPECT_TRUE(rig.device.Pages.back().FirstChosen);
    rig.runtime.PressNext();
    EXPECT_EQ(rig.Page(), kPageReady); // skipped
    rig.runtime.PressBack();
    EXPECT_EQ(rig.Page(), kPageLocation); // skipped on the way back too
    rig.runtime.ChooseLocation(false);
    rig.runtime.PressNext();
    EXPECT_EQ(rig.Page(), kPageDestination);
    EXPECT_EQ(rig.device.Pages.back().Destination, u"\\Program Files\\Demo");
    EXPECT_EQ(rig.device.Pages.back().SpaceLine, u"Demo's space: 215 Kb");
    rig.runtime.PressBack();
    EXPECT_EQ(rig.Page(), kPageLocation);
}

TEST(SetupRuntimePages, DestinationLastWithDefaultLocationStartsInstallation) {
    Rig rig(ThreePackages(kPageLocation | kPageDestination));
    rig.Start();
    EXPECT_EQ(rig.device.Pages.back().NextCaption, rig.Text(kMsgInstall));
    rig.runtime.ChooseLocation(false);
    EXPECT_EQ(rig.runtime.CurrentView().NextCaption, rig.Text(kMsgNext));
    rig.runtime.ChooseLocation(true);
    rig.runtime.PressNext();
    EXPECT_EQ(rig.runtime.CurrentPage, kPageDestination);
    EXPECT_EQ(rig.runtime.GetOutcome(), Outcome::Installed);
}

TEST(SetupRuntimePages, LicenceNextOnlyWhenAccepted) {
    Rig rig(ThreePackages(kPageWelcome | kPageLicence | kPageReady));
    rig.Start();
    rig.runtime.PressNext();
    ASSERT_EQ(rig.Page(), kPageLicence);
    EXPECT_FALSE(rig.device.Pages.back().NextEnabled);
    rig.runtime.PressNext();
    EXPECT_EQ(rig.Page(), kPageLicence);
    rig.runtime.ChooseLicence(true);
    rig.runtime.PressNext();
    EXPECT_EQ(rig.Page(), kPageReady);
    rig.runtime.PressBack();
    EXPECT_TRUE(rig.device.Pages.back().FirstChosen); // remembers the choice
    rig.runtime.PressCancel();
    EXPECT_EQ(rig.runtime.GetOutcome(), Outcome::Cancelled);
    EXPECT_TRUE(rig.device.Runs.empty());
}

TEST(SetupRuntimePages, NoComponentTickedShowsMessageAndStays) {
    Rig rig(ThreePackages(kPageComponents | kPageReady));
    rig.Start();
    const auto& items = rig.device.Pages.back().Components;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].Name, u"Core");
    for (std::size_t i = 0; i < 3; ++i)
        rig.runtime.TickComponent(i, false);
    rig.runtime.PressNext();
    EXPECT_EQ(rig.Page(), kPageComponents);
    ASSERT_EQ(rig.device.Boxes.size(), 1u);
    EXPECT_EQ(rig.device.Boxes[0].Text, rig.Text(kMsgNoComponent));
    EXPECT_EQ(rig.device.Boxes[0].Caption, rig.Text(kMsgTitle));
    EXPECT_EQ(rig.device.Boxes[0].Icon, MessageIcon::Information);
    rig.runtime.TickComponent(2, true);
    rig.runtime.PressNext();
    rig.runtime.PressNext();
    ASSERT_EQ(rig.device.Runs.size(), 1u);
    EXPECT_EQ(rig.device.Runs[0].Cabinet, Payload(1000, 3));
}

TEST(SetupRuntimeInstall, CustomLocationGoesThroughRegistryUnlessPackageUsesItsOwn) {
    SetupPackageRecipe recipe = ThreePackages(kPageLocation | kPageDestination);
    recipe.Packages[1].UseSetupDir = 0;
    Rig rig(recipe);
    rig.device.Dwords[FakeDevice::Key(kInstallerKey, kAskDestValue)] = 1;
    rig.device.Folders.insert(u"\\STORAGE");
    rig.Start();
    rig.runtime.ChooseLocation(false);
    rig.runtime.PressNext();
    rig.runtime.SetDestinationText(u"\\Storage\\Mine");
    rig.runtime.PressNext();
    ASSERT_EQ(rig.runtime.GetOutcome(), Outcome::Installed);
    ASSERT_EQ(rig.device.Runs.size(), 3u);
    EXPECT_EQ(rig.device.Runs[0].CommandLine, u"");
    EXPECT_EQ(rig.device.Runs[0].InstallFolder, u"\\Storage\\Mine");
    EXPECT_EQ(rig.device.Runs[0].AskDest, 0u);
    EXPECT_EQ(rig.device.Runs[1].CommandLine, u"\\eCABFILE.cab"); // UseSetupDir 0
    EXPECT_EQ(rig.device.Runs[1].InstallFolder, u"");
    EXPECT_EQ(rig.device.Runs[1].AskDest, 1u); // restored after the first package
    EXPECT_EQ(rig.device.Runs[2].InstallFolder, u"\\Storage\\Mine");
    EXPECT_EQ(rig.device.Dwords[FakeDevice::Key(kInstallerKey, kAskDestValue)], 1u);
    // The free space was asked for the nearest folder that exists.
    EXPECT_EQ(vx::device::UpperText(rig.device.FreeAsked.back()), u"\\STORAGE");
}

TEST(SetupRuntimeInstall, CancelDuringSecondOfThreeKeepsFirst) {
    Rig rig(ThreePackages(kPageReady));
    rig.Start();
    int dispatches = 0;
    rig.device.OnDispatch = [&] {
        // In the second package (the first has 2 blocks: 3 dispatches each).
        if (++dispatches == 8) {
            rig.device.Answers.push_back(MessageAnswer::Yes);
            rig.runtime.PressInstallingCancel();
        }
    };
    rig.runtime.PressNext();
    EXPECT_EQ(rig.runtime.GetOutcome(), Outcome::InstallStopped);
    ASSERT_EQ(rig.device.Runs.size(), 1u);
    EXPECT_EQ(rig.device.Runs[0].Cabinet, Payload(70000, 1));
    ASSERT_EQ(rig.device.Boxes.size(), 2u);
    EXPECT_EQ(rig.device.Boxes[0].Text, rig.Text(kMsgCancelQuestion));
    EXPECT_EQ(rig.device.Boxes[0].Icon, MessageIcon::Question);
    EXPECT_EQ(rig.device.Boxes[1].Text, rig.Text(kMsgNotInstalled));
    EXPECT_EQ(rig.device.Boxes[1].Icon, MessageIcon::Information);
    EXPECT_FALSE(rig.device.PathExists(u"\\eCABFILE.cab"));
}

TEST(SetupRuntimeInstall, CancelAnsweredNoGoesOn) {
    Rig rig(ThreePackages(kPageReady));
    rig.Start();
    bool asked = false;
    rig.device.OnDispatch = [&] {
        if (!asked) {
            asked = true;
            rig.device.Answers.push_back(MessageAnswer::No);
            rig.runtime.PressInstallingCancel();
        }
    };
    rig.runtime.PressNext();
    EXPECT_EQ(rig.runtime.GetOutcome(), Outcome::Installed);
}

TEST(SetupRuntimeInstall, NotEnoughSpaceShowsMessageAndStays) {
    Rig rig(ThreePackages(kPageDestination | kPageReady));
    rig.device.Free = 1000;
    rig.Start();
    ASSERT_EQ(rig.Page(), kPageDestination);
    rig.runtime.PressNext();
    EXPECT_EQ(rig.Page(), kPageDestination);
    ASSERT_EQ(rig.device.Boxes.size(), 1u);
    EXPECT_EQ(rig.device.Boxes[0].Text, rig.Text(kMsgNoFreeSpace));
    EXPECT_EQ(rig.device.Boxes[0].Icon, MessageIcon::Error);
    EXPECT_FALSE(rig.runtime.Ended());
    // The same check guards the last page's Install.
    Rig ready(ThreePackages(kPageReady));
    ready.device.Free = 1000;
    ready.Start();
    ready.runtime.PressNext();
    EXPECT_EQ(ready.Page(), kPageReady);
    EXPECT_EQ(ready.device.Pages.size(), 2u);
    EXPECT_EQ(ready.device.Boxes.back().Text, ready.Text(kMsgNoFreeSpace));
    EXPECT_TRUE(ready.device.Runs.empty());
}

TEST(SetupRuntimeInstall, FreeSpaceBeyondFourGigabytesIsNotCut) {
    Rig rig(ThreePackages(kPageReady));
    rig.device.Free = (1ull << 32) + 100; // its low 32 bits would be 100
    rig.Start();
    rig.runtime.PressNext();
    EXPECT_EQ(rig.runtime.GetOutcome(), Outcome::Installed);
}

TEST(SetupRuntimeInstall, FreeSpaceCuttingEnds) {
    const struct {
        const char16_t* dir;
        const char16_t* asked;
    } cases[] = {{u"\\A\\B\\C\\", u"\\A"},         {u"\\X\\Y", u"\\"}, {u"\\", u"\\"}, {u"", u"\\"},
                 {u"relative\\path", u"relative"}, {u"\\\\\\", u"\\"}};
    for (const auto& c : cases) {
        Rig rig(ThreePackages(kPageReady));
        rig.device.Folders.insert(u"\\A");
        ASSERT_EQ(rig.runtime.ReadSetupPackage(), ReadResult::Ok);
        rig.runtime.InstallDir = c.dir;
        rig.runtime.FreeSpace();
        ASSERT_FALSE(rig.device.FreeAsked.empty());
        EXPECT_EQ(rig.device.FreeAsked.back(), c.asked) << vx::device::ToUtf8(c.dir);
    }
}

// A damaged block stream: position 27, the temporary cabinet gone, and the
// package never reaches the installer.
TEST(SetupRuntimeInstall, CorruptedBlockShowsPosition27) {
    const auto recipe = ThreePackages(kPageReady);
    const auto good = vxtest::MakeSetupPackage(recipe);
    const auto span = vxtest::FindBlockStream(good, 1);
    auto flipped = good;
    flipped[span.FirstBlockData + 40] ^= 0xFF;
    auto hugeBlock = good;
    hugeBlock[span.Offset + 4 + 1 + 3] = 0x7F; // stored size beyond the file
    auto manyBlocks = good;
    manyBlocks[span.Offset + 3] = 0x7F; // a block count beyond the file
    for (const auto* bytes : {&flipped, &hugeBlock, &manyBlocks}) {
        Rig rig(recipe);
        rig.device.Own = *bytes;
        rig.Start();
        rig.runtime.PressNext();
        EXPECT_EQ(rig.runtime.GetOutcome(), Outcome::InstallStopped);
        ASSERT_EQ(rig.device.Runs.size(), 1u); // the first package only
        ASSERT_EQ(rig.device.Boxes.size(), 1u);
        EXPECT_EQ(rig.device.Boxes[0].Text, rig.Text(kMsgCorrupted));
        EXPECT_EQ(rig.device.Boxes[0].Icon, MessageIcon::Error);
        EXPECT_FALSE(rig.device.PathExists(u"\\eCABFILE.cab"));
    }
}

TEST(SetupRuntimeInstall, TemporaryFileAndInstallerFailures) {
    const struct {
        bool createFails, installerMissing;
        int position;
    } cases[] = {{true, false, kMsgInstallError}, {false, true, kMsgInstallerError}};
    for (const auto& c : cases) {
        Rig rig(ThreePackages(kPageReady));
        rig.device.CreateFails = c.createFails;
        rig.device.InstallerMissing = c.installerMissing;
        rig.Start();
        rig.runtime.PressNext();
        EXPECT_EQ(rig.runtime.GetOutcome(), Outcome::InstallStopped);
        ASSERT_EQ(rig.device.Boxes.size(), 1u);
        EXPECT_EQ(rig.device.Boxes[0].Text, rig.Text(c.position));
        EXPECT_FALSE(rig.device.PathExists(u"\\eCABFILE.cab"));
    }
}

// Random damage anywhere in a setup package: the runtime ends with a result,
// never crashes, and never hands a damaged package to the installer.
TEST(SetupRuntimeMutation, RandomDamageNeverCrashes) {
    SetupPackageRecipe recipe = ThreePackages(63);
    const auto good = vxtest::MakeSetupPackage(recipe);
    std::mt19937 random(1234);
    for (int round = 0; round < 400; ++round) {
        auto bytes = good;
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i)
            bytes[random() % bytes.size()] ^= static_cast<std::uint8_t>(1 + random() % 255);
        if (round % 5 == 0)
            bytes.resize(random() % bytes.size());
        FakeDevice device;
        device.Own = bytes;
        SetupRuntime runtime(device);
        runtime.Start(u"install");
        for (int press = 0; press < 12 && !runtime.Ended(); ++press) {
            runtime.ChooseLicence(true);
            runtime.PressNext();
        }
        if (!runtime.Ended())
            runtime.PressCancel();
        EXPECT_TRUE(runtime.Ended());
        for (const auto& run : device.Runs) {
            bool matches = false;
            for (const auto& p : recipe.Packages)
                matches = matches || run.Cabinet == p.Bytes;
            EXPECT_TRUE(matches) << "round " << round;
        }
        EXPECT_FALSE(device.PathExists(u"\\eCABFILE.cab"));
    }
}

} // namespace
