#pragma once
// The setup runtime's platform on a Windows CE device: files, the registry,
// the application installer and message boxes through COREDLL, and the main
// window with its pages (CePages.cpp). One instance per process.

#include "device/DevicePlatform.h"
#include "device/ce/CoreDll.h"

#include <string>
#include <vector>

namespace vx::device {
class SetupRuntime;
}

namespace vx::ce {

// Wide texts of the runtime are UTF-16, as the device's wchar_t.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "the device's wchar_t is 16 bits");
inline const wchar_t* Wide(const std::u16string& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}
inline std::u16string FromWide(const wchar_t* text) {
    return text ? std::u16string(reinterpret_cast<const char16_t*>(text)) : std::u16string();
}

// The platform variants the runtime image can carry (its RCDATA 1).
enum class Variant { PocketPc, HandheldPc, PalmSizePc };

class CePlatform : public device::DevicePlatform {
public:
    explicit CePlatform(HINSTANCE instance);
    ~CePlatform() override;
    CePlatform(const CePlatform&) = delete;
    CePlatform& operator=(const CePlatform&) = delete;

    // The runtime the windows' buttons go to.
    void Attach(device::SetupRuntime& runtime) { runtime_ = &runtime; }
    // Runs the message loop until the setup has ended.
    void RunMessageLoop();
    // Releases the windows, the images and the libraries.
    void Close();

    // ---- files, registry, processes ----
    std::unique_ptr<format::ByteSource> OpenOwnFile() override;
    std::unique_ptr<device::DeviceFile> CreateFile(const std::u16string& path) override;
    bool DeleteFile(const std::u16string& path) override;
    bool PathExists(const std::u16string& path) override;
    std::vector<device::FolderEntry> ListFolder(const std::u16string& path) override;
    bool FreeBytes(const std::u16string& folder, std::uint64_t& bytes) override;
    bool ReadRegistryDword(const std::u16string& key, const std::u16string& name,
                           std::uint32_t& value) override;
    bool WriteRegistryDword(const std::u16string& key, const std::u16string& name,
                            std::uint32_t value) override;
    bool WriteRegistryText(const std::u16string& key, const std::u16string& name,
                           const std::u16string& value) override;
    bool RunProgram(const std::u16string& program, const std::u16string& commandLine) override;
    void WriteDebugOutput(const std::u16string& text) override;

    // ---- windows (CePages.cpp) ----
    std::uint32_t ButtonFaceColour() override;
    void SetWaitCursor(bool wait) override;
    device::MessageAnswer ShowMessage(device::MessageOwner owner, const std::u16string& text,
                                      const std::u16string& caption, device::MessageIcon icon,
                                      device::MessageButtons buttons) override;
    void ShowMainWindow(const std::u16string& caption) override;
    void HideMainWindow() override;
    bool ShowPage(const device::PageView& page) override;
    void HidePage() override;
    bool ShowInstallingPage(const device::InstallingView& page) override;
    void SetComponentLine(const std::u16string& name) override;
    void SetProgress(std::uint32_t position, std::uint32_t range) override;
    void DispatchPendingMessages() override;
    void OpenLink(const std::u16string& target) override;

    // The main window's messages (CePages.cpp).
    LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    bool CreateMainWindow();
    void LoadVariant();
    void LoadLibraries();
    void PlaceButtons();
    HWND AddControl(const wchar_t* className, const std::u16string& text, DWORD style, int id,
                    const RECT& where);
    HWND AddHtmlView(const std::u16string& html, const RECT& where);
    void AddComponentsTree(const device::PageView& page, const RECT& where);
    void AddFolderTree(const RECT& where);
    void InsertFolders(HTREEITEM parent, const std::u16string& path);
    void OnCommand(int id, int code);
    LRESULT OnNotify(const NMHDR& header);
    void ToggleComponent(HWND tree, HTREEITEM item);
    void PaintTitle();
    void EndIfDone();
    bool Quiet() const;
    RECT ContentArea() const;

    HINSTANCE instance_;
    device::SetupRuntime* runtime_ = nullptr;
    Variant variant_ = Variant::PocketPc;
    HINSTANCE htmlView_ = nullptr;
    HINSTANCE shell_ = nullptr;
    bool htmlReady_ = false;
    HWND main_ = nullptr;
    HWND menuBar_ = nullptr;
    HWND next_ = nullptr, back_ = nullptr, cancel_ = nullptr;
    HWND progress_ = nullptr, componentLine_ = nullptr;
    HWND destination_ = nullptr, folderTree_ = nullptr;
    HFONT font_ = nullptr, titleFont_ = nullptr;
    HIMAGELIST checkBoxes_ = nullptr;
    std::vector<HWND> pageControls_;
    std::vector<std::u16string> folderPaths_; // a folder tree item's lParam indexes this
    std::vector<bool> folderRead_;
    std::u16string title_;
    bool installing_ = false;
    bool firstChosen_ = false;
    std::uint8_t pageBit_ = 0;
};

} // namespace vx::ce
