#include "device/SetupRuntime.h"

#include "device/BuiltInTexts.h"
#include "device/OutOfMemory.h"
#include "device/RuntimeText.h"
#include "device/TextCase.h"
#include "format/SetupPackageFormat.h"

#include <algorithm>

namespace vx::device {
namespace {

constexpr std::uint8_t kAllPages = 63;
constexpr std::size_t kMaxDestinationChars = 259;

std::uint8_t LowestBit(std::uint8_t bits) {
    return static_cast<std::uint8_t>(bits & -bits);
}

std::uint8_t HighestBit(std::uint8_t bits) {
    std::uint8_t top = 0;
    for (std::uint8_t b = 1; b && b <= 32; b <<= 1)
        if (bits & b)
            top = b;
    return top;
}

// "#rrggbb", lower-case digits.
std::u16string ColourText(std::uint32_t rgb) {
    std::u16string text = u"#";
    for (int shift = 20; shift >= 0; shift -= 4)
        text += u"0123456789abcdef"[(rgb >> shift) & 0xF];
    return text;
}

} // namespace

const char* OutcomeText(Outcome outcome) {
    switch (outcome) {
    case Outcome::Running:
        return "running";
    case Outcome::ReadFailed:
        return "setup package not read";
    case Outcome::NotStarted:
        return "not started (AutoRun)";
    case Outcome::Cancelled:
        return "cancelled";
    case Outcome::Installed:
        return "installed";
    case Outcome::InstallStopped:
        return "installation stopped";
    case Outcome::Failed:
        return "failed";
    }
    return "unknown";
}

int OutcomeExitCode(Outcome outcome) {
    switch (outcome) {
    case Outcome::Installed:
        return 0;
    case Outcome::ReadFailed:
        return 2;
    case Outcome::NotStarted:
        return 3;
    case Outcome::Cancelled:
        return 4;
    case Outcome::InstallStopped:
        return 5;
    case Outcome::Failed:
    case Outcome::Running:
        break;
    }
    return 6;
}

namespace {

// Takes the quiet switch out of the arguments: the words of args without
// "/noui", or args unchanged when it is not among them.
bool TakeQuietSwitch(std::u16string& args) {
    std::u16string rest;
    bool found = false;
    std::size_t at = 0;
    while (at < args.size()) {
        const std::size_t start = args.find_first_not_of(u' ', at);
        if (start == std::u16string::npos)
            break;
        std::size_t end = args.find(u' ', start);
        if (end == std::u16string::npos)
            end = args.size();
        const std::u16string_view word(args.data() + start, end - start);
        if (EqualNoCase(word, kNoUiSwitch))
            found = true;
        else
            rest.append(rest.empty() ? u"" : u" ").append(word);
        at = end;
    }
    if (found)
        args = rest;
    return found;
}

} // namespace

const char16_t* ReadResultText(ReadResult result) {
    switch (result) {
    case ReadResult::Ok:
        return u"";
    case ReadResult::CannotOpen:
        return kCannotOpenText;
    case ReadResult::NotSetupPackage:
        return kInvalidPackageText;
    case ReadResult::Damaged:
        break;
    }
    return kOutOfMemoryText;
}

std::u16string SetupRuntime::Message(int position) const {
    return position >= 0 && static_cast<std::size_t>(position) < Messages.size()
               ? Messages[position]
               : std::u16string();
}

std::u16string SetupRuntime::ExtractResultText(ExtractResult result) const {
    switch (result) {
    case ExtractResult::Done:
        return u"";
    case ExtractResult::Cancelled:
        return Message(kMsgNotInstalled);
    case ExtractResult::NoTempFile:
        return Message(kMsgInstallError);
    case ExtractResult::Corrupted:
        return Message(kMsgCorrupted);
    case ExtractResult::OutOfMemory:
        return kOutOfMemoryText;
    case ExtractResult::NoInstaller:
        break;
    }
    return Message(kMsgInstallerError);
}

// ---------------------------------------------------------------- reading

std::optional<std::u16string> SetupRuntime::ExpandVariables(const std::u16string& text) const {
    std::u16string result;
    const bool done = CompletesInMemory([&] {
        result = ReplaceNoCase(text, u"%SoftwareName%", SoftwareName);
        result = ReplaceNoCase(result, u"%CompanyName%", CompanyName);
        for (const auto& v : Variables)
            result = ReplaceNoCase(result, v.Name, v.Value);
    });
    if (!done)
        return std::nullopt;
    return result;
}

ReadResult SetupRuntime::ReadSetupPackage() {
    auto own = platform_.OpenOwnFile();
    if (!own)
        return ReadResult::CannotOpen;
    format::SetupData data;
    format::FormatError error = format::FormatError::None;
    if (!CompletesInMemory([&] { error = format::ReadSetupData(*own, data); }))
        return ReadResult::Damaged;
    if (error == format::FormatError::NotSetupPackage)
        return ReadResult::NotSetupPackage;
    if (error != format::FormatError::None)
        return ReadResult::Damaged;

    SoftwareName = data.SoftwareName;
    CompanyName = data.CompanyName;
    Variables.clear();
    const auto dir = ExpandVariables(data.InstallDir);
    if (!dir)
        return ReadResult::Damaged;
    InstallDir = *dir;
    UseDefaultLocation = data.UseDefaultLocation;
    AutoRun = data.AutoRun;
    // Only the Destination page with the default location chosen: no page at all.
    Dialogs = data.Dialogs == kPageDestination && UseDefaultLocation ? 0 : data.Dialogs;
    FirstPage = LowestBit(Dialogs & kAllPages);
    LastPage = HighestBit(Dialogs & kAllPages);

    for (auto& v : data.Variables)
        Variables.push_back({std::move(v.Name), std::move(v.Value)});
    Packages.clear();
    for (auto& r : data.Packages)
        Packages.push_back({r.DataOffset, r.FileSize, std::move(r.ComponentName), r.UseSetupDir,
                            r.InstallByDefault});
    Messages.clear();
    for (const auto& m : data.Messages) {
        auto expanded = ExpandVariables(m);
        if (!expanded)
            return ReadResult::Damaged;
        Messages.push_back(std::move(*expanded));
    }
    LicenceAccepted = false;
    return ReadResult::Ok;
}

// ---------------------------------------------------------------- start and end

void SetupRuntime::Start(const std::u16string& commandLine) {
    std::u16string args = commandLine;
    quiet_ = TakeQuietSwitch(args);
    if (!quiet_) {
        colourText_ = ColourText(platform_.ButtonFaceColour());
        platform_.SetWaitCursor(true);
    }
    const ReadResult read = ReadSetupPackage();
    if (!quiet_)
        platform_.SetWaitCursor(false);
    if (read != ReadResult::Ok) {
        Tell(MessageOwner::None, ReadResultText(read), kProductCaption, MessageIcon::Error,
             MessageButtons::Ok);
        End(Outcome::ReadFailed);
        return;
    }
    if (AutoRun && !EqualNoCase(args, u"install")) {
        if (quiet_)
            platform_.WriteDebugOutput(u"Veltrix: not started: an AutoRun setup runs only with "
                                       u"the argument install");
        End(Outcome::NotStarted);
        return;
    }
    if (quiet_) {
        StartQuiet();
        return;
    }
    if (FirstPage == 0) {
        platform_.ShowMainWindow(Message(kMsgTitle));
        StartInstallation();
        // Refused with no page to return to: nothing is left to do.
        if (!Ended())
            End(Outcome::Cancelled);
        return;
    }
    if (!ShowPage(FirstPage)) {
        OutOfMemoryEnd(MessageOwner::None);
        return;
    }
    platform_.ShowMainWindow(Message(kMsgTitle));
}

void SetupRuntime::End(Outcome outcome) {
    outcome_ = outcome;
}

// The defaults of every page: the components installed by default, the
// default location, and no page shown.
void SetupRuntime::StartQuiet() {
    UseDefaultLocation = 1;
    CurrentPage = 0;
    if (std::none_of(Packages.begin(), Packages.end(), [](const auto& p) { return p.Selected; })) {
        Tell(MessageOwner::None, Message(kMsgNoComponent), Message(kMsgTitle),
             MessageIcon::Information, MessageButtons::Ok);
        End(Outcome::Failed);
        return;
    }
    if (!StartInstallation() && !Ended())
        End(Outcome::Failed);
}

MessageAnswer SetupRuntime::Tell(MessageOwner owner, const std::u16string& text,
                                 const std::u16string& caption, MessageIcon icon,
                                 MessageButtons buttons) {
    if (!quiet_)
        return platform_.ShowMessage(owner, text, caption, icon, buttons);
    platform_.WriteDebugOutput(caption + u": " + text);
    return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::No;
}

void SetupRuntime::OutOfMemoryEnd(MessageOwner owner) {
    Tell(owner, kOutOfMemoryText, kProductCaption, MessageIcon::Error, MessageButtons::Ok);
    End(Outcome::Failed);
}

// ---------------------------------------------------------------- pages

bool SetupRuntime::ShowPage(std::uint8_t bit) {
    CurrentPage = bit;
    if (!(createdPages_ & bit)) {
        createdPages_ |= bit;
        if (bit == kPageComponents) {
            ticks_.clear();
            for (const auto& p : Packages)
                ticks_.push_back(p.Selected != 0);
        }
        if (bit == kPageDestination)
            destinationText_ = InstallDir;
    }
    return platform_.ShowPage(CurrentView());
}

void SetupRuntime::ShowPageOrEnd(std::uint8_t bit) {
    if (!ShowPage(bit))
        OutOfMemoryEnd(MessageOwner::MainWindow);
}

std::u16string SetupRuntime::NextCaption() const {
    if (CurrentPage == LastPage)
        return Message(kMsgInstall);
    if (CurrentPage == kPageLocation && LastPage == kPageDestination && UseDefaultLocation)
        return Message(kMsgInstall);
    return Message(kMsgNext);
}

std::u16string SetupRuntime::HtmlOf(int position) const {
    return u"<body topmargin=\"0\" leftmargin=\"0\" bgcolor=\"" + colourText_ + u"\">" +
           Message(position);
}

std::u16string SetupRuntime::SpaceLine() const {
    return ReplaceNoCase(Message(kMsgSpaceLine), u"<space>", FormatSpace(RequiredSpace()));
}

std::vector<ComponentItem> SetupRuntime::SortedComponents() const {
    std::vector<ComponentItem> items;
    for (std::size_t i = 0; i < Packages.size(); ++i)
        items.push_back({Packages[i].ComponentName, i,
                         i < ticks_.size() ? ticks_[i] : Packages[i].Selected != 0});
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return LessNoCase(a.Name, b.Name); });
    return items;
}

