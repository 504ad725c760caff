/*
 * Exercises the device emulator inside the test process, from its parts up to whole runs. Path
 * mapping and the registry file come first, then the installer, which takes its plan reader as an
 * argument: ReadFakeCab for small made-up cabinets, ReadCabinetPlan for real ones whose results
 * are compared with gcab. Whole runs go through EmulatorRig, which packs a recipe into a setup
 * file, parses a command line and calls RunEmulator. ScriptRig adds folders, a link and a
 * component name with a comma for the script tests.
 */
#include "device/BuiltInTexts.h"
#include "device/SetupRuntime.h"
#include "device/TextCase.h"
#include "device/emulator/CabinetPlan.h"
#include "device/emulator/DeviceFolder.h"
#include "device/emulator/DeviceRegistry.h"
#include "device/emulator/EmulatedInstaller.h"
#include "device/emulator/EmulatorRun.h"
#include "device/emulator/Script.h"
#include "tests/device/EmulatorProgram.h"
#include "tests/device/SetupPackageMaker.h"
#include "tests/packages/PackagesTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

namespace {

using namespace vx;
using namespace vx::device;
namespace fs = std::filesystem;

// A stand-in cabinet: "FAKECAB|app|default folder|file name|" and the file's
// bytes. Its plan: the file in %InstallDir%, a Start menu shortcut to it and
// a registry value naming the folder.
std::vector<std::uint8_t> FakeCab(const std::string& app, const std::string& dir,
                                  const std::string& file, const std::vector<std::uint8_t>& bytes) {
    const std::string head = "FAKECAB|" + app + "|" + dir + "|" + file + "|";
    std::vector<std::uint8_t> cab(head.begin(), head.end());
    cab.insert(cab.end(), bytes.begin(), bytes.end());
    return cab;
}

// Reverses FakeCab and serves as the plan reader for the installer and for whole runs. The first
// four bars are separators and later ones belong to the payload, so a payload may hold any byte
// but the four text fields may not hold a bar. For "FAKECAB|Demo|%CE1%\Demo|demo.exe|" the bars
// are at 7, 12, 23 and 32, so the payload starts at 33.
bool ReadFakeCab(const fs::path& cabFile, InstallPlan& plan, std::string& error) {
    const auto cab = vxtest::ReadBytes(cabFile);
    std::string text(cab.begin(), cab.end());
    std::vector<std::string> parts;
    std::size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        const auto bar = text.find('|', at);
        if (bar == std::string::npos) {
            error = "not a fake cabinet";
            return false;
        }
        parts.push_back(text.substr(at, bar - at));
        at = bar + 1;
    }
    if (parts[0] != "FAKECAB") {
        error = "not a fake cabinet";
        return false;
    }
    plan.AppName = FromUtf8(parts[1]);
    plan.InstallDir = FromUtf8(parts[2]);
    const std::u16string file = FromUtf8(parts[3]);
    // at stands just past the fourth bar here. With nothing after it the range is empty and the
    // plan describes a file of 0 bytes.
    const std::vector<std::uint8_t> bytes(cab.begin() + static_cast<std::ptrdiff_t>(at), cab.end());
    plan.Files.push_back({u"%InstallDir%", file, bytes.size()});
    // The bytes are captured by value because the writer is stored in the plan and outlives this
    // function's locals. Index 0 is the position in plan.Files, which gets a single entry here.
    plan.WriteFiles = [bytes](const OpenPlanFile& open, std::string& why) {
        auto out = open(0);
        // The order matters: a failed open yields nothing to write to, and a failed Close counts
        // as a failed write, since data may not be on disk until then.
        if (out && out->Write(bytes.data(), bytes.size()) && out->Close())
            return true;
        why = "cannot write";
        return false;
    };
    plan.Shortcuts.push_back({u"%CE11%", plan.AppName + u".lnk", u"%InstallDir%\\" + file});
    // The text keeps the macro, so the installer has to resolve it. The tests look for the real
    // folder in the registry, such as \Program Files\Demo.
    RegistryValue v{u"Path", RegistryValue::Type::Text, u"%InstallDir%", 0, {}};
    plan.Registry.push_back({u"HKEY_LOCAL_MACHINE\\Software\\" + plan.AppName, v});
    return true;
}

TEST(DeviceFolder, MapsWithoutCaseAndRefusesEscapes) {
    vxtest::TempDir dir;
    fs::create_directories(dir / "Program Files" / "Old");
    // This folder lies beside the temporary one, so the link made to it leads out of the device.
    // TempDir does not cover it, which is why the test removes it by hand at the end.
    fs::create_directories(dir.path().parent_path() / (dir.path().filename().string() + "-out"));
    fs::create_directory_symlink(
        dir.path().parent_path() / (dir.path().filename().string() + "-out"), dir / "link");
    DeviceFolder device(dir.path());
    // Names already on disk come back in their disk spelling, so "PROGRAM FILES" and "old" become
    // "Program Files" and "Old". The missing last name keeps the spelling asked for.
    EXPECT_EQ(device.Map(u"\\PROGRAM FILES\\old\\New.exe"),
              dir / "Program Files" / "Old" / "New.exe");
    EXPECT_EQ(device.Map(u"\\"), dir.path());
    EXPECT_EQ(device.Map(u"/Program Files/x"), dir / "Program Files" / "x");
    // Four ways out: climbing above the root at once, climbing above it after entering a folder,
    // naming a drive, and passing through a link. In the second, the first ".." returns to the
    // root and the next one would leave it.
    for (const char16_t* bad : {u"\\..\\x", u"\\Program Files\\..\\..\\x", u"C:\\x", u"\\link\\x"})
        EXPECT_FALSE(device.Map(bad)) << ToUtf8(bad);
    fs::remove_all(dir.path().parent_path() / (dir.path().filename().string() + "-out"));
}

