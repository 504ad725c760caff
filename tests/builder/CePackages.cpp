#include "tests/builder/CePackages.h"

#include <cstring>

namespace vxtest {
namespace {

void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    Put16(b, at, static_cast<std::uint16_t>(v));
    Put16(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}

} // namespace

std::vector<std::uint8_t> LegacySetupFile(const std::string& appName, std::uint32_t processorType) {
    constexpr std::uint16_t kHeader = 100;
    const std::string provider = "Example Company";
    std::vector<std::uint8_t> b(kHeader, 0);
    std::memcpy(b.data(), "MSCE", 4);
    Put32(b, 0x14, processorType);
    for (std::size_t table = 0x3C; table <= 0x50; table += 4)
        Put32(b, table, kHeader);
    Put16(b, 0x54, kHeader);
    Put16(b, 0x56, static_cast<std::uint16_t>(appName.size() + 1));
    Put16(b, 0x58, static_cast<std::uint16_t>(kHeader + appName.size() + 1));
    Put16(b, 0x5A, static_cast<std::uint16_t>(provider.size() + 1));
    for (const std::string& s : {appName, provider}) {
        b.insert(b.end(), s.begin(), s.end());
        b.push_back(0);
    }
    Put32(b, 0x08, static_cast<std::uint32_t>(b.size()));
    return b;
}

std::string SetupXml(const std::string& appName) {
    return "<wap-provisioningdoc>\r\n"
           "  <characteristic type=\"Install\">\r\n"
           "    <parm name=\"InstallPhase\" value=\"install\" />\r\n"
           "    <parm name=\"AppName\" value=\"" +
           appName +
           "\" />\r\n"
           "    <parm name=\"InstallDir\" value=\"%CE1%\\" +
           appName +
           "\" />\r\n"
           "  </characteristic>\r\n"
           "</wap-provisioningdoc>\r\n";
}

fs::path MakeLegacyPackage(const fs::path& dir, const std::string& cabName,
                           const std::string& appName, std::uint32_t processorType,
                           const std::vector<std::uint8_t>& payload) {
    return MakeCabinet(
        dir, cabName,
        {{"SETUP~1.000", LegacySetupFile(appName, processorType)}, {"PAYLOAD~1.001", payload}});
}

fs::path MakeXmlPackage(const fs::path& dir, const std::string& cabName, const std::string& appName,
                        const std::vector<std::uint8_t>& payload) {
    const std::string xml = SetupXml(appName);
    return MakeCabinet(dir, cabName,
                       {{"_setup.xml", std::vector<std::uint8_t>(xml.begin(), xml.end())},
                        {"payload.bin", payload}});
}

} // namespace vxtest