PageView SetupRuntime::CurrentView() const {
    PageView v;
    v.Bit = static_cast<std::uint8_t>(CurrentPage);
    v.NextCaption = NextCaption();
    v.BackCaption = Message(kMsgBack);
    v.CancelCaption = Message(kMsgCancel);
    v.BackEnabled = CurrentPage != FirstPage;
    switch (CurrentPage) {
    case kPageWelcome:
        v.Title = Message(kMsgWelcomeTitle);
        v.Html = HtmlOf(kMsgWelcomeBody);
        break;
    case kPageLicence:
        v.Title = Message(kMsgLicenceTitle);
        v.LicenceText = Message(kMsgLicenceText);
        v.FirstChoice = Message(kMsgLicenceAccept);
        v.SecondChoice = Message(kMsgLicenceDecline);
        v.FirstChosen = LicenceAccepted;
        v.NextEnabled = LicenceAccepted;
        break;
    case kPageComponents:
        v.Title = Message(kMsgComponentsTitle);
        v.Html = HtmlOf(kMsgComponentsBody);
        v.Components = SortedComponents();
        break;
    case kPageLocation:
        v.Title = Message(kMsgLocationTitle);
        v.Html = HtmlOf(kMsgLocationBody);
        v.FirstChoice = Message(kMsgLocationDefault);
        v.SecondChoice = Message(kMsgLocationCustom);
        v.FirstChosen = UseDefaultLocation != 0;
        break;
    case kPageDestination:
        v.Title = Message(kMsgDestinationTitle);
        v.Destination = destinationText_;
        v.SpaceLine = SpaceLine();
        break;
    case kPageReady:
        v.Title = Message(kMsgReadyTitle);
        v.Html = HtmlOf(kMsgReadyBody);
        break;
    default:
        break;
    }
    return v;
}