// An installation maps all its destinations before writing: two spellings of
// one new file are one file, as on the device, and a link stays refused.
TEST(DeviceFolder, PathsMappedTogetherShareTheFirstSpellingOfANewName) {
    vxtest::TempDir dir;
    fs::create_directories(dir / "Program Files");
    fs::create_directory_symlink(dir / "Program Files", dir / "link");
    DeviceFolder device(dir.path());
    // Carries what the first call learned over to the second. Nothing is created between them, so
    // the second call cannot find "App" or "Read.me" on the disk and has to take their spelling
    // from here.
    DeviceFolder::Listings listings;
    const fs::path expected = dir / "Program Files" / "App" / "Read.me";
    EXPECT_EQ(device.Map(u"\\program files\\App\\Read.me", listings), expected);
    EXPECT_EQ(device.Map(u"\\PROGRAM FILES\\APP\\READ.ME", listings), expected);
    // The link's target is inside the device this time and its name is given in another case;
    // neither makes it acceptable.
    EXPECT_FALSE(device.Map(u"\\LINK\\x", listings));
}

TEST(DeviceRegistry, RoundTripsThroughItsTextFile) {
    vxtest::TempDir dir;
    const fs::path file = dir / "registry.reg";
    {
        // The inner scope ends this registry's life before the file is read back, so the checks
        // below see what reached the disk and not what is in memory.
        DeviceRegistry reg;
        ASSERT_TRUE(reg.Open(file));
        const std::u16string key = u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Demo";
        ASSERT_TRUE(reg.SetValue(key, {u"fAskDest", RegistryValue::Type::Dword, {}, 0x1F, {}}));
        ASSERT_TRUE(reg.SetValue(key, {u"\\eCABFILE.cab",
                                       RegistryValue::Type::Text,
                                       u"\\Program Files\\\"Q\" \u00e9",
                                       0,
                                       {}}));
        // The length 3 is needed because the string holds a null character: built from the literal
        // alone it would stop after "a", and the separator between the two texts would go
        // untested.
        ASSERT_TRUE(reg.SetValue(
            key, {u"Multi", RegistryValue::Type::MultiText, std::u16string(u"a\0b", 3), 0, {}}));
        ASSERT_TRUE(reg.SetValue(key, {u"", RegistryValue::Type::Binary, {}, 0, {1, 0xFF}}));
        // Same key and value name in other letter case, so this replaces 0x1F with 2 instead of
        // adding a second value. The file keeps the first spelling, which the check for "fAskDest"
        // with 00000002 shows.
        ASSERT_TRUE(reg.SetValue(u"HKEY_LOCAL_MACHINE\\Software\\apps\\DEMO",
                                 {u"FASKDEST", RegistryValue::Type::Dword, {}, 2, {}}));
    }
    const auto bytes = vxtest::ReadBytes(file);
    const std::string text(bytes.begin(), bytes.end());
    // rfind with position 0 can match at the very start alone, so this asks whether the text
    // begins with the header.
    EXPECT_EQ(text.rfind("REGEDIT4\n", 0), 0u);
    EXPECT_NE(text.find("\"fAskDest\"=dword:00000002"), std::string::npos) << text;
    // In the file a backslash is doubled and a quote gets a backslash before it, in names as well
    // as in texts. The piece \"Q" of the value therefore becomes \\\"Q\" in the file.
    EXPECT_NE(text.find("\"\\\\eCABFILE.cab\"=\"\\\\Program Files\\\\\\\"Q\\\" \u00e9\""),
              std::string::npos)
        << text;
    DeviceRegistry again;
    ASSERT_TRUE(again.Open(file));
    // Writing out what was read must give the same text, character for character; a value lost or
    // escaped differently on either side would show here.
    EXPECT_EQ(again.ToText(), text);
    const auto* multi = again.Find(u"hkey_local_machine\\software\\apps\\demo", u"multi");
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(multi->Text, std::u16string(u"a\0b", 3));

    // The text lacks the REGEDIT4 header, and Open has to report that instead of starting from an
    // empty registry.
    vxtest::WriteText(file, "not a registry\n");
    DeviceRegistry broken;
    EXPECT_FALSE(broken.Open(file));

    // A link in place of the registry file is not written through.
    const fs::path linked = dir / "linked.reg";
    vxtest::WriteText(dir / "elsewhere.reg", "REGEDIT4\n");
    fs::create_symlink(dir / "elsewhere.reg", linked);
    DeviceRegistry viaLink;
    ASSERT_TRUE(viaLink.Open(linked));
    EXPECT_FALSE(
        viaLink.SetValue(u"HKEY_LOCAL_MACHINE\\x", {u"v", RegistryValue::Type::Text, u"t", 0, {}}));
    // 9 is the size of "REGEDIT4" with its line end, so the link's target still holds what the
    // test put there.
    EXPECT_EQ(vxtest::ReadBytes(dir / "elsewhere.reg").size(), 9u);
}

