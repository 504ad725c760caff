#include "packages/CECAB.h"
#include "project/CodePage.h"
#include "project/PathFuncs.h"

#include <algorithm>
#include <array>
#include <limits>

namespace vx {

std::string CEDirMacro(int n) {
    static const std::array<const char*, 19> macros = {"%ProgramFilesDir%",
                                                       "%WinDir%",
                                                       "%DesktopDir%",
                                                       "%StartUpDir%",
                                                       "%MyDocumentsDir%",
                                                       "%AccessoriesDir%",
                                                       "%CommunicationsDir%",
                                                       "%GamesDir%",
                                                       "%OutlookDir%",
                                                       "%OfficeDir%",
                                                       "%ProgramsDir%",
                                                       "%ProgramsDir%\\Accessories",
                                                       "%ProgramsDir%\\Communication",
                                                       "%GamesDir%",
                                                       "%FontsDir%",
                                                       "%WinDir%\\Recent",
                                                       "%StartMenuDir%",
                                                       "%IPSMDir%",
                                                       "%AppDataDir%"};
    if (n < 1 || n > 19)
        return {};
    return macros[static_cast<std::size_t>(n - 1)];
}

namespace {

bool MatchesAt(const std::string& s, std::size_t at, const std::string& search) {
    return EqualsAsciiNoCase(std::string_view(s).substr(at, search.size()), search);
}

} // namespace

namespace cecab {

std::string AppendBackslash(const std::string& s) {
    if (s.empty() || s.back() == '\\')
        return s;
    return s + '\\';
}

std::string RemoveBackslash(const std::string& s) {
    if (!s.empty() && s.back() == '\\')
        return s.substr(0, s.size() - 1);
    return s;
}

std::string ReplaceTextAll(const std::string& s, const std::string& search,
                           const std::string& replacement) {
    if (search.empty() || s.size() < search.size())
        return s;
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        if (MatchesAt(s, i, search)) {
            out += replacement;
            i += search.size();
        } else {
            out += s[i++];
        }
    }
    return out;
}

std::string RemoveExtension(const std::string& s) {
    const std::size_t dot = s.rfind('.');
    return dot == std::string::npos ? s : s.substr(0, dot);
}

std::int32_t ExtensionNumber(const std::string& name) {
    const std::string file = ExtractFileName(name);
    const std::size_t dot = file.rfind('.');
    if (dot == std::string::npos)
        return -1;
    std::int64_t value = 0;
    bool any = false;
    for (std::size_t i = dot + 1; i < file.size(); ++i) {
        const char c = file[i];
        if (c < '0' || c > '9')
            continue;
        any = true;
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<std::int32_t>::max())
            return -1;
    }
    return any ? static_cast<std::int32_t>(value) : -1;
}

} // namespace cecab

using namespace cecab;

std::string ToMacroForm(std::string_view text, bool folder, bool quote,
                        const std::string& defaultInstallDir, const std::string& programGroup) {
    std::string r(text);
    if (quote)
        r = ReplaceTextAll(r, "&QUOT;", "\"");
    if (EqualsAsciiNoCase(r, RemoveBackslash(defaultInstallDir)))
        return "%InstallDir%";
    if (EqualsAsciiNoCase(r, "%WINDIR%\\HELP"))
        return "%HelpDir%";
    if (EqualsAsciiNoCase(r, "%ProgramsDir%\\" + programGroup))
        return "%ProgramGroupDir%";
    if (EqualsAsciiNoCase(r, "STORAGE CARD"))
        return "%StorageCard%";
    const std::string installDir = AppendBackslash(defaultInstallDir);
    if (!EqualsAsciiNoCase(installDir, "%InstallDir%\\"))
        r = ReplaceTextAll(r, installDir, "%InstallDir%\\");
    r = ReplaceTextAll(r, "%WINDIR%\\HELP\\", "%HelpDir%\\");
    r = ReplaceTextAll(r, "%ProgramsDir%\\" + programGroup + "\\", "%ProgramGroupDir%\\");
    r = ReplaceTextAll(r, "Storage Card\\", "%StorageCard%\\");
    if (r.find('%') == std::string::npos)
        return r; // no folder macro to translate
    for (int n = 1; n <= 19; ++n) {
        // "%CE8%" and "%CE14%" both name the games folder; which one is
        // translated depends on whether the text is a shortcut folder.
        if ((folder && n == 8) || (!folder && n == 14))
            continue;
        r = ReplaceTextAll(r, "%CE" + std::to_string(n) + "%", CEDirMacro(n));
    }
    return r;
}

std::string TCESetupBase::ToMacroForm(std::string_view text, bool folder, bool quote) const {
    return vx::ToMacroForm(text, folder, quote, Project.DefaultInstallDir, Project.ProgramGroup);
}

void TCESetupBase::ClearArrays() {
    Strings.clear();
    Dirs.clear();
    RegPaths.clear();
    Files.clear();
    RegValues.clear();
    Shortcuts.clear();
    FileSources.clear();
}