std::vector<std::u16string> SetupRuntime::ListFolders(const std::u16string& path) const {
    std::vector<std::u16string> names;
    for (auto& e : platform_.ListFolder(path))
        if (e.IsFolder && !e.Name.empty() && e.Name[0] != u'.')
            names.push_back(std::move(e.Name));
    std::sort(names.begin(), names.end(),
              [](const auto& a, const auto& b) { return LessNoCase(a, b); });
    return names;
}

std::uint8_t SetupRuntime::NextIncluded(std::uint8_t from) const {
    for (unsigned b = from ? from << 1 : 1; b <= 32; b <<= 1)
        if (Dialogs & b)
            return static_cast<std::uint8_t>(b);
    return 0;
}

std::uint8_t SetupRuntime::PreviousIncluded(std::uint8_t from) const {
    for (unsigned b = from >> 1; b >= 1; b >>= 1)
        if (Dialogs & b)
            return static_cast<std::uint8_t>(b);
    return 0;
}

bool SetupRuntime::SkipsDestination(std::uint8_t bit) const {
    return bit == kPageDestination && UseDefaultLocation != 0;
}

// ---------------------------------------------------------------- buttons

void SetupRuntime::ChooseLicence(bool accept) {
    LicenceAccepted = accept;
}

void SetupRuntime::TickComponent(std::size_t packageIndex, bool ticked) {
    if (packageIndex < ticks_.size())
        ticks_[packageIndex] = ticked;
}