// Joins the parts one installation needs around a temporary device. The member order matters:
// device is built from dir, and installer from device, registry and log, so they have to exist
// before it.
struct InstallerRig {
    vxtest::TempDir dir;
    DeviceFolder device{dir.path()};
    DeviceRegistry registry;
    std::ostringstream log;
    EmulatedInstaller installer{device, registry, ReadFakeCab, log};
    InstallerRig() { registry.Open(dir / "registry.reg"); }
    // The cabinet gets the same name whatever it holds, so a second call replaces the first. The
    // tests name it to the installer by its device path, \c.cab.
    void PutCab(const std::vector<std::uint8_t>& cab) { vxtest::WriteBytes(dir / "c.cab", cab); }
};

TEST(EmulatedInstaller, InstallsFilesShortcutsAndRegistry) {
    InstallerRig rig;
    const auto payload = vxtest::PseudoRandomBytes(5000, 9);
    rig.PutCab(FakeCab("Demo", "%CE1%\\Demo", "demo.exe", payload));
    ASSERT_TRUE(rig.installer.Run(u"\\c.cab")) << rig.log.str();
    EXPECT_EQ(vxtest::ReadBytes(rig.dir / "Program Files" / "Demo" / "demo.exe"), payload);
    const auto lnk =
        vxtest::ReadBytes(rig.dir / "Windows" / "Start Menu" / "Programs" / "Demo.lnk");
    // 30 is the length of the quoted target: 14 characters for \Program Files, 5 for \Demo, 9 for
    // \demo.exe and 2 quotes.
    EXPECT_EQ(std::string(lnk.begin(), lnk.end()), "30#\"\\Program Files\\Demo\\demo.exe\"");
    const auto* path = rig.registry.Find(u"HKEY_LOCAL_MACHINE\\Software\\Demo", u"Path");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->Text, u"\\Program Files\\Demo");
    // The fake plan lists nothing but "Path", so this value has to be the installer's own record
    // of the application.
    EXPECT_NE(rig.registry.Find(u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Demo", u"Instl"), nullptr);
}

TEST(EmulatedInstaller, TakesQueuedCabinetsWithTheirFolder) {
    InstallerRig rig;
    rig.PutCab(FakeCab("Demo", "%CE1%\\Demo", "demo.exe", {1, 2, 3}));
    // An entry of the queue is a value whose name is the cabinet's path and whose text is the
    // folder to install into. Run with an empty path takes its work from here, and the folder
    // given replaces the cabinet's default of %CE1%\Demo.
    rig.registry.SetValue(std::u16string(kLocalMachine) + kInstallerInstallKey,
                          {u"\\c.cab", RegistryValue::Type::Text, u"\\Storage\\Mine", 0, {}});
    ASSERT_TRUE(rig.installer.Run(u""));
    EXPECT_TRUE(fs::exists(rig.dir / "Storage" / "Mine" / "demo.exe"));
    EXPECT_FALSE(fs::exists(rig.dir / "Program Files" / "Demo"));
    // The entry must be gone once handled, or the next run without a path would install the same
    // cabinet again.
    EXPECT_TRUE(rig.registry.Values(std::u16string(kLocalMachine) + kInstallerInstallKey).empty());
}

TEST(EmulatedInstaller, RefusesDestinationsOutsideTheDevice) {
    // The second folder starts inside the device and leaves it after the macro is resolved: from
    // \Program Files the first ".." reaches the root and two more go past it. A check made before
    // resolving would not be enough.
    for (const char* dir : {"\\..\\..\\escape", "%CE1%\\..\\..\\..\\escape"}) {
        InstallerRig rig;
        rig.PutCab(FakeCab("Demo", dir, "demo.exe", {1}));
        EXPECT_FALSE(rig.installer.Run(u"\\c.cab"));
        EXPECT_NE(rig.log.str().find("refused"), std::string::npos) << rig.log.str();
        EXPECT_FALSE(fs::exists(rig.dir.path().parent_path() / "escape"));
        // A refusal must also leave the registry alone, so destinations have to be checked before
        // the plan's values are written.
        EXPECT_EQ(rig.registry.Find(u"HKEY_LOCAL_MACHINE\\Software\\Demo", u"Path"), nullptr);
    }
    InstallerRig notCab;
    // These four bytes hold no bar, so ReadFakeCab fails on its first search and Run has to pass
    // the failure on.
    notCab.PutCab({'M', 'S', 'C', 'F'});
    EXPECT_FALSE(notCab.installer.Run(u"\\c.cab"));
}

// A link already in the device, even a dangling one, takes no write out of
// it: neither at a file's destination nor at the temporary cabinet.
TEST(EmulatedInstaller, NeverWritesThroughALink) {
    InstallerRig rig;
    // This folder is not created, so both links below dangle. fs::exists follows links and would
    // call such a name free, though opening it for writing goes to the link's target.
    const fs::path outside = rig.dir.path().string() + "-outside";
    fs::create_directories(rig.dir / "Program Files" / "Demo");
    fs::create_symlink(outside / "demo.exe", rig.dir / "Program Files" / "Demo" / "demo.exe");
    rig.PutCab(FakeCab("Demo", "%CE1%\\Demo", "demo.exe", {1, 2}));
    EXPECT_FALSE(rig.installer.Run(u"\\c.cab"));
    EXPECT_NE(rig.log.str().find("refused"), std::string::npos) << rig.log.str();
    fs::create_symlink(outside / "cab", rig.dir / "eCABFILE.cab");
    // The spelling differs in case from the link on disk, so the refusal has to come after the
    // name is matched without case.
    EXPECT_FALSE(rig.device.Map(u"\\ecabfile.cab")); // where the runtime writes it
    EXPECT_FALSE(fs::exists(fs::symlink_status(outside)));
}

TEST(EmulatedInstaller, FolderMacros) {
    EXPECT_EQ(ResolveFolderMacros(u"%CE10%\\x", u""), u"\\Program Files\\Office\\x");
    // Macro names match in any letter case, and the install folder is put in as it stands.
    // "%ce1%\" gives "\Program Files\" and "\A" follows, hence the two backslashes in a row.
    EXPECT_EQ(ResolveFolderMacros(u"%ce1%\\%installdir%", u"\\A"), u"\\Program Files\\\\A");
    EXPECT_EQ(ResolveFolderMacros(u"%CE17%", u""), u"\\Windows\\Start Menu");
}

// ------------------------------------------------- real cabinets, streamed

// A file of the package: compressible text, or noise, of any size.
std::vector<std::uint8_t> Payload(std::size_t size, std::uint32_t seed) {
    // Seeds divisible by 3 give noise, the others text. ShuffledCabinet passes the file id as the
    // seed, so one cabinet mixes data that compresses well with data that hardly does.
    if (seed % 3 == 0)
        return vxtest::PseudoRandomBytes(size, seed);
    std::vector<std::uint8_t> out;
    while (out.size() < size) {
        // The number depends on the position, so lines differ within a file. For seed 1 the first
        // line has number 0 and is 18 bytes long, and so the second has number 18.
        const std::string line = "line " + std::to_string(out.size() * seed % 977) + " of file " +
                                 std::to_string(seed) + "\r\n";
        out.insert(out.end(), line.begin(), line.end());
    }
    // The loop stops at the first line that reaches the size, so the last line is cut to make the
    // length exact. For size 0 the loop does not run and the result stays empty.
    out.resize(size);
    return out;
}

// A Windows CE cabinet whose entries lie in another order than its setup
// information lists the files: the setup file, then the files shuffled.
struct ShuffledCabinet {
    static constexpr std::uint16_t kFiles = 24;
    vxtest::TempDir dir;
    fs::path cab;
    std::vector<std::string> entries; // by file id - 1

    explicit ShuffledCabinet(bool mszip) {
        vxtest::InfRecipe recipe;
        recipe.appName = "Shuffled";
        // Folders are lists of string numbers: folder 1 joins strings 1 and 2 into %CE1%\Shuffled,
        // folder 2 is string 3, %CE2%. On the device these are Program Files/Shuffled and Windows.
        recipe.strings = {{1, "%CE1%"}, {2, "Shuffled"}, {3, "%CE2%"}};
        recipe.dirs = {{1, {1, 2}}, {2, {3}}};
        std::vector<vxtest::CabEntry> files;
        for (std::uint16_t id = 1; id <= kFiles; ++id) {
            // Ids 5, 10, 15 and 20 go to folder 2 and the other 20 to folder 1. The test that
            // reads the files back repeats this rule, so change both together.
            const std::uint16_t folder = id % 5 == 0 ? 2 : 1;
            recipe.files.push_back({id, folder, id, 0, "file" + std::to_string(id) + ".bin"});
            // Adding 1000 and dropping the first digit pads the id to three digits: id 7 gives
            // "1007", then "007", and the entry is FILE7.007.
            entries.push_back("FILE" + std::to_string(id) + "." +
                              std::to_string(1000 + id).substr(1));
            // Sizes from empty to several decompression frames.
            const std::size_t size = id == 7 ? 0 : (id * 7919u) % 150000u;
            files.push_back({entries.back(), Payload(size, id)});
        }
        std::mt19937 shuffle(17);
        // The seed is fixed, so a run can be repeated. Shuffling moves names and bytes together,
        // while entries stays in id order for looking them up. The setup file is inserted
        // afterwards so that it remains the first entry.
        std::shuffle(files.begin(), files.end(), shuffle);
        files.insert(files.begin(), {"SHUFFLED.000", vxtest::BuildInf(recipe)});
        cab = vxtest::MakeCabinet(dir.path(), mszip ? "mszip.cab" : "stored.cab", files, mszip);
    }
};

TEST(CabinetInstall, EveryFileHoldsTheBytesGcabExtractsWhateverTheOrder) {
    // The same files are tried compressed and stored, since the two reach the installer through
    // different data paths.
    for (const bool mszip : {true, false}) {
        ShuffledCabinet package(mszip);
        vxtest::TempDir dir;
        DeviceFolder device(dir.path());
        DeviceRegistry registry;
        registry.Open(dir / "registry.reg");
        std::ostringstream log;
        EmulatedInstaller installer(device, registry, ReadCabinetPlan, log);
        fs::copy_file(package.cab, dir / "p.cab");
        ASSERT_TRUE(installer.Run(u"\\p.cab")) << log.str();
        for (std::uint16_t id = 1; id <= ShuffledCabinet::kFiles; ++id) {
            const fs::path installed =
                (id % 5 == 0 ? dir / "Windows" : dir / "Program Files" / "Shuffled") /
                ("file" + std::to_string(id) + ".bin");
            ASSERT_TRUE(fs::exists(installed)) << installed << "\n" << log.str();
            // gcab unpacks into the package's own temporary folder, which is new for each pass of
            // the outer loop, so results of the compressed cabinet cannot be taken for those of
            // the stored one.
            EXPECT_EQ(vxtest::ReadBytes(installed),
                      vxtest::GcabEntry(package.cab, package.entries[id - 1], package.dir.path()))
                << "file " << id << (mszip ? " (MSZIP)" : " (stored)");
        }
    }
}

TEST(CabinetInstall, ACabinetCutShortLeavesNoFileOfThePackage) {
    ShuffledCabinet package(true);
    auto bytes = vxtest::ReadBytes(package.cab);
    // The setup file is read; files are written until the data ends.
    bytes.resize(bytes.size() * 2 / 3);
    vxtest::TempDir dir;
    vxtest::WriteBytes(dir / "p.cab", bytes);
    DeviceFolder device(dir.path());
    DeviceRegistry registry;
    registry.Open(dir / "registry.reg");
    std::ostringstream log;
    EmulatedInstaller installer(device, registry, ReadCabinetPlan, log);
    EXPECT_FALSE(installer.Run(u"\\p.cab"));
    EXPECT_NE(log.str().find("cannot extract"), std::string::npos) << log.str();
    // fs::is_empty throws for a path that does not exist, so this relies on both folders being
    // there after the failure, with nothing in them.
    for (const char* folder : {"Program Files/Shuffled", "Windows"})
        EXPECT_TRUE(fs::is_empty(dir / folder)) << folder << "\n" << log.str();
    EXPECT_EQ(registry.Find(u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Shuffled", u"Instl"), nullptr);
}

// ---------------------------------------------------------------- whole runs

struct RunResult {
    // -1 stands until a status is set, so a result left unfilled does not look like success.
    // Unlike the result of the separate program, output and errors are kept apart.
    int status = -1;
    std::string out, err;
};

// Holds a recipe with two packages and runs the emulator on the setup file made from it. The file
// is written by the first Go and then kept, so a test must change the recipe before that call, and
// later changes have no effect. A test that needs a damaged package writes its own bytes to setup
// first.
struct EmulatorRig {
    vxtest::TempDir dir;
    fs::path setup = dir / "Demo_ARM.exe";
    fs::path device = dir / "device";
    vxtest::SetupPackageRecipe recipe;

    // 63 sets the six lowest page bits. The tests pass fewer bits when a script should reach a
    // certain page sooner.
    EmulatorRig(std::uint8_t dialogs = 63) {
        recipe.Dialogs = dialogs;
        recipe.Packages = {
            {u"Core",
             FakeCab("Demo", "%CE1%\\Demo", "core.dll", vxtest::PseudoRandomBytes(90000, 1))},
            {u"Extras", FakeCab("Extras", "%CE1%\\Demo Extras", "extra.dat", {7, 7, 7})}};
    }
    RunResult Go(const std::string& script, std::vector<std::string> more = {}) {
        if (!fs::exists(setup))
            vxtest::WriteBytes(setup, vxtest::MakeSetupPackage(recipe));
        std::vector<std::string> args = {"veltrix-device", "run",      setup.string(), "--device",
                                         device.string(),  "--script", script};
        args.insert(args.end(), more.begin(), more.end());
        // argv points into the strings of args, so args must not grow or shrink once this loop has
        // begun, and must live until the parser is done.
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        EmulatorOptions options;
        std::string error;
        RunResult run;
        // A command line that does not parse ends as status 2 with text in err and nothing in out,
        // which sets it apart from a run that began and then stopped.
        if (!ParseEmulatorArgs(static_cast<int>(argv.size()), argv.data(), options, error)) {
            run.status = 2;
            run.err = error;
            return run;
        }
        std::ostringstream out, err;
        run.status = RunEmulator(options, ReadFakeCab, out, err);
        run.out = out.str();
        run.err = err.str();
        return run;
    }
    bool Has(const fs::path& relative) const { return fs::exists(device / relative); }
};

TEST(EmulatorRun, AutoInstallsEveryPackage) {
    EmulatorRig rig;
    rig.recipe.Messages = vxtest::DefaultDeviceTexts();
    rig.recipe.Messages[kMsgLicenceText] = u"Be nice.";
    const RunResult run = rig.Go("auto");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    for (const char* title :
         {"title: Welcome", "title: End-user license agreement", "title: Demo components",
          "title: Install location", "title: Ready to install", "title: Installing",
          "licence text: Be nice."})
        EXPECT_NE(run.out.find(title), std::string::npos) << title;
    EXPECT_EQ(vxtest::ReadBytes(rig.device / "Program Files" / "Demo" / "core.dll"),
              vxtest::PseudoRandomBytes(90000, 1));
    EXPECT_TRUE(rig.Has("Program Files/Demo Extras/extra.dat"));
    EXPECT_FALSE(rig.Has("eCABFILE.cab"));
    EXPECT_NE(run.out.find("[outcome] installed"), std::string::npos);
}

// The runtime takes no notice of the installer's result; the emulator's
// transcript and exit status do.
TEST(EmulatorRun, InstallerRefusalIsToldAndFailsTheRun) {
    EmulatorRig rig;
    // Nine bytes without a bar: the package itself is sound, so the block data unpacks and it is
    // ReadFakeCab that turns the content down. The first package is already installed by then and
    // stays.
    rig.recipe.Packages[1].Bytes = {'n', 'o', 't', ' ', 'a', ' ', 'c', 'a', 'b'};
    const RunResult run = rig.Go("auto");
    EXPECT_EQ(run.status, kExitInstallerRefused) << run.out << run.err;
    EXPECT_NE(run.out.find("[installer] refused: "), std::string::npos) << run.out;
    EXPECT_TRUE(rig.Has("Program Files/Demo/core.dll"));
}

TEST(EmulatorRun, CustomFolderAndRegistryFile) {
    EmulatorRig rig(kPageLocation | kPageDestination | kPageReady);
    rig.recipe.Packages[1].UseSetupDir = 0;
    // The first next accepts the custom choice, the second the typed folder, and the third leaves
    // the Ready page. Core follows the typed folder, while Extras has its setup folder switched
    // off and keeps its own default.
    const RunResult run = rig.Go("custom-location,next,dest:\\Storage Card\\Apps,next,next");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(rig.Has("Storage Card/Apps/core.dll"));
    EXPECT_TRUE(rig.Has("Program Files/Demo Extras/extra.dat")); // UseSetupDir 0
    const auto reg = vxtest::ReadBytes(rig.device / kRegistryFileName);
    const std::string text(reg.begin(), reg.end());
    EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Microsoft Application Installer]\n"
                        "\"fAskDest\"=dword:00000000"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\"Path\"=\"\\\\Storage Card\\\\Apps\""), std::string::npos) << text;
}

