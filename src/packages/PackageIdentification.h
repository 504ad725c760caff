#pragma once
// Package identification: the application name and the processor that a
// Windows CE package's setup information declares.

#include "project/VeltrixData.h"

#include <cstdint>
#include <string>

namespace vx {

// True when the package's setup information was read; only then are the
// outputs written (the name decoded from Windows-1252). A package described
// only by "_setup.xml" names no processor and gives ppInvalid.
bool IdentifyPackage(const std::string& cabPath, std::u16string& appName,
                     vx::TPackageProcessor& processor);

// The project's processor code for a Windows CE processor number
// (2577 ARM, 4000 MIPS, 10003 SH3, 10005 SH4, 586 X86, 0 all ...);
// ppInvalid for any other number, including -1.
TPackageProcessor ProcessorFromCEProcessorType(std::int32_t processorType);

} // namespace vx