void SetupRuntime::ChooseLocation(bool defaultLocation) {
    UseDefaultLocation = defaultLocation ? 1 : 0;
}

void SetupRuntime::SetDestinationText(const std::u16string& text) {
    destinationText_ = text;
}

bool SetupRuntime::LeaveComponents() {
    bool any = false;
    for (std::size_t i = 0; i < Packages.size(); ++i) {
        Packages[i].Selected = i < ticks_.size() && ticks_[i] ? 1 : 0;
        any = any || Packages[i].Selected;
    }
    return any;
}

bool SetupRuntime::TakeDestination() {
    const std::u16string text = destinationText_.substr(0, kMaxDestinationChars);
    // An empty field names no folder: the page keeps its previous destination.
    if (text.empty())
        return false;
    InstallDir = text;
    return true;
}

void SetupRuntime::PressNext() {
    if (Ended() || installing_ || CurrentPage == 0)
        return;
    if (CurrentPage == kPageLicence && !LicenceAccepted)
        return; // Next is disabled
    platform_.HidePage();
    const auto page = static_cast<std::uint8_t>(CurrentPage);
    if (page == kPageComponents && !LeaveComponents()) {
        platform_.ShowMessage(MessageOwner::MainWindow, Message(kMsgNoComponent),
                              Message(kMsgTitle), MessageIcon::Information, MessageButtons::Ok);
        ShowPageOrEnd(page);
        return;
    }
    if (page == kPageDestination) {
        if (!TakeDestination()) {
            ShowPageOrEnd(page);
            return;
        }
        if (RequiredSpace() > FreeSpace()) {
            platform_.ShowMessage(MessageOwner::MainWindow, Message(kMsgNoFreeSpace),
                                  Message(kMsgTitle), MessageIcon::Error, MessageButtons::Ok);
            ShowPageOrEnd(page);
            return;
        }
    }
    GoNext();
}

