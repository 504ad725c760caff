#pragma once
// The device setup runtime: reads the setup data from the end of its own file,
// walks the included pages, checks the space and installs the chosen packages
// through the device's application installer. Event driven: the platform's
// windows call the Press... and Choose... operations; the runtime calls the
// platform back to show pages and messages.

#include "device/DevicePlatform.h"
#include "format/SetupCatalogue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vx::device {

// How ReadSetupPackage ended; the values are its result codes.
enum class ReadResult : int {
    Ok = 1,
    CannotOpen = 2,      // the runtime's own file cannot be opened
    NotSetupPackage = 3, // no trailer
    Damaged = 4,         // out of memory, or data that cannot be read
};

// The message the user is shown for a failed read; empty for Ok.
const char16_t* ReadResultText(ReadResult result);

// How ExtractPackage ended; the values are its result codes.
enum class ExtractResult : int {
    Done = 1,
    Cancelled = 2,   // the user cancelled the installation
    NoTempFile = 3,  // the temporary cabinet cannot be created or written
    Corrupted = 4,   // the package's block stream is damaged
    OutOfMemory = 5, // a block does not fit in memory
    NoInstaller = 6, // the installer was not started
};

// How a run ended.
enum class Outcome {
    Running,
    ReadFailed,     // the setup package could not be read
    NotStarted,     // the AutoRun gate stopped it
    Cancelled,      // Cancel on a page, or an end before the installation
    Installed,      // every selected package went through the installer
    InstallStopped, // the installation stopped at a package
    Failed,         // out of memory while a page was made
};
const char* OutcomeText(Outcome outcome);
// The program's exit code for an outcome: 0 installed, non-zero otherwise.
int OutcomeExitCode(Outcome outcome);

// The runtime's switch for an installation without pages.
inline constexpr char16_t kNoUiSwitch[] = u"/noui";

struct RuntimePackage {
    std::uint32_t DataOffset = 0;
    std::uint32_t FileSize = 0;
    std::u16string ComponentName;
    std::uint8_t UseSetupDir = 0;
    std::uint8_t Selected = 0;
};

struct RuntimeVariable {
    std::u16string Name;
    std::u16string Value;
};

class SetupRuntime {
public:
    explicit SetupRuntime(DevicePlatform& platform) : platform_(platform) {}

    // Start: reads the package, applies the AutoRun gate for args (the text
    // after the program name) and shows the first page, or installs at once
    // when no page is included. Returns when the runtime waits for a button.
    // With "/noui" among the words of args, the default components go to the
    // default location without any page or message box: the reason of a
    // failure goes to the device's debug output, and the run has ended when
    // Start returns. The AutoRun gate sees args without that word.
    void Start(const std::u16string& args);
    bool Quiet() const { return quiet_; }
    bool Ended() const { return outcome_ != Outcome::Running; }
    Outcome GetOutcome() const { return outcome_; }

    // ---- buttons of the main window ----
    void PressNext();
    void PressBack();
    void PressCancel();
    // The Installing page's Cancel: asks, and on Yes stops before the next block.
    void PressInstallingCancel();

    // ---- page controls ----
    void ChooseLicence(bool accept);
    void TickComponent(std::size_t packageIndex, bool ticked);
    void ChooseLocation(bool defaultLocation);
    void SetDestinationText(const std::u16string& text);
    void ClickLink(const std::u16string& target) { platform_.OpenLink(target); }

    // The page shown now, as its controls are.
    PageView CurrentView() const;
    // The Destination tree's children of a device folder: folders only,
    // sorted by name, without names that begin with ".".
    std::vector<std::u16string> ListFolders(const std::u16string& path) const;

    // ---- the logic operations ----
    ReadResult ReadSetupPackage();
    std::optional<std::u16string> ExpandVariables(const std::u16string& text) const;
    std::uint64_t RequiredSpace() const;
    std::uint64_t FreeSpace() const;
    bool StartInstallation();
    void InstallPackages();
    ExtractResult ExtractPackage(format::ByteSource& own, const RuntimePackage& package);
    bool ShowPage(std::uint8_t bit);

    // ---- setup state ----
    std::u16string SoftwareName, CompanyName, InstallDir;
    std::uint8_t UseDefaultLocation = 0;
    std::uint8_t AutoRun = 0;
    std::uint8_t Dialogs = 0;
    std::uint8_t FirstPage = 0, LastPage = 0;
    int CurrentPage = 0;
    std::vector<RuntimeVariable> Variables;
    std::vector<RuntimePackage> Packages;
    std::vector<std::u16string> Messages;
    bool LicenceAccepted = false;
    bool CancelRequested = false;

    // A text by catalogue position; empty when the package carries fewer.
    std::u16string Message(int position) const;
    // The message a stopped installation shows: the package's own text for
    // the result, or the built-in out-of-memory text; empty for Done.
    std::u16string ExtractResultText(ExtractResult result) const;

private:
    void GoNext();
    void GoBack();
    void ShowPageOrEnd(std::uint8_t bit);
    void End(Outcome outcome);
    void StartQuiet();
    // A message box, or in a quiet run a line of debug output (answered No).
    MessageAnswer Tell(MessageOwner owner, const std::u16string& text,
                       const std::u16string& caption, MessageIcon icon, MessageButtons buttons);
    void OutOfMemoryEnd(MessageOwner owner);
    std::uint8_t NextIncluded(std::uint8_t from) const;
    std::uint8_t PreviousIncluded(std::uint8_t from) const;
    bool SkipsDestination(std::uint8_t bit) const;
    std::u16string NextCaption() const;
    std::u16string HtmlOf(int position) const;
    std::u16string SpaceLine() const;
    std::vector<ComponentItem> SortedComponents() const;
    bool LeaveComponents();
    bool TakeDestination();
    // Done, or NoInstaller when the installer was not started.
    ExtractResult RunInstallerForPackage(const RuntimePackage& package);

    DevicePlatform& platform_;
    Outcome outcome_ = Outcome::Running;
    // Page state that lives from a page's first showing on.
    std::uint8_t createdPages_ = 0;
    std::vector<bool> ticks_;
    std::u16string destinationText_;
    bool installing_ = false;
    bool quiet_ = false;
    std::u16string colourText_ = u"#c0c0c0";
};

} // namespace vx::device