TEST(EmulatorRun, EndsLikeCancelWhenNothingMoves) {
    // Status 1 is a setup that ended as if cancelled, status 2 a script step that could not be
    // carried out. The row that unticks "core" and "EXTRAS" also shows that component names match
    // without case, or it would end with 2 like the row with "Nope".
    const struct {
        const char* script;
        std::vector<std::string> more;
        int status;
        const char* expect;
    } cases[] = {
        {"next", {}, 1, "the script has ended while a page waits: Cancel"},
        {"next,decline,next", {}, 1, "(Next is disabled)"},
        {"auto", {"--free-space", "1000"}, 1, "the page does not move on"},
        {"next,accept,next,untick:Nope", {}, 2, "no component named"},
        {"yes", {}, 2, "answers a question"},
        {"next,accept,next,untick:core,untick:EXTRAS,next",
         {},
         1,
         "You need to select at least one component"},
    };
    for (const auto& c : cases) {
        EmulatorRig rig;
        const RunResult run = rig.Go(c.script, c.more);
        EXPECT_EQ(run.status, c.status) << c.script << "\n" << run.out;
        EXPECT_NE(run.out.find(c.expect), std::string::npos) << c.script << "\n" << run.out;
        EXPECT_FALSE(rig.Has("Program Files/Demo"));
    }
}

