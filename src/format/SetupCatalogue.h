#pragma once
// What the builder and the device runtime agree on about the setup texts and
// pages: the positions of the 30 texts and the bits of the Dialogs byte.

#include <cstdint>

namespace vx {

inline constexpr int kMessageCount = 30;

// Catalogue positions of the setup texts.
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

// Bits of the Dialogs byte (the project's IncludedDialogs), one per optional
// page. The Installing page has none: it is always shown.
enum PageBit : std::uint8_t {
    kPageWelcome = 1,
    kPageLicence = 2,
    kPageComponents = 4,
    kPageLocation = 8,
    kPageDestination = 16,
    kPageReady = 32,
};
inline constexpr std::uint8_t kAllPages = 63;

} // namespace vx
