// vxtool inspect / verify: what a setup package holds, and whether every one
// of its streams reads back to the sizes it announces.

#include "app/vxtool/Json.h"
#include "app/vxtool/VxTool.h"
#include "format/SetupPackageFormat.h"
#include "project/CodePage.h"
#include "project/SystemFuncs.h"
#include "runtimes/RuntimeImage.h"

#include <cstdio>
#include <string>

namespace vx::tool {
namespace {

using format::FormatError;

struct PackageContents {
    format::SetupData data;
    std::vector<std::uint32_t> blockCounts;
    bool imageKnown = false; // the runtime image in front of the setup data was recognised
    runtimes::RuntimeImageInfo image;
};

// The runtime image: the bytes before the setup data (runtime images are tens
// of kilobytes; a larger claim is not read).
void ReadRuntimeImage(format::FileSource& source, PackageContents& in) {
    if (in.data.SetupDataOffset > (16u << 20))
        return;
    std::vector<std::uint8_t> image(in.data.SetupDataOffset);
    in.imageKnown = source.Seek(0) && source.ReadExact(image.data(), image.size()) &&
                    runtimes::ReadRuntimeImageInfo(image.data(), image.size(), in.image);
}

std::string ImageKind(const PackageContents& in) {
    return in.image.kind == runtimes::RuntimeImageKind::DeviceRuntime ? "device runtime"
                                                                      : "device emulator image";
}

std::string Utf8(const std::u16string& text) {
    return WideToUtf8(text);
}

// One line of a text that may span several, for the plain listing.
std::string OneLine(const std::u16string& text) {
    std::string s = Utf8(text);
    std::string out;
    for (char c : s)
        out += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
    return out;
}

int Fault(const std::string& path, const std::string& where, FormatError e) {
    std::fprintf(stderr, "vxtool: %s: %s%s\n", path.c_str(), where.c_str(),
                 format::FormatErrorText(e));
    return 1;
}

bool OpenSource(const std::string& path, format::FileSource& source) {
    if (source.Open(path))
        return true;
    std::fprintf(stderr, "vxtool: %s: cannot open the file (%s)\n", path.c_str(),
                 InputErrorText(source.Error(), 0).c_str());
    return false;
}

std::string PackageWhere(std::size_t i, const format::PackageRecord& r) {
    return "package " + std::to_string(i + 1) + " (\"" + Utf8(r.ComponentName) + "\"): ";
}

void PrintPlain(const PackageContents& in) {
    const auto& d = in.data;
    std::printf("Setup data offset: %u\n", d.SetupDataOffset);
    if (in.imageKnown)
        std::printf("Runtime image: %s %s, %s\n", in.image.processor.c_str(),
                    in.image.platform.c_str(), runtimes::RuntimeImageKindText(in.image.kind));
    else
        std::printf("Runtime image: not recognised\n");
    std::printf("Software name: %s\n", Utf8(d.SoftwareName).c_str());
    std::printf("Company name: %s\n", Utf8(d.CompanyName).c_str());
    std::printf("Install directory: %s\n", Utf8(d.InstallDir).c_str());
    std::printf("Use default location: %u\n", d.UseDefaultLocation);
    std::printf("AutoRun: %u\n", d.AutoRun);
    std::printf("Dialogs: %u\n", d.Dialogs);
    std::printf("Variables: %zu\n", d.Variables.size());
    for (const auto& v : d.Variables)
        std::printf("  %s = %s\n", OneLine(v.Name).c_str(), OneLine(v.Value).c_str());
    std::printf("Packages: %zu\n", d.Packages.size());
    for (std::size_t i = 0; i < d.Packages.size(); ++i) {
        const auto& r = d.Packages[i];
        std::printf("  %zu: \"%s\" size %u, blocks %u, offset %u, use setup dir %u, install by "
                    "default %u\n",
                    i + 1, OneLine(r.ComponentName).c_str(), r.FileSize, in.blockCounts[i],
                    r.DataOffset, r.UseSetupDir, r.InstallByDefault);
    }
    std::printf("Messages: %zu\n", d.Messages.size());
    for (std::size_t i = 0; i < d.Messages.size(); ++i)
        std::printf("  %2zu: %s\n", i, OneLine(d.Messages[i]).c_str());
}

void PrintJson(const PackageContents& in) {
    const auto& d = in.data;
    std::printf("{\n  \"setupDataOffset\": %u,\n", d.SetupDataOffset);
    if (in.imageKnown)
        std::printf("  \"runtimeImage\": {\"processor\": %s, \"platform\": %s, \"kind\": %s},\n",
                    JsonQuote(in.image.processor).c_str(), JsonQuote(in.image.platform).c_str(),
                    JsonQuote(ImageKind(in)).c_str());
    else
        std::printf("  \"runtimeImage\": null,\n");
    std::printf("  \"softwareName\": %s,\n", JsonQuote(Utf8(d.SoftwareName)).c_str());
    std::printf("  \"companyName\": %s,\n", JsonQuote(Utf8(d.CompanyName)).c_str());
    std::printf("  \"installDir\": %s,\n", JsonQuote(Utf8(d.InstallDir)).c_str());
    std::printf("  \"useDefaultLocation\": %u,\n  \"autoRun\": %u,\n  \"dialogs\": %u,\n",
                d.UseDefaultLocation, d.AutoRun, d.Dialogs);
    std::printf("  \"variables\": [");
    for (std::size_t i = 0; i < d.Variables.size(); ++i)
        std::printf("%s\n    {\"name\": %s, \"value\": %s}", i ? "," : "",
                    JsonQuote(Utf8(d.Variables[i].Name)).c_str(),
                    JsonQuote(Utf8(d.Variables[i].Value)).c_str());
    std::printf("%s],\n  \"packages\": [", d.Variables.empty() ? "" : "\n  ");
    for (std::size_t i = 0; i < d.Packages.size(); ++i) {
        const auto& r = d.Packages[i];
        std::printf("%s\n    {\"componentName\": %s, \"fileSize\": %u, \"blockCount\": %u, "
                    "\"dataOffset\": %u, \"useSetupDir\": %u, \"installByDefault\": %u}",
                    i ? "," : "", JsonQuote(Utf8(r.ComponentName)).c_str(), r.FileSize,
                    in.blockCounts[i], r.DataOffset, r.UseSetupDir, r.InstallByDefault);
    }
    std::printf("%s],\n  \"messages\": [", d.Packages.empty() ? "" : "\n  ");
    for (std::size_t i = 0; i < d.Messages.size(); ++i)
        std::printf("%s\n    %s", i ? "," : "", JsonQuote(Utf8(d.Messages[i])).c_str());
    std::printf("%s]\n}\n", d.Messages.empty() ? "" : "\n  ");
}

int RunShowContents(const std::vector<std::string>& args) {
    bool json = false;
    std::vector<std::string> paths;
    for (const auto& a : args)
        a == "--json" ? void(json = true) : paths.push_back(a);
    if (paths.size() != 1) {
        std::fprintf(stderr, "usage: vxtool inspect [--json] SETUP.exe\n");
        return 2;
    }
    const std::string& path = paths[0];
    format::FileSource source;
    if (!OpenSource(path, source))
        return 1;
    PackageContents in;
    if (auto e = format::ReadSetupData(source, in.data); e != FormatError::None)
        return Fault(path, "", e);
    for (std::size_t i = 0; i < in.data.Packages.size(); ++i) {
        format::BlockStreamReader reader(source);
        if (auto e = reader.Open(in.data.Packages[i].DataOffset); e != FormatError::None)
            return Fault(path, PackageWhere(i, in.data.Packages[i]), e);
        in.blockCounts.push_back(reader.BlockCount());
    }
    ReadRuntimeImage(source, in);
    json ? PrintJson(in) : PrintPlain(in);
    return 0;
}

int RunVerify(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: vxtool verify SETUP.exe\n");
        return 2;
    }
    const std::string& path = args[0];
    format::FileSource source;
    if (!OpenSource(path, source))
        return 1;
    format::SetupData data;
    if (auto e = format::ReadSetupData(source, data); e != FormatError::None)
        return Fault(path, "setup data: ", e);
    std::uint64_t blocks = 0, bytes = 0;
    for (std::size_t i = 0; i < data.Packages.size(); ++i) {
        const auto& r = data.Packages[i];
        auto e = format::WalkBlockStream(source, r.DataOffset, r.FileSize,
                                         [&](const std::vector<std::uint8_t>&) { ++blocks; });
        if (e != FormatError::None)
            return Fault(path, PackageWhere(i, r), e);
        bytes += r.FileSize;
    }
    std::printf("%s: OK: %zu packages, %llu blocks, %llu bytes, %zu messages\n", path.c_str(),
                data.Packages.size(), static_cast<unsigned long long>(blocks),
                static_cast<unsigned long long>(bytes), data.Messages.size());
    return 0;
}

} // namespace

VX_TOOL_COMMAND(inspectRegistered, "inspect", "inspect [--json] SETUP.exe",
                "Show what a setup package holds: names, options, setup texts and packages.",
                RunShowContents);
VX_TOOL_COMMAND(verifyRegistered, "verify", "verify SETUP.exe",
                "Check every stream of a setup package; exit 0 when all of them read back.",
                RunVerify);

} // namespace vx::tool