bool TCESetupBase::LoadSetupFile(const TByteStream&) {
    return false;
}

bool TCESetupBase::IsSetupEntry(const std::string&) const {
    return false;
}

std::optional<std::string> TCESetupBase::SetupEntryIn(TCABFile& cabinet) const {
    return cabinet.FindEntry([this](const std::string& name) { return IsSetupEntry(name); });
}

bool TCESetupBase::ExtractSetupFile(TCABFile& cabinet, TByteStream& stream) {
    try {
        const std::optional<std::string> entry = SetupEntryIn(cabinet);
        if (!entry)
            return false;
        // A setup file claiming a huge size is not extracted: the parser
        // then sees an empty stream and decides.
        const std::uint32_t limit = cabinet.MaxExtractSize;
        cabinet.MaxExtractSize = std::min(limit, kMaxSetupFileSize);
        cabinet.ExtractToStream(stream, *entry);
        cabinet.MaxExtractSize = limit;
        return true;
    } catch (...) {
        // out of memory while looking or extracting
    }
    return false;
}

bool TCESetupBase::CanRead(const std::string& path) {
    TCABFile probe;
    if (Cabinet)
        probe.ShareCacheWith(*Cabinet); // what the owner's cabinet learnt is reused
    if (!probe.IsCabinet(path))
        return false;
    probe.CABFile = path;
    // The entry is only looked for: ReadSetupFile extracts it, once.
    try {
        return SetupEntryIn(probe).has_value();
    } catch (...) {
        return false; // out of memory
    }
}

bool TCESetupBase::ReadCabinet(const std::string& path) {
    if (!Cabinet || !CanRead(path))
        return false;
    Cabinet->CABFile = path;
    return ReadSetupFile();
}

bool TCESetupBase::ReadSetupFile() {
    if (!Cabinet)
        return false;
    TByteStream stream;
    return ExtractSetupFile(*Cabinet, stream) && LoadSetupFile(stream);
}

TCESetup::TCESetup()
    : BinaryReader(std::make_unique<TSetupINF>()), XMLReader(std::make_unique<TSetupXML>()) {}

bool TCESetup::ReadCabinet(const std::string& path) {
    BinaryReader->Cabinet = Cabinet;
    XMLReader->Cabinet = Cabinet;
    TCESetupBase* reader = nullptr;
    if (BinaryReader->CanRead(path)) {
        ReaderKind = rkBinary;
        reader = BinaryReader.get();
    } else if (XMLReader->CanRead(path)) {
        ReaderKind = rkXML;
        reader = XMLReader.get();
    } else {
        ReaderKind = rkNone;
        return false;
    }
    // CanRead has just found the setup entry: it is not looked for again.
    if (!Cabinet)
        return false;
    Cabinet->CABFile = path;
    const bool ok = reader->ReadSetupFile();
    Strings = std::move(reader->Strings);
    Dirs = std::move(reader->Dirs);
    RegPaths = std::move(reader->RegPaths);
    Files = std::move(reader->Files);
    RegValues = std::move(reader->RegValues);
    Shortcuts = std::move(reader->Shortcuts);
    Project = reader->Project;
    FileSources = std::move(reader->FileSources);
    return ok;
}

std::string SourceEntryOf(const TCESetupBase& setup, std::size_t fileIndex,
                          const TCABFileContents& contents) {
    if (fileIndex >= setup.Files.size())
        return {};
    if (fileIndex < setup.FileSources.size()) {
        const std::string& source = setup.FileSources[fileIndex];
        for (const TCABFileEntry& e : contents)
            if (EqualsAsciiNoCase(e.Name, source))
                return e.Name;
        return {};
    }
    const std::int32_t id = setup.Files[fileIndex].Id;
    for (const TCABFileEntry& e : contents)
        if (ExtensionNumber(e.Name) == id)
            return e.Name;
    return {};
}

} // namespace vx

namespace vx {

TSourceEntryIndex::TSourceEntryIndex(const TCESetupBase& setup, const TCABFileContents& contents)
    : setup_(setup), contents_(contents) {
    for (std::size_t i = 0; i < contents.size(); ++i) {
        byName_[AsciiUpperCase(contents[i].Name)].push_back(i);
        byNumber_.emplace(ExtensionNumber(contents[i].Name), i);
    }
}

std::vector<std::size_t> TSourceEntryIndex::EntriesOf(std::size_t fileIndex) const {
    if (fileIndex >= setup_.Files.size())
        return {};
    std::string name;
    if (fileIndex < setup_.FileSources.size()) {
        name = setup_.FileSources[fileIndex];
    } else {
        const auto found = byNumber_.find(setup_.Files[fileIndex].Id);
        if (found == byNumber_.end())
            return {};
        name = contents_[found->second].Name;
    }
    const auto entries = byName_.find(AsciiUpperCase(name));
    return entries == byName_.end() ? std::vector<std::size_t>{} : entries->second;
}

} // namespace vx
