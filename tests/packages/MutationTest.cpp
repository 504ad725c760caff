// Damaged input must never crash a reader: truncated and bit-flipped copies
// of real setup files (and of made ones when the fixtures are absent), and
// damaged cabinets. Run under the sanitizer build, this also proves that no
// read leaves its buffer.

#include "packages/CECAB.h"
#include "packages/PackageIdentification.h"
#include "tests/packages/PackagesTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace vxtest;
using namespace vx;

namespace {

Bytes MadeInf() {
    InfRecipe s;
    s.signature = "CE4+";
    s.unsupported = {"HPC", "PSPC"};
    s.strings = {{1, "%CE1%\\Tool"}, {2, "Software"}, {3, "Tool.lnk"}};
    s.dirs = {{1, {1}}, {2, {1, 2}}};
    s.files = {{1, 1, 1, 0, "tool.exe"}, {2, 2, 2, 0, "tool.dll"}};
    s.keys = {{1, 3, {2}}};
    s.values = {{1, 1, 0x10001, "N", {1, 0, 0, 0}},
                {2, 1, 0x10000, "M", {'a', 0, 'b', 0, 0}},
                {3, 1, 1, "B", {1, 2, 3}}};
    s.shortcuts = {{1, 0, 11, 1, 3}, {2, 2, 0, 2, 3}};
    return BuildInf(s);
}

const char* kMadeXml = R"(<wap-provisioningdoc><characteristic type="Install">
<parm name="AppName" value="Tool"/><parm name="InstallDir" value="%CE1%\Tool"/></characteristic>
<characteristic type="FileOperation"><characteristic type="%CE1%\Tool" translation="install">
<characteristic type="tool.exe" translation="install"><characteristic type="Extract">
<parm name="Source" value="TOOL.001"/></characteristic></characteristic></characteristic>
<characteristic type="%CE11%" translation="install"><characteristic type="Tool.lnk" translation="install">
<characteristic type="Shortcut"><parm name="Source" value="%InstallDir%\tool.exe"/>
</characteristic></characteristic></characteristic></characteristic>
<characteristic type="Registry"><characteristic type="HKLM\Software\Tool">
<parm name="A" value="1" datatype="integer"/><parm name="B" value="x&quot;y" datatype="string"/>
</characteristic></characteristic></wap-provisioningdoc>)";

// Setup files to damage: real ones when the fixtures are there, else made ones.
std::vector<Bytes> Samples(bool binary) {
    std::vector<Bytes> out;
    if (HaveFixtures()) {
        const char* cabs[] = {
            "cabs/Sample.HPC_SH3.CAB", "cabs/App.WM.CAB", "cabs/NETCFv35.Messages.EN.wm.cab",
            "cabs/fdj-FlashSMS.cab",   "cabs/Certs.cab",  "cabs/timepanic.cab"};
        for (const char* c : cabs) {
            const auto path = FixturesDir() / c;
            const std::string entry = SetupEntryName(path, binary);
            if (!entry.empty())
                out.push_back(ExtractEntry(path, entry));
        }
    }
    const std::string xml = kMadeXml;
    out.push_back(binary ? MadeInf() : Bytes(xml.begin(), xml.end()));
    return out;
}

// Cut copies at many lengths, then copies with random bytes flipped or
// overwritten (more often in the header, where the offsets are).
template <typename Feed>
void Mutate(const Bytes& original, std::uint32_t seed, int cuts, int flips, Feed feed) {
    const std::size_t step =
        std::max<std::size_t>(1, original.size() / static_cast<std::size_t>(cuts));
    for (std::size_t n = 0; n < original.size(); n += step)
        feed(Bytes(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(n)));
    std::mt19937 rng(seed);
    for (int i = 0; i < flips; ++i) {
        Bytes b = original;
        const int changes = 1 + static_cast<int>(rng() % 4);
        for (int k = 0; k < changes; ++k) {
            const std::size_t limit = rng() % 2 ? std::min<std::size_t>(b.size(), 100) : b.size();
            const std::size_t at = rng() % limit;
            if (rng() % 3 == 0)
                b[at] = static_cast<std::uint8_t>(rng() % 2 ? 0xFF : rng());
            else
                b[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
        }
        feed(b);
    }
}

TEST(PackagesMutation, BinaryReaderSurvivesDamagedFiles) {
    int accepted = 0, total = 0;
    std::uint32_t seed = 1;
    for (const Bytes& sample : Samples(true)) {
        ASSERT_GE(sample.size(), 100u);
        Mutate(sample, seed++, 300, 1500, [&](const Bytes& b) {
            TSetupINF r;
            accepted += r.LoadSetupFile(b) ? 1 : 0;
            ++total;
        });
    }
    EXPECT_GT(accepted, 0);
    EXPECT_LT(accepted, total);
}

TEST(PackagesMutation, XmlReaderSurvivesDamagedDocuments) {
    std::uint32_t seed = 100;
    for (const Bytes& sample : Samples(false)) {
        Mutate(sample, seed++, 300, 800, [&](const Bytes& b) {
            TSetupXML r;
            EXPECT_TRUE(r.LoadSetupFile(b));
            EXPECT_EQ(r.Project.ProcessorType, -1);
        });
    }
}

TEST(PackagesMutation, IdentificationSurvivesDamagedCabinets) {
    TempDir dir;
    InfRecipe recipe;
    recipe.strings = {{1, "%CE1%\\Tool"}};
    const auto made = MakeCabinet(dir.path(), "made.cab",
                                  {{"TOOL.000", BuildInf(recipe)},
                                   {"tool.001", PseudoRandomBytes(3000, 5)},
                                   {"_setup.xml", Bytes(kMadeXml, kMadeXml + 200)}});
    std::vector<Bytes> cabs = {ReadBytes(made)};
    if (HaveFixtures())
        cabs.push_back(ReadBytes(FixturesDir() / "cabs/Sample.HPC_SH3.CAB"));
    const auto path = (dir / "m.cab").string();
    std::uint32_t seed = 500;
    for (const Bytes& cab : cabs) {
        Mutate(cab, seed++, 100, 150, [&](const Bytes& b) {
            WriteBytes(path, b);
            std::u16string name;
            TPackageProcessor processor = 0;
            IdentifyPackage(path, name, processor);
        });
    }
}

} // namespace
