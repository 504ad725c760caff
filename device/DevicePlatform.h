#pragma once
// What the setup runtime needs from the device: files, free space, the
// registry, processes and the windows. The runtime's logic is written against
// this interface only, so a substitute platform (the emulator, a test fake)
// can run it. Device paths are wide texts with "\" separators.

#include "format/ByteStream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vx::device {

enum class MessageIcon { Information, Warning, Error, Question };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };
// The window a message box belongs to.
enum class MessageOwner { None, MainWindow, Page, InstallingPage };

struct FolderEntry {
    std::u16string Name;
    bool IsFolder = false;
};

// A file created for writing; Close reports whether everything reached it.
class DeviceFile {
public:
    virtual ~DeviceFile() = default;
    virtual bool Write(const void* data, std::size_t size) = 0;
    virtual bool Close() = 0;
};

// One item of the Components page's tree.
struct ComponentItem {
    std::u16string Name;
    std::size_t PackageIndex = 0;
    bool Ticked = false;
};

// Everything a page shows, taken from the runtime's state.
struct PageView {
    std::uint8_t Bit = 0;
    std::u16string Title;
    std::u16string Html;        // the HTML view's source (pages with an HTML view)
    std::u16string LicenceText; // Licence page
    std::u16string FirstChoice; // radio buttons: Licence and Install location pages
    std::u16string SecondChoice;
    bool FirstChosen = false;
    std::vector<ComponentItem> Components; // sorted by name
    std::u16string Destination;            // the Destination page's edit box
    std::u16string SpaceLine;
    std::u16string NextCaption, BackCaption, CancelCaption;
    bool NextEnabled = true;
    bool BackEnabled = true;
};

struct InstallingView {
    std::u16string Title;
    std::u16string StatusLine;
    std::u16string CancelCaption;
};

class DevicePlatform {
public:
    virtual ~DevicePlatform() = default;

    // ---- own executable and files ----
    // The runtime's own file, opened for reading; null when it cannot be opened.
    virtual std::unique_ptr<format::ByteSource> OpenOwnFile() = 0;
    // Always a new file; null when it cannot be created.
    virtual std::unique_ptr<DeviceFile> CreateFile(const std::u16string& path) = 0;
    virtual bool DeleteFile(const std::u16string& path) = 0;
    virtual bool PathExists(const std::u16string& path) = 0;
    virtual std::vector<FolderEntry> ListFolder(const std::u16string& path) = 0;
    // Free bytes of the volume holding folder; false when it cannot tell.
    virtual bool FreeBytes(const std::u16string& folder, std::uint64_t& bytes) = 0;

    // ---- registry under HKEY_LOCAL_MACHINE (keys are opened or created) ----
    virtual bool ReadRegistryDword(const std::u16string& key, const std::u16string& name,
                                   std::uint32_t& value) = 0;
    virtual bool WriteRegistryDword(const std::u16string& key, const std::u16string& name,
                                    std::uint32_t value) = 0;
    virtual bool WriteRegistryText(const std::u16string& key, const std::u16string& name,
                                   const std::u16string& value) = 0;

    // ---- processes: start, wait until it ends; false when it cannot be started ----
    virtual bool RunProgram(const std::u16string& program, const std::u16string& commandLine) = 0;

    // ---- windows ----
    // The system button-face colour as 0xRRGGBB.
    virtual std::uint32_t ButtonFaceColour() = 0;
    virtual void SetWaitCursor(bool wait) = 0;
    virtual MessageAnswer ShowMessage(MessageOwner owner, const std::u16string& text,
                                      const std::u16string& caption, MessageIcon icon,
                                      MessageButtons buttons) = 0;
    virtual void ShowMainWindow(const std::u16string& caption) = 0;
    virtual void HideMainWindow() = 0;
    // False when the page cannot be created.
    virtual bool ShowPage(const PageView& page) = 0;
    virtual void HidePage() = 0;
    virtual bool ShowInstallingPage(const InstallingView& page) = 0;
    virtual void SetComponentLine(const std::u16string& name) = 0;
    virtual void SetProgress(std::uint32_t position, std::uint32_t range) = 0;
    // Takes every waiting message without blocking; the Installing page's
    // Cancel can be pressed here.
    virtual void DispatchPendingMessages() = 0;
    // Opens a link target with the device's registered handler.
    virtual void OpenLink(const std::u16string& target) = 0;
    // One line of the device's debug output (a run without pages reports there).
    virtual void WriteDebugOutput(const std::u16string& text) = 0;
};

} // namespace vx::device
