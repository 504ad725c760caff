// Makes the example project examples/hello: three small Windows CE packages
// (a legacy one for all processors, a legacy ARM one, a Windows Mobile 2003
// one with an XML setup file) put together with gcab, and Hello.vxp.
//
//   vx_make_example OUTPUT_FOLDER

#include "builder/CePackages.h"
#include "project/ProjectFile.h"
#include "project/VeltrixData.h"

#include <cstdio>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

std::unique_ptr<vx::TPACKAGEFILE> Package(const vxtest::fs::path& cab, const std::u16string& name,
                                          vx::TPackageProcessor processor, bool manual) {
    auto p = std::make_unique<vx::TPACKAGEFILE>();
    p->FileName = vxtest::fs::absolute(cab).string();
    p->ComponentName = name;
    p->Processor = processor;
    p->ManualProcessor = manual ? 1 : 0;
    return p;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vx_make_example OUTPUT_FOLDER\n");
        return 2;
    }
    const vxtest::fs::path out = vxtest::fs::absolute(argv[1]);
    const vxtest::fs::path packages = out / "packages";
    vxtest::fs::create_directories(packages);
    // The payloads are small and made up; the runtime installs them as files.
    const auto all =
        vxtest::MakeLegacyPackage(packages, "HelloData.cab", "Hello Data", 0,
                                  Text("Hello from Veltrix: this file goes to every device.\r\n"));
    const auto arm = vxtest::MakeLegacyPackage(packages, "HelloARM.cab", "Hello for ARM", 2577,
                                               vxtest::PseudoRandomBytes(40000, 7));
    const auto mobile = vxtest::MakeXmlPackage(packages, "HelloMobile.cab", "Hello Mobile",
                                               Text("Hello, Windows Mobile!\r\n"));

    vx::ProjectState project = vx::NewProjectState();
    project.SoftwareName = u"Hello Veltrix";
    project.CompanyName = u"Example Company";
    project.OutputDir = "output"; // beside the project file
    project.IconFile.clear();     // the runtime's own icon
    project.Platform = vx::dpPocketPC;
    project.Packages.push_back(Package(all, u"Hello Data", vx::ppAll, false));
    project.Packages.push_back(Package(arm, u"Hello for ARM", vx::ppARM, false));
    // An XML setup file names no processor: the author chose X86.
    project.Packages.push_back(Package(mobile, u"Hello Mobile", vx::ppX86, true));
    const std::string vxp = (out / "Hello.vxp").string();
    if (!vx::SaveProjectFile(project, vxp)) {
        std::fprintf(stderr, "vx_make_example: cannot write %s\n", vxp.c_str());
        return 1;
    }
    std::printf("%s\n", vxp.c_str());
    return 0;
}