TEST(EmulatorRun, CorruptedBlockShowsItsMessageAndInstallsNothingOfThatPackage) {
    EmulatorRig rig(kPageReady);
    auto bytes = vxtest::MakeSetupPackage(rig.recipe);
    // Index 0 is the first package, Core. The damaged bytes go to rig.setup before Go is called,
    // so Go finds the file and does not build a sound one in its place.
    bytes[vxtest::FindBlockStream(bytes, 0).FirstBlockData + 100] ^= 0x55;
    vxtest::WriteBytes(rig.setup, bytes);
    const RunResult run = rig.Go("next");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("Norvane Zip compression error: this setup package is corrupted."),
              std::string::npos)
        << run.out;
    EXPECT_FALSE(rig.Has("Program Files/Demo"));
    EXPECT_FALSE(rig.Has("eCABFILE.cab"));
}

TEST(EmulatorRun, ProcessorMustMatchTheDevice) {
    EmulatorRig rig;
    rig.recipe.Processor = "MIPS";
    RunResult run = rig.Go("auto", {"--cpu", "ARM"});
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("built for MIPS"), std::string::npos) << run.err;
    // The processor name is compared without case. This run reuses the setup file of the first,
    // and the mismatch there has to come out as status 3 before anything is installed.
    run = rig.Go("auto", {"--cpu", "mips"});
    EXPECT_EQ(run.status, 0) << run.out;
}

