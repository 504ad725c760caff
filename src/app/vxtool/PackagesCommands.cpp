// vxtool commands of the package analysis:
//   identify [--json] CAB...   application name and processor of each package
//   setupinfo [--json] CAB     the whole setup information of one package;
//                              each file also names the cabinet entry holding
//                              it ("SourceEntry")

#include "app/vxtool/Json.h"
#include "app/vxtool/VxTool.h"
#include "packages/CECAB.h"
#include "packages/PackageIdentification.h"
#include "project/CodePage.h"
#include "project/SystemFuncs.h"
#include "project/VeltrixData.h"

#include <cstdio>
#include <string>
#include <vector>

namespace vx::tool {
namespace {

// IdentifyPackage only yields codes 0-6.
std::string ProcessorText(TPackageProcessor code) {
    return WideToUtf8(ProcessorName(code));
}

// A JSON string of an 8-bit setup-information text.
std::string Ansi(const std::string& text) {
    return JsonQuote(AnsiToUtf8(text));
}

// Collects "key": value members of one JSON object.
class Object {
public:
    Object& Add(const char* key, const std::string& json) {
        body_ += (body_.empty() ? "" : ", ") + JsonQuote(key) + ": " + json;
        return *this;
    }
    Object& Add(const char* key, long long value) { return Add(key, std::to_string(value)); }
    std::string Str() const { return "{" + body_ + "}"; }

private:
    std::string body_;
};

template <typename T, typename F> std::string Array(const std::vector<T>& items, F toJson) {
    if (items.empty())
        return "[]";
    std::string out = "[\n";
    for (std::size_t i = 0; i < items.size(); ++i)
        out += "    " + toJson(items[i]) + (i + 1 < items.size() ? ",\n" : "\n");
    return out + "  ]";
}

// Why a cabinet was not identified: its content, or the file itself.
std::string NotIdentifiedCause(const std::string& file) {
    format::FileSource source;
    if (source.Open(file))
        return "no readable Windows CE setup information";
    return "cannot read the file: " + InputErrorText(source.Error(), 0);
}

bool TakeJsonFlag(std::vector<std::string>& args) {
    bool json = false;
    std::vector<std::string> rest;
    for (const auto& a : args) {
        if (a == "--json")
            json = true;
        else
            rest.push_back(a);
    }
    args = rest;
    return json;
}

int RunIdentify(const std::vector<std::string>& argsIn) {
    std::vector<std::string> args = argsIn;
    const bool json = TakeJsonFlag(args);
    if (args.empty()) {
        std::fprintf(stderr, "usage: vxtool identify [--json] CAB...\n");
        return 2;
    }
    bool all = true;
    std::vector<std::string> objects;
    for (const auto& file : args) {
        std::u16string name;
        TPackageProcessor processor = ppInvalid;
        const bool ok = IdentifyPackage(file, name, processor);
        all = all && ok;
        const std::string utf8Name = WideToUtf8(name);
        if (json) {
            Object o;
            o.Add("file", JsonQuote(file)).Add("identified", ok ? "true" : "false");
            if (ok)
                o.Add("name", JsonQuote(utf8Name))
                    .Add("processor", processor)
                    .Add("processorName", JsonQuote(ProcessorText(processor)));
            else
                o.Add("name", "null").Add("processor", "null").Add("processorName", "null");
            objects.push_back(o.Str());
        } else if (ok) {
            std::printf("%s: identified, processor %d (%s), name \"%s\"\n", file.c_str(), processor,
                        ProcessorText(processor).c_str(), utf8Name.c_str());
        } else {
            std::printf("%s: not identified (%s)\n", file.c_str(),
                        NotIdentifiedCause(file).c_str());
        }
    }
    if (json) {
        std::printf("[\n");
        for (std::size_t i = 0; i < objects.size(); ++i)
            std::printf("  %s%s\n", objects[i].c_str(), i + 1 < objects.size() ? "," : "");
        std::printf("]\n");
    }
    return all ? 0 : 1;
}

std::string ProjectJson(const TCEINFProject& p) {
    Object o;
    o.Add("ExtendedFormat", p.ExtendedFormat)
        .Add("AppName", Ansi(p.AppName))
        .Add("HeaderAppName", Ansi(p.HeaderAppName))
        .Add("Provider", Ansi(p.Provider))
        .Add("ProgramGroup", Ansi(p.ProgramGroup))
        .Add("UnsupportedPlatforms", Ansi(p.UnsupportedPlatforms))
        .Add("DefaultInstallDir", Ansi(p.DefaultInstallDir))
        .Add("ProcessorType", p.ProcessorType)
        .Add("MinOSVersion", Ansi(p.MinOSVersion))
        .Add("MaxOSVersion", Ansi(p.MaxOSVersion))
        .Add("ExtraText", Ansi(p.ExtraText))
        .Add("ExtraVersion1", Ansi(p.ExtraVersion1))
        .Add("ExtraVersion2", Ansi(p.ExtraVersion2));
    return o.Str();
}

std::string SetupJson(const std::string& file, const TCESetup& s,
                      const TCABFileContents& contents) {
    std::string out = "{\n";
    const auto member = [&](const char* key, const std::string& json, bool last = false) {
        out += "  " + JsonQuote(key) + ": " + json + (last ? "\n" : ",\n");
    };
    member("file", JsonQuote(file));
    member("reader", JsonQuote(s.ReaderKind == TCESetup::rkBinary ? "binary" : "xml"));
    member("Project", ProjectJson(s.Project));
    member("Strings", Array(s.Strings, [](const TCEINFString& e) {
               return Object().Add("Id", e.Id).Add("Text", Ansi(e.Text)).Str();
           }));
    member("Dirs", Array(s.Dirs, [](const TCEINFDir& e) {
               return Object().Add("Id", e.Id).Add("Path", Ansi(e.Path)).Str();
           }));
    std::size_t index = 0;
    member("Files", Array(s.Files, [&](const TCEINFFile& e) {
               const std::string source = SourceEntryOf(s, index++, contents);
               return Object()
                   .Add("Id", e.Id)
                   .Add("DestDir", Ansi(e.DestDir))
                   .Add("FileNumber", e.FileNumber)
                   .Add("Flags", static_cast<long long>(static_cast<std::uint32_t>(e.Flags)))
                   .Add("FileName", Ansi(e.FileName))
                   .Add("SourcePath", Ansi(e.SourcePath))
                   .Add("SourceEntry", Ansi(source))
                   .Str();
           }));
    member("RegPaths", Array(s.RegPaths, [](const TCEINFRegPath& e) {
               return Object().Add("Id", e.Id).Add("Root", e.Root).Add("Path", Ansi(e.Path)).Str();
           }));
    member("RegValues", Array(s.RegValues, [](const TCEINFRegValue& e) {
               return Object()
                   .Add("Id", e.Id)
                   .Add("Root", e.Root)
                   .Add("KeyPath", Ansi(e.KeyPath))
                   .Add("DataType", e.DataType)
                   .Add("ValueName", Ansi(e.ValueName))
                   .Add("Data", Ansi(e.Data))
                   .Str();
           }));
    member("Shortcuts",
           Array(s.Shortcuts,
                 [](const TCEINFShortcut& e) {
                     return Object()
                         .Add("Id", e.Id)
                         .Add("Dir", Ansi(e.Dir))
                         .Add("Target", Ansi(e.Target))
                         .Add("LinkName", Ansi(e.LinkName))
                         .Str();
                 }),
           true);
    return out + "}\n";
}

void PrintSetupText(const TCESetup& s) {
    const TCEINFProject& p = s.Project;
    const auto line = [](const char* key, const std::string& ansi) {
        std::printf("%-21s %s\n", key, AnsiToUtf8(ansi).c_str());
    };
    line("Reader:", s.ReaderKind == TCESetup::rkBinary ? "binary" : "xml");
    line("AppName:", p.AppName);
    line("Provider:", p.Provider);
    line("ProcessorType:", std::to_string(p.ProcessorType));
    line("DefaultInstallDir:", p.DefaultInstallDir);
    line("MinOSVersion:", p.MinOSVersion);
    line("MaxOSVersion:", p.MaxOSVersion);
    line("UnsupportedPlatforms:", p.UnsupportedPlatforms);
    std::printf("Files (%zu):\n", s.Files.size());
    for (const auto& f : s.Files)
        std::printf("  %5u  %s\\%s\n", f.Id, AnsiToUtf8(f.DestDir).c_str(),
                    AnsiToUtf8(f.FileName).c_str());
    std::printf("Registry values (%zu):\n", s.RegValues.size());
    for (const auto& v : s.RegValues)
        std::printf("  root %d  %s  %s = %s\n", v.Root, AnsiToUtf8(v.KeyPath).c_str(),
                    AnsiToUtf8(v.ValueName).c_str(), AnsiToUtf8(v.Data).c_str());
    std::printf("Shortcuts (%zu):\n", s.Shortcuts.size());
    for (const auto& c : s.Shortcuts)
        std::printf("  %s\\%s -> %s\n", AnsiToUtf8(c.Dir).c_str(), AnsiToUtf8(c.LinkName).c_str(),
                    AnsiToUtf8(c.Target).c_str());
}

int RunSetupInfo(const std::vector<std::string>& argsIn) {
    std::vector<std::string> args = argsIn;
    const bool json = TakeJsonFlag(args);
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: vxtool setupinfo [--json] CAB\n");
        return 2;
    }
    const std::string& file = args[0];
    TCABFile cabinet;
    TCESetup setup;
    setup.Cabinet = &cabinet;
    bool ok = false;
    try {
        ok = setup.ReadCabinet(file);
    } catch (...) {
        ok = false;
    }
    if (!ok) {
        std::fprintf(stderr, "vxtool: %s: %s\n", file.c_str(), NotIdentifiedCause(file).c_str());
        return 1;
    }
    if (json) {
        cabinet.ListContents();
        std::fputs(SetupJson(file, setup, cabinet.CABFileContents).c_str(), stdout);
    } else
        PrintSetupText(setup);
    return 0;
}

} // namespace

VX_TOOL_COMMAND(registeredIdentify, "identify", "identify [--json] CAB...",
                "Identify Windows CE packages: the application name and the processor of each.",
                RunIdentify);
VX_TOOL_COMMAND(registeredSetupInfo, "setupinfo", "setupinfo [--json] CAB",
                "Show the setup information inside a Windows CE package: directories, files,\n"
                "registry values and shortcuts.",
                RunSetupInfo);

} // namespace vx::tool