void SetupRuntime::GoNext() {
    if (CurrentPage == LastPage) {
        StartInstallation();
        return;
    }
    std::uint8_t next = NextIncluded(static_cast<std::uint8_t>(CurrentPage));
    if (SkipsDestination(next)) {
        if (next == LastPage) {
            CurrentPage = kPageDestination;
            StartInstallation();
            return;
        }
        next = NextIncluded(next);
    }
    if (next == 0) {
        StartInstallation();
        return;
    }
    ShowPageOrEnd(next);
}

void SetupRuntime::PressBack() {
    if (Ended() || installing_ || CurrentPage == 0 || CurrentPage == FirstPage)
        return;
    platform_.HidePage();
    if (CurrentPage == kPageDestination)
        TakeDestination();
    GoBack();
}

void SetupRuntime::GoBack() {
    std::uint8_t previous = PreviousIncluded(static_cast<std::uint8_t>(CurrentPage));
    if (SkipsDestination(previous))
        previous = PreviousIncluded(previous);
    if (previous < FirstPage)
        previous = FirstPage;
    ShowPageOrEnd(previous);
}

void SetupRuntime::PressCancel() {
    if (Ended() || installing_)
        return;
    platform_.HidePage();
    End(Outcome::Cancelled);
}

void SetupRuntime::PressInstallingCancel() {
    if (!installing_)
        return;
    const auto answer =
        platform_.ShowMessage(MessageOwner::InstallingPage, Message(kMsgCancelQuestion),
                              Message(kMsgTitle), MessageIcon::Question, MessageButtons::YesNo);
    if (answer == MessageAnswer::Yes)
        CancelRequested = true;
}

// ---------------------------------------------------------------- space

std::uint64_t SetupRuntime::RequiredSpace() const {
    std::uint64_t sum = 0;
    for (const auto& p : Packages)
        if (p.Selected)
            sum += p.FileSize;
    return sum;
}

std::uint64_t SetupRuntime::FreeSpace() const {
    auto dropTrailing = [](std::u16string& path) {
        if (!path.empty() && path.back() == u'\\')
            path.pop_back();
    };
    std::u16string path = InstallDir;
    dropTrailing(path);
    // Cut the last component until the folder exists; "" (the root) and a
    // path without a backslash leave nothing to cut.
    while (!platform_.PathExists(path.empty() ? u"\\" : path)) {
        const auto cut = path.rfind(u'\\');
        if (cut == std::u16string::npos)
            break;
        path.erase(cut);
        dropTrailing(path);
    }
    std::uint64_t free = 0;
    if (!platform_.FreeBytes(path.empty() ? u"\\" : path, free))
        return 0;
    return free;
}

// ---------------------------------------------------------------- installation

bool SetupRuntime::StartInstallation() {
    if (RequiredSpace() > FreeSpace()) {
        if (CurrentPage != 0 && !ShowPage(static_cast<std::uint8_t>(CurrentPage))) {
            OutOfMemoryEnd(MessageOwner::MainWindow);
            return false;
        }
        Tell(MessageOwner::MainWindow, Message(kMsgNoFreeSpace), Message(kMsgTitle),
             MessageIcon::Error, MessageButtons::Ok);
        return false;
    }
    installing_ = true;
    if (!quiet_ &&
        !platform_.ShowInstallingPage(
            {Message(kMsgInstallingTitle), Message(kMsgInstallingLine), Message(kMsgCancel)})) {
        installing_ = false;
        OutOfMemoryEnd(MessageOwner::MainWindow);
        return true;
    }
    InstallPackages();
    installing_ = false;
    return true;
}

