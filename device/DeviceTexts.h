#pragma once
// The setup texts the device addresses by catalogue position, and the few
// texts built into the runtime itself.

namespace vx::device {

inline constexpr int kMsgTitle = 0;
inline constexpr int kMsgNext = 1;
inline constexpr int kMsgInstall = 2;
inline constexpr int kMsgBack = 3;
inline constexpr int kMsgCancel = 4;
inline constexpr int kMsgWelcomeTitle = 5;
inline constexpr int kMsgWelcomeBody = 6;
inline constexpr int kMsgLicenceTitle = 7;
inline constexpr int kMsgLicenceText = 8;
inline constexpr int kMsgLicenceAccept = 9;
inline constexpr int kMsgLicenceDecline = 10;
inline constexpr int kMsgLocationTitle = 11;
inline constexpr int kMsgLocationBody = 12;
inline constexpr int kMsgLocationDefault = 13;
inline constexpr int kMsgLocationCustom = 14;
inline constexpr int kMsgDestinationTitle = 15;
inline constexpr int kMsgSpaceLine = 16;
inline constexpr int kMsgComponentsTitle = 17;
inline constexpr int kMsgComponentsBody = 18;
inline constexpr int kMsgReadyTitle = 19;
inline constexpr int kMsgReadyBody = 20;
inline constexpr int kMsgInstallingTitle = 21;
inline constexpr int kMsgInstallingLine = 22;
inline constexpr int kMsgNoComponent = 23;
inline constexpr int kMsgNoFreeSpace = 24;
inline constexpr int kMsgNotInstalled = 25;
inline constexpr int kMsgInstallError = 26;
inline constexpr int kMsgCorrupted = 27;
inline constexpr int kMsgInstallerError = 28;
inline constexpr int kMsgCancelQuestion = 29;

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