TEST(EmulatorRun, AutoRunGateAndDamagedFile) {
    EmulatorRig rig;
    // With this set, a plain start ends before any page is shown. Passing "Install" as the
    // program's argument lets the same setup file run to the end.
    rig.recipe.AutoRun = 1;
    RunResult run = rig.Go("auto");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.find("[page]"), std::string::npos);
    run = rig.Go("auto", {"--args", "Install"});
    EXPECT_EQ(run.status, 0);

    EmulatorRig bad;
    auto bytes = vxtest::MakeSetupPackage(bad.recipe);
    // Changing the last byte is enough for the whole file to be turned down with a message, before
    // its packages are used.
    bytes.back() = 'X';
    vxtest::WriteBytes(bad.setup, bytes);
    run = bad.Go("auto");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("Invalid Veltrix setup package."), std::string::npos) << run.out;
}

// ---------------------------------------------------------------- the script

TEST(Script, ValuesQuotingAndCancelTargets) {
    // A pair of quotes inside a quoted value stands for one, so the second row yields \My "Apps"
    // and loses the spaces after it. A quote in the middle of an unquoted value is an ordinary
    // character. For cancel, 0 means that no package or no block was named.
    const struct {
        const char* text;
        std::u16string argument;
        std::uint32_t package, block;
    } good[] = {
        {"tick:\"Tools, extras\"", u"Tools, extras", 0, 0},
        {"dest:\"\\My \"\"Apps\"\"\"  ", u"\\My \"Apps\"", 0, 0},
        {"dest:", u"", 0, 0},
        {"dest:\"\"", u"", 0, 0},
        {"tick: Core ", u"Core", 0, 0},
        {"tick:a\"b", u"a\"b", 0, 0},
        {"cancel:package 2", u"", 2, 0},
        {"CANCEL:Block 3", u"", 0, 3},
        {"cancel:package 2 block 3", u"", 2, 3},
    };
    for (const auto& c : good) {
        std::vector<ScriptAction> actions;
        std::string error;
        ASSERT_TRUE(ParseScript(c.text, actions, error)) << c.text << ": " << error;
        ASSERT_EQ(actions.size(), 1u) << c.text;
        EXPECT_EQ(actions[0].Argument, c.argument) << c.text;
        EXPECT_EQ(actions[0].Package, c.package) << c.text;
        EXPECT_EQ(actions[0].Block, c.block) << c.text;
    }
    std::vector<ScriptAction> actions;
    std::string error;
    // The comma inside quotes does not split and the empty step between two commas is dropped,
    // which leaves three actions. The link's argument runs from the first colon on, so a second
    // colon in it survives.
    ASSERT_TRUE(ParseScript("untick:\"A, B\" , next,,link:mailto:x@y.z", actions, error));
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0].Text, "untick:\"A, B\"");
    EXPECT_EQ(actions[2].Argument, u"mailto:x@y.z");

    // The near misses matter most: "dest:" with nothing after it is valid but "dest" without its
    // colon is not, and "cancel:block 0" is refused because 0 already means no block.
    for (const char* bad :
         {"tick:\"A", "tick:\"A\"x", "tick:", "dest", "next:1", "jump", "cancel:package",
          "cancel:block 0", "cancel:pack 2", "cancel:package 1 package 2", "select:", "expand"}) {
        EXPECT_FALSE(ParseScript(bad, actions, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

// A device with two folders on its storage card and a welcome text with a link.
struct ScriptRig : EmulatorRig {
    explicit ScriptRig(std::uint8_t dialogs = 63) : EmulatorRig(dialogs) {
        recipe.Messages = vxtest::DefaultDeviceTexts();
        recipe.Messages[kMsgWelcomeBody] =
            u"Read the <a href=\"http://example.com/help\">help</a> first.";
        recipe.Packages[1].ComponentName = u"Tools, extras";
        // These folders are made before the setup runs, so the destination tree has something to
        // open. "Old" lies one level deeper than the tree shows when the card is expanded.
        fs::create_directories(device / "Storage Card" / "Games");
        fs::create_directories(device / "Storage Card" / "Apps" / "Old");
    }
};

TEST(EmulatorScript, ClicksLinksAndTicksNamesWithCommas) {
    ScriptRig rig;
    // The quotes keep the comma in the name from splitting the step, and the name matches in
    // another letter case.
    const RunResult run = rig.Go("link:http://example.com/help,next,accept,next,"
                                 "untick:\"tools, EXTRAS\",next,next,next");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("> link:http://example.com/help\n[link] http://example.com/help\n"),
              std::string::npos)
        << run.out;
    // Both boxes are ticked when the page first appears, so the missing Extras folder below is the
    // work of the untick step.
    EXPECT_NE(run.out.find("  [x] Core\n  [x] Tools, extras\n"), std::string::npos) << run.out;
    EXPECT_TRUE(rig.Has("Program Files/Demo/core.dll"));
    EXPECT_FALSE(rig.Has("Program Files/Demo Extras"));
}

TEST(EmulatorScript, ExpandsAndSelectsFoldersOfTheDestinationTree) {
    ScriptRig rig(kPageLocation | kPageDestination | kPageReady);
    // Both paths are typed in other letter case, while the transcript and the installed path use
    // the spelling on disk. A folder must be shown before it can be selected, so expand comes
    // before select.
    const RunResult run = rig.Go("custom-location,next,expand:\\storage card,"
                                 "select:\\STORAGE CARD\\apps,next,next");
    ASSERT_EQ(run.status, 0) << run.out;
    // The rig made just the storage card; the other three folders have to come from the emulator
    // preparing the device.
    EXPECT_NE(run.out.find("  folders of \\: \"My Documents\" \"Program Files\" \"Storage Card\" "
                           "\"Windows\"\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("> expand:\\storage card\n  folders of \\Storage Card: \"Apps\" "
                           "\"Games\"\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("  destination: \\Storage Card\\Apps\n"), std::string::npos);
    EXPECT_TRUE(rig.Has("Storage Card/Apps/core.dll"));
}

TEST(EmulatorScript, CancelsOnTheInstallingPageAtAPackageOrABlock) {
    // Five next steps and one accept lead through the pages to the installation. The comma at the
    // end lets a row add its cancel step directly.
    const std::string pages = "next,accept,next,next,next,next,";
    // A package number stops before that package's first block, a block number after that many
    // blocks. With "yes" the packages already finished stay and the current one leaves nothing;
    // with "no" the installation goes on to the end, as the status 0 and both files show.
    const struct {
        std::string script;
        int status;
        bool core, extras;
        const char* expect;
    } cases[] = {
        // Before the second package's first block: the first stays installed.
        {pages + "cancel:package 2,yes", 1, true, false,
         "  component: Tools, extras\n> cancel:package 2\n[message]"},
        // After the first of the first package's two blocks: nothing installed.
        {pages + "cancel:block 1,yes", 1, false, false, "> cancel:block 1\n[message]"},
        {pages + "cancel:package 1 block 1,no", 0, true, true, "  answer: No\n"},
        // Never reached: everything installs and the transcript says so.
        {pages + "cancel:package 3,yes", 0, true, true,
         "[script] not played, the setup has ended: cancel:package 3 yes\n"},
    };
    for (const auto& c : cases) {
        ScriptRig rig;
        const RunResult run = rig.Go(c.script);
        EXPECT_EQ(run.status, c.status) << c.script << "\n" << run.out;
        EXPECT_EQ(rig.Has("Program Files/Demo/core.dll"), c.core) << c.script;
        EXPECT_EQ(rig.Has("Program Files/Demo Extras/extra.dat"), c.extras) << c.script;
        EXPECT_FALSE(rig.Has("eCABFILE.cab")) << c.script;
        EXPECT_NE(run.out.find(c.expect), std::string::npos) << c.script << "\n" << run.out;
        if (c.status == 1) {
            EXPECT_NE(run.out.find("wasn't installed with success"), std::string::npos) << run.out;
        }
    }
}

TEST(EmulatorScript, AnEmptyDestinationKeepsThePage) {
    ScriptRig rig(kPageLocation | kPageDestination | kPageReady);
    // The first next after "dest:" must not move on, so the Destination page is printed again and
    // takes a second dest step. If it did move on, that step would not fit the page and the run
    // would not end with 0.
    const RunResult run = rig.Go("custom-location,next,dest:,next,dest:\\Storage Card,next,next");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("> dest:\n  destination: \n> next\n[page] Destination\n"),
              std::string::npos)
        << run.out;
    EXPECT_TRUE(rig.Has("Storage Card/core.dll"));
}

TEST(EmulatorScript, AStepThatDoesNotFitThePageIsNamed) {
    // Steps are counted from 1, so the last row's fourth step is named as step 4. That row also
    // shows that a component needs its full name: "Tools" does not find "Tools, extras".
    const struct {
        std::uint8_t dialogs;
        const char* script;
        const char* expect;
    } cases[] = {
        {63, "cancel:package 1",
         "step 1 \"cancel:package 1\" does not fit: it needs the "
         "Installing page"},
        {63, "next,link:http://example.com/other",
         "step 2 \"link:http://example.com/other\" does not fit: the Licence page has no link"},
        {63, "link:http://example.com/other", "the Welcome page has no link to"},
        {kPageDestination | kPageReady, "select:\\Storage Card\\Apps",
         "the Destination tree does not show \"\\Storage Card\\Apps\""},
        {kPageDestination | kPageReady, "expand:\\Nowhere", "does not show \"\\Nowhere\""},
        {63, "expand:\\", "it needs the Destination page, not Welcome"},
        {63, "next,accept,next,untick:Tools", "step 4 \"untick:Tools\" does not fit: no component"},
    };
    for (const auto& c : cases) {
        ScriptRig rig(c.dialogs);
        // Two rows have no Location page and no custom-location step, yet expect their first step
        // to meet the Destination page.
        rig.recipe.UseDefaultLocation = 0;
        const RunResult run = rig.Go(c.script);
        EXPECT_EQ(run.status, 2) << c.script << "\n" << run.out;
        EXPECT_NE(run.out.find(c.expect), std::string::npos) << c.script << "\n" << run.out;
        // The reason appears in both streams, and the outcome line proves that the run had begun:
        // a script that fails to parse also gives status 2.
        EXPECT_NE(run.err.find(c.expect), std::string::npos) << c.script << "\n" << run.err;
        EXPECT_NE(run.out.find("[outcome] cancelled"), std::string::npos) << run.out;
    }
}

} // namespace
