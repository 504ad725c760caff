#pragma once
// Windows CE packages made at test time: a legacy binary setup file or an
// XML one, put into a cabinet with gcab.

#include "tests/support/TestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vxtest {

// A legacy binary setup file ("MSCE"): the 100-byte header, empty tables,
// then the application and provider names.
std::vector<std::uint8_t> LegacySetupFile(const std::string& appName, std::uint32_t processorType);

// A Windows Mobile 2003 "_setup.xml" naming the application.
std::string SetupXml(const std::string& appName);

// A cabinet holding a legacy setup file and one payload file.
fs::path MakeLegacyPackage(const fs::path& dir, const std::string& cabName,
                           const std::string& appName, std::uint32_t processorType,
                           const std::vector<std::uint8_t>& payload);

// A cabinet holding "_setup.xml" and one payload file.
fs::path MakeXmlPackage(const fs::path& dir, const std::string& cabName, const std::string& appName,
                        const std::vector<std::uint8_t>& payload);

} // namespace vxtest
