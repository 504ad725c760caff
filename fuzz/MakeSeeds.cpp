// Makes the seed corpus of every fuzz target, and the reproducers of the
// faults found so far, with the project's own writers and test makers:
//   vx_fuzz_seeds OUTDIR
// writes OUTDIR/seeds/TARGET/* and OUTDIR/reproducers/TARGET/*.

#include "format/SetupPackageFormat.h"
#include "project/CodePage.h"
#include "project/DefaultTexts.h"
#include "project/ProjectFile.h"
#include "project/SystemFuncs.h"
#include "project/VeltrixData.h"
#include "runtimes/EmbeddedRuntimeImages.h"
#include "tests/builder/CePackages.h"
#include "tests/device/SetupPackageMaker.h"
#include "tests/packages/PackagesTestSupport.h"
#include "texts/MessagesFile.h"
#include "texts/RTF2HTML.h"

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

fs::path gOut;

void Put(const std::string& kind, const std::string& target, const std::string& name,
         const Bytes& bytes) {
    const fs::path dir = gOut / kind / target;
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

void Seed(const std::string& target, const std::string& name, const Bytes& bytes) {
    Put("seeds", target, name, bytes);
}

Bytes FromText(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

Bytes ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

vx::ProjectState SampleProject() {
    vx::ProjectState p = vx::NewProjectState();
    p.SoftwareName = u"Pocket Tool \u20AC";
    p.CompanyName = u"Maker & Co";
    p.IconFile = "/projects/icons/app.ico";
    p.OutputDir = "output";
    auto package = std::make_unique<vx::TPACKAGEFILE>();
    package->FileName = "/projects/app_arm.cab";
    package->ComponentName = u"App";
    package->Processor = vx::ppARM;
    p.Packages.push_back(std::move(package));
    p.Messages[8] = u"Licence line 1\r\nline 2";
    return p;
}

void ProjectSeeds() {
    vx::format::MemorySink sink;
    vx::WriteProject(sink, SampleProject(), "/projects/");
    Seed("project_file", "sample.vxp", sink.Bytes());
    vx::format::MemorySink empty;
    vx::WriteProject(empty, vx::NewProjectState(), "/projects/");
    Seed("project_file", "new.vxp", empty.Bytes());
}

vxtest::SetupPackageRecipe SmallRecipe() {
    vxtest::SetupPackageRecipe recipe;
    recipe.Variables = {{u"%Edition%", u"Pro"}};
    recipe.Packages = {{u"Core", Bytes(3000, 'c')}, {u"Extras", Bytes{1, 2, 3}}};
    return recipe;
}

void SetupPackageSeeds() {
    const Bytes small = vxtest::MakeSetupPackage(SmallRecipe());
    auto none = SmallRecipe();
    none.Packages.clear();
    for (const char* target : {"setup_package_desktop", "setup_package_device"}) {
        Seed(target, "small.exe", small);
        Seed(target, "no-packages.exe", vxtest::MakeSetupPackage(none));
    }
    // Variables whose values hold their names: the expansion multiplied a
    // text at each step.
    auto bomb = SmallRecipe();
    bomb.Variables.assign(4, {u"a", std::u16string(100, u'a')});
    bomb.Messages = vxtest::DefaultDeviceTexts();
    bomb.Messages[5] = std::u16string(1000, u'a');
    Put("reproducers", "setup_package_device", "variable-expansion-bomb.exe",
        vxtest::MakeSetupPackage(bomb));
    // Many large texts that compress to little: gigabytes once unpacked.
    auto texts = SmallRecipe();
    texts.Messages = vxtest::DefaultDeviceTexts();
    for (int i = 0; i < 5; ++i)
        texts.Messages[i] = std::u16string(2u << 20, u'x');
    const Bytes large = vxtest::MakeSetupPackage(texts);
    Put("reproducers", "setup_package_desktop", "large-texts.exe", large);
    Put("reproducers", "setup_package_device", "large-texts.exe", large);
}

void CabinetSeeds(const fs::path& scratch) {
    const Bytes payload(2000, 'p');
    Seed("cabinet", "legacy.cab",
         ReadFile(vxtest::MakeLegacyPackage(scratch, "legacy.cab", "Tool", 2577, payload)));
    Seed("cabinet", "xml.cab",
         ReadFile(vxtest::MakeXmlPackage(scratch, "xml.cab", "Tool", payload)));
    Seed("cabinet", "raw.cab",
         vxtest::BuildCabinet(
             {{"TOOL.000", vxtest::LegacySetupFile("Tool", 4000)}, {"TOOL.001", Bytes(100, 'x')}}));
}

void SetupInfoSeeds() {
    vxtest::InfRecipe inf;
    inf.strings = {{1, "Tool"}, {2, "Bin"}};
    inf.dirs = {{1, {1, 2}}};
    Seed("setup_info_binary", "full.000", vxtest::BuildInf(inf));
    Seed("setup_info_binary", "legacy.000", vxtest::LegacySetupFile("Tool", 2577));
    const std::string xml = vxtest::SetupXml("Tool");
    Seed("setup_info_xml", "setup.xml", FromText(xml));
    Seed("xml_parser", "setup.xml", FromText(xml));
    Seed("xml_parser", "tags.xml",
         FromText("<?xml version=\"1.0\"?><!-- c --><a b='1' c=\"2\"><d/>text<% s %></a>"));
}

// Rich text in the ways word processors write it (our own samples of each
// habit): style sheets and information groups to skip, \u with \uc and its
// substitutes, list text groups, hanging indents, \line and \tab, typographic
// quotes and dashes, control symbols, a picture in hex.
void WordProcessorRtfSeeds() {
    Seed("rich_text", "writer-styles.rtf",
         FromText("{\\rtf1\\ansi\\deff3\\adeflang1025\n"
                  "{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New Roman;}"
                  "{\\f3\\fswiss\\fprq2\\fcharset0 Liberation Sans{\\*\\falt Arial};}}\n"
                  "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}\n"
                  "{\\stylesheet{\\s0\\snext0\\ql\\widctlpar\\hyphpar0 Normal;}"
                  "{\\*\\cs15\\snext15 Emphasis;}}"
                  "{\\*\\generator A word processor 7.4;}"
                  "{\\info{\\creatim\\yr2026\\mo12\\dy18\\hr6}{\\revtim\\yr0\\mo0\\dy0}}\n"
                  "\\paperw11906\\paperh16838\\margl1134\\margr1134\n"
                  "\\pard\\plain\\s0\\ql\\f3\\fs24 Install {\\b\\cf2 %SoftwareName%} now"
                  "\\par \\pard\\plain \\s0\\ql\\fi0\\f3\\fs24 Second paragraph\\line with a "
                  "break\\tab and a tab.\\par }"));
    Seed("rich_text", "unicode-substitutes.rtf",
         FromText("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0 Arial;}}\n"
                  "\\f0\\fs20 Caf\\u233\\'e9 {\\uc2 \\u8364\\'80\\'80 euro} \\u-4064?"
                  "\\lquote quoted\\rquote  \\ldblquote twice\\rdblquote  a\\endash b\\emdash c"
                  "\\bullet  no\\~break soft\\-hyphen non\\_breaking\\par}"));
    Seed("rich_text", "list.rtf",
         FromText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}\n"
                  "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23"
                  "{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}}\\listid1}}\n"
                  "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\n"
                  "\\pard\\ls1\\fi-360\\li720{\\listtext\\f1 \\'b7\\tab}First item\\par\n"
                  "\\pard\\ls1\\fi-360\\li720{\\listtext\\f1 \\'b7\\tab}Second item\\par\n"
                  "\\pard\\fi-360\\li720{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}Third\\par\n"
                  "\\pard After the list www.example.com.\\par}"));
    Seed("rich_text", "picture-and-fields.rtf",
         FromText("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"
                  "{\\header \\pard Header text\\par}{\\footer \\pard Footer\\par}"
                  "\\pard Before {\\pict\\pngblip\\picw10\\pich10 89504e470d0a1a0a0000}"
                  " after {\\field{\\*\\fldinst HYPERLINK \"http://example.com\"}"
                  "{\\fldrslt visible link}} end"
                  "{\\*\\themedata 504b0304}{\\*\\datastore 0105}\\par}"));
    Seed("rich_text", "pandoc-like.rtf",
         FromText("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 \\fswiss Helvetica;}{\\f1 Courier;}}\n"
                  "{\\colortbl;\\red255\\green0\\blue0;}\n"
                  "\\widowctrl\\hyphauto\n"
                  "{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 A paragraph with {\\i emphasis} and "
                  "{\\b strong} text.\\par}\n"
                  "{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 {\\f1 code}\\par}\n}\n"));
}

