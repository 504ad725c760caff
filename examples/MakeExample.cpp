// Makes the example project examples/hello: three small Windows CE packages
// (a legacy one for all processors, a legacy ARM one, a Windows Mobile 2003
// one with an XML setup file) put together with gcab, and Hello.vxp. Each
// package's setup information installs its payload file into the install
// folder, so a device run shows the files landing.
//
//   vx_make_example OUTPUT_FOLDER

#include "project/ProjectFile.h"
#include "project/VeltrixData.h"
#include "tests/builder/CePackages.h"
#include "tests/packages/PackagesTestSupport.h"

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

// A package with a legacy binary setup file installing one file into the
// install folder; the cabinet entry's extension number is the file's id.
vxtest::fs::path LegacyPackage(const vxtest::fs::path& dir, const std::string& cabName,
                               const std::string& appName, std::uint32_t processor,
                               const std::string& fileName, const Bytes& payload) {
    vxtest::InfRecipe recipe;
    recipe.processor = processor;
    recipe.appName = appName;
    recipe.provider = "Example Company";
    recipe.strings = {{1, "%CE1%\\" + appName}};
    recipe.dirs = {{1, {1}}};
    recipe.files = {{1, 1, 1, 0, fileName}};
    return vxtest::MakeCabinet(
        dir, cabName, {{"SETUP~1.000", vxtest::BuildInf(recipe)}, {"PAYLOAD~1.001", payload}});
}

// A Windows Mobile 2003 package whose _setup.xml extracts one file into the
// install folder.
vxtest::fs::path XmlPackage(const vxtest::fs::path& dir, const std::string& cabName,
                            const std::string& appName, const std::string& fileName,
                            const Bytes& payload) {
    const std::string folder = "%CE1%\\" + appName;
    const std::string xml = "<wap-provisioningdoc>\r\n"
                            "  <characteristic type=\"Install\">\r\n"
                            "    <parm name=\"InstallPhase\" value=\"install\" />\r\n"
                            "    <parm name=\"AppName\" value=\"" +
                            appName +
                            "\" />\r\n"
                            "    <parm name=\"InstallDir\" value=\"" +
                            folder +
                            "\" />\r\n"
                            "  </characteristic>\r\n"
                            "  <characteristic type=\"FileOperation\">\r\n"
                            "    <characteristic type=\"" +
                            folder +
                            "\" translation=\"install\">\r\n"
                            "      <characteristic type=\"MakeDir\" />\r\n"
                            "      <characteristic type=\"" +
                            fileName +
                            "\" translation=\"install\">\r\n"
                            "        <characteristic type=\"Extract\">\r\n"
                            "          <parm name=\"Source\" value=\"PAYLOAD~1.001\" />\r\n"
                            "        </characteristic>\r\n"
                            "      </characteristic>\r\n"
                            "    </characteristic>\r\n"
                            "  </characteristic>\r\n"
                            "</wap-provisioningdoc>\r\n";
    return vxtest::MakeCabinet(dir, cabName,
                               {{"_setup.xml", Text(xml)}, {"PAYLOAD~1.001", payload}});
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
    // The payloads are small and made up; the device installs them as files.
    const auto all = LegacyPackage(packages, "HelloData.cab", "Hello Data", 0, "hello.txt",
                                   Text("Hello from Veltrix: this file goes to every device.\r\n"));
    const auto arm = LegacyPackage(packages, "HelloARM.cab", "Hello for ARM", 2577, "hello.bin",
                                   vxtest::PseudoRandomBytes(40000, 7));
    const auto mobile = XmlPackage(packages, "HelloMobile.cab", "Hello Mobile", "mobile.txt",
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
