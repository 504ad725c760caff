#include "tests/builder/BuildTestSupport.h"

#include "project/CodePage.h"
#include "project/SystemFuncs.h"

#include <algorithm>
#include <map>

namespace vxtest {

std::u16string RecordingProgress::ReportText() const {
    std::u16string text;
    for (const auto& line : report)
        text += line + u"\n";
    return text;
}

std::vector<std::uint8_t> TestRuntimeImage(const std::string& name) {
    std::vector<std::uint8_t> image(1024, 0);
    image[0] = 'M';
    image[1] = 'Z';
    std::copy(name.begin(), name.end(), image.begin() + 2);
    return image;
}

void RegisterTestRuntimes() {
    static std::map<std::string, std::vector<std::uint8_t>> images;
    for (const char* processor : {"ARM", "MIPS", "SH3", "SH4", "X86"})
        for (const char* suffix : {"_PPC", "_HPC", "_PSPC", "_PPC4"}) {
            const std::string name = std::string(processor) + suffix;
            auto& image = images[name] = TestRuntimeImage(name);
            vx::RegisterResource(name, "VXRT", image.data(), image.size());
        }
}

vx::ProjectState TestProject(const TempDir& dir, vx::TDevicePlatform platform) {
    vx::ProjectState project = vx::NewProjectState();
    project.SoftwareName = u"Test App";
    project.CompanyName = u"Test Company";
    project.OutputDir = (dir / "out").string();
    fs::create_directories(project.OutputDir);
    project.IconFile.clear();
    project.Platform = platform;
    return project;
}

void AddPackage(vx::ProjectState& project, const fs::path& cab, vx::TPackageProcessor processor,
                bool manual, const std::u16string& name) {
    auto p = std::make_unique<vx::TPACKAGEFILE>();
    p->FileName = cab.string();
    p->ComponentName = name.empty() ? vx::Utf8ToWide(cab.filename().string()) : name;
    p->Processor = processor;
    p->ManualProcessor = manual ? 1 : 0;
    project.Packages.push_back(std::move(p));
}

ReadBack ReadSetupPackage(const fs::path& path) {
    ReadBack back;
    vx::format::FileSource source;
    if (!source.Open(path.string())) {
        back.error = vx::format::FormatError::NotSetupPackage;
        return back;
    }
    back.error = vx::format::ReadSetupData(source, back.data);
    for (const auto& record : back.data.Packages) {
        if (back.error != vx::format::FormatError::None)
            break;
        auto& bytes = back.packages.emplace_back();
        back.error = vx::format::WalkBlockStream(source, record.DataOffset, record.FileSize,
                                                 [&](const std::vector<std::uint8_t>& b) {
                                                     bytes.insert(bytes.end(), b.begin(), b.end());
                                                 });
    }
    return back;
}

std::vector<std::string> FileNames(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace vxtest
