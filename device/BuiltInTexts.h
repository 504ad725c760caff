#pragma once
// The texts built into the runtime itself, and the names it uses on the
// device. The catalogue positions are shared with the builder.

#include "format/SetupCatalogue.h"

namespace vx::device {

// Built into the runtime: shown before (or without) the setup texts.
inline constexpr char16_t kProductCaption[] = u"Veltrix";
inline constexpr char16_t kCannotOpenText[] =
    u"Veltrix cannot open the source setup file. Please download this setup package again.";
inline constexpr char16_t kInvalidPackageText[] =
    u"Invalid Veltrix setup package. Please download this setup package again.";
inline constexpr char16_t kOutOfMemoryText[] =
    u"Out of memory. Veltrix cannot continue, please try to install it later.";

// The device's application installer, its temporary cabinet and registry keys.
inline constexpr char16_t kInstallerPath[] = u"\\windows\\wceload.exe";
inline constexpr char16_t kTempCabinet[] = u"\\eCABFILE.cab";
inline constexpr char16_t kInstallerKey[] = u"SOFTWARE\\Apps\\Microsoft Application Installer";
inline constexpr char16_t kInstallerInstallKey[] =
    u"SOFTWARE\\Apps\\Microsoft Application Installer\\Install";
inline constexpr char16_t kAskDestValue[] = u"fAskDest";

} // namespace vx::device