void SetupRuntime::InstallPackages() {
    auto own = platform_.OpenOwnFile();
    if (!own) {
        Tell(MessageOwner::InstallingPage, kCannotOpenText, kProductCaption, MessageIcon::Error,
             MessageButtons::Ok);
        End(Outcome::InstallStopped);
        return;
    }
    CancelRequested = false;
    for (const auto& package : Packages) {
        if (!package.Selected)
            continue;
        platform_.SetComponentLine(package.ComponentName);
        platform_.SetWaitCursor(true);
        const ExtractResult result = ExtractPackage(*own, package);
        platform_.SetWaitCursor(false);
        if (result == ExtractResult::Done)
            continue;
        // Out of memory is the runtime's own message; the others are the package's.
        const bool builtIn = result == ExtractResult::OutOfMemory;
        Tell(MessageOwner::InstallingPage, ExtractResultText(result),
             builtIn ? std::u16string(kProductCaption) : Message(kMsgTitle),
             result == ExtractResult::Cancelled ? MessageIcon::Information : MessageIcon::Error,
             MessageButtons::Ok);
        End(Outcome::InstallStopped);
        return;
    }
    End(Outcome::Installed);
}

namespace {

// Unpacks the block stream into file; Done or the failure's result.
ExtractResult UnpackBlocks(DevicePlatform& platform, format::ByteSource& own,
                           const RuntimePackage& package, DeviceFile& file,
                           const bool& cancelRequested) {
    format::BlockStreamReader reader(own);
    if (reader.Open(package.DataOffset) != format::FormatError::None)
        return ExtractResult::Corrupted;
    platform.SetProgress(0, reader.BlockCount());
    platform.DispatchPendingMessages();
    std::vector<std::uint8_t> content;
    std::uint64_t written = 0;
    while (!reader.AtEnd()) {
        if (cancelRequested)
            return ExtractResult::Cancelled;
        format::FormatError error = format::FormatError::None;
        if (!CompletesInMemory([&] { error = reader.NextBlock(content); }))
            return ExtractResult::OutOfMemory;
        platform.DispatchPendingMessages();
        if (error != format::FormatError::None)
            return ExtractResult::Corrupted;
        written += content.size();
        // Blocks that run past the package's size are damage as well.
        if (written > package.FileSize)
            return ExtractResult::Corrupted;
        if (!file.Write(content.data(), content.size()))
            return ExtractResult::NoTempFile;
        platform.SetProgress(reader.BlocksRead(), reader.BlockCount());
        platform.DispatchPendingMessages();
    }
    return written == package.FileSize ? ExtractResult::Done : ExtractResult::Corrupted;
}

} // namespace

ExtractResult SetupRuntime::ExtractPackage(format::ByteSource& own, const RuntimePackage& package) {
    auto file = platform_.CreateFile(kTempCabinet);
    if (!file)
        return ExtractResult::NoTempFile;
    if (!quiet_)
        platform_.ShowMainWindow(Message(kMsgTitle));
    const ExtractResult unpacked = UnpackBlocks(platform_, own, package, *file, CancelRequested);
    const bool closed = file->Close();
    file.reset();
    if (unpacked != ExtractResult::Done || !closed) {
        platform_.DeleteFile(kTempCabinet);
        return unpacked != ExtractResult::Done ? unpacked : ExtractResult::NoTempFile;
    }
    if (!quiet_)
        platform_.HideMainWindow();

    const ExtractResult result = RunInstallerForPackage(package);
    platform_.DeleteFile(kTempCabinet);
    return result;
}

ExtractResult SetupRuntime::RunInstallerForPackage(const RuntimePackage& package) {
    const bool custom = UseDefaultLocation == 0 && package.UseSetupDir != 0;
    if (!custom)
        return platform_.RunProgram(kInstallerPath, kTempCabinet) ? ExtractResult::Done
                                                                  : ExtractResult::NoInstaller;
    std::uint32_t askDest = 0;
    if (!platform_.ReadRegistryDword(kInstallerKey, kAskDestValue, askDest))
        askDest = 0;
    const bool started =
        platform_.WriteRegistryDword(kInstallerKey, kAskDestValue, 0) &&
        platform_.WriteRegistryText(kInstallerInstallKey, kTempCabinet, InstallDir) &&
        platform_.RunProgram(kInstallerPath, u"");
    // The installer's own setting comes back whatever happened.
    platform_.WriteRegistryDword(kInstallerKey, kAskDestValue, askDest);
    return started ? ExtractResult::Done : ExtractResult::NoInstaller;
}

} // namespace vx::device