// Rich text in the manner of word processors: style sheets, information and
// list tables, "\uc" substitutes, control symbols, "\listtext" bullets,
// hanging indents, line breaks and fields.
void WordProcessorSeeds() {
    Seed(
        "rich_text", "writer_styles.rtf",
        FromText("{\\rtf1\\ansi\\deff4{\\fonttbl{\\f4\\froman\\fprq2 Liberation Serif{\\*\\falt "
                 "Times};}}{\\stylesheet{\\s0\\snext0 Normal;}{\\s1 Heading 1;}}{\\info{\\title T}}"
                 "{\\listoverridetable{\\listoverride\\ls1}}\\pard\\plain{\\listtext\\pard\\plain "
                 "\\u8226\\'95\\tab}\\ls1 \\li720\\fi-360{\\loch\r\nM\\u252\\'fcller\\u8217\\'92s}"
                 "\r\n\\par \\pard\\plain{\\listtext\\pard\\plain \\u8226\\'95\\tab}\\ls1 "
                 "\\fi-360{\\loch Two\\line three}\r\n\\par }"));
    Seed("rich_text", "markdown.rtf",
         FromText("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 \\fswiss Helvetica;}}\n{\\pard \\ql \\f0 "
                  "\\fi0 \\b \\fs36 Title\\u8211-dash\\par}\n{\\pard \\li360 \\fi-360 \\bullet "
                  "\\tx360\\tab Item {\\field{\\*\\fldinst{HYPERLINK \"http://x.org/\"}}{\\fldrslt{"
                  "\\ul http://x.org/}}}\\par}\n}"));
    Seed("rich_text", "word_processor.rtf",
         FromText("{\\rtf1\\ansi\\uc1\\deff0\\deflang1024{\\footer\\pard\\qc\\chpgn\\par}"
                  "{\\pard\\fi-283 \\li600\\fi-300 \\bullet\\tab One\\~two \\rquote "
                  "s\\_x\\-y\\par}{\\uc2\\u8364\\'80\\'80{\\*\\footnote Note.}\\ldblquote "
                  "q\\rdblquote\\par}{\\listtext\\pard\\bullet \t}{\\pict\\pngblip 89504e47}}"));
}

void TextSeeds(const fs::path& scratch) {
    const vx::ProjectState project = SampleProject();
    for (std::size_t i = 0; i < project.Messages.size(); ++i)
        if (vx::kRichTextTable[i])
            Seed("rich_text", "message" + std::to_string(i) + ".rtf",
                 FromText(vx::WideToAnsi(project.Messages[i])));
    Seed("rich_text", "plain.rtf",
         FromText(vx::WideToAnsi(vx::PlainTextToRichText(u"Hello %SoftwareName%\nWorld"))));
    WordProcessorSeeds();
    const fs::path ansi = scratch / "ansi.txt", wide = scratch / "wide.txt";
    vx::ExportMessagesAnsi(ansi.string(), project);
    vx::ExportMessagesUnicode(wide.string(), project);
    Seed("messages_file", "ansi.txt", ReadFile(ansi));
    Seed("messages_file", "unicode.txt", ReadFile(wide));
}

void ImageSeeds() {
    Seed("icon_file", "DefIcon.ico", ReadFile(vx::ProgramDir() + "DefIcon.ico"));
    vx::RegisterRuntimeImages();
    for (const char* name : {"ARM_PPC", "MIPS_HPC", "X86_PPC4"}) {
        Bytes image;
        if (vx::LoadResource(name, "VXRT", image))
            Seed("runtime_image", std::string(name) + ".exe", image);
    }
}

// zlib streams for the inflater, each after the byte that picks the output
// room and the piece sizes (17: 128 KiB in one call's room).
Bytes ZlibSeed(const Bytes& content, int level, int strategy, std::uint8_t choice) {
    z_stream zs{};
    deflateInit2(&zs, level, Z_DEFLATED, 15, 8, strategy);
    Bytes out(deflateBound(&zs, content.size()) + 1);
    out[0] = choice;
    zs.next_in = const_cast<Bytef*>(content.data());
    zs.avail_in = static_cast<uInt>(content.size());
    zs.next_out = out.data() + 1;
    zs.avail_out = static_cast<uInt>(out.size() - 1);
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out + 1);
    deflateEnd(&zs);
    return out;
}

void InflaterSeeds() {
    Bytes text;
    for (int i = 0; text.size() < 20000; ++i) {
        const std::string line =
            "Setup line " + std::to_string(i * 7 % 113) + " of the package\r\n";
        text.insert(text.end(), line.begin(), line.end());
    }
    Bytes noise(3000);
    std::uint32_t x = 22;
    for (auto& b : noise)
        b = static_cast<std::uint8_t>((x = x * 1103515245 + 12345) >> 16);
    Seed("inflater", "text-9", ZlibSeed(text, 9, Z_DEFAULT_STRATEGY, 17));
    Seed("inflater", "text-1-pieces", ZlibSeed(text, 1, Z_DEFAULT_STRATEGY, 0x71));
    Seed("inflater", "text-fixed", ZlibSeed(text, 6, Z_FIXED, 0xB1));
    Seed("inflater", "text-short-room", ZlibSeed(text, 6, Z_DEFAULT_STRATEGY, 10));
    Seed("inflater", "noise-stored", ZlibSeed(noise, 0, Z_DEFAULT_STRATEGY, 0x4F));
    Seed("inflater", "noise-huffman", ZlibSeed(noise, 6, Z_HUFFMAN_ONLY, 17));
    Seed("inflater", "runs-rle", ZlibSeed(Bytes(5000, 'r'), 6, Z_RLE, 0x2D));
    Seed("inflater", "empty", ZlibSeed({}, 9, Z_DEFAULT_STRATEGY, 0));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vx_fuzz_seeds OUTDIR\n");
        return 2;
    }
    gOut = argv[1];
    fs::remove_all(gOut / "seeds");
    fs::remove_all(gOut / "reproducers");
    const fs::path scratch = gOut / "scratch";
    fs::create_directories(scratch);
    ProjectSeeds();
    SetupPackageSeeds();
    CabinetSeeds(scratch);
    SetupInfoSeeds();
    TextSeeds(scratch);
    WordProcessorRtfSeeds();
    ImageSeeds();
    InflaterSeeds();
    fs::remove_all(scratch);
    return 0;
}
