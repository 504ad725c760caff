#pragma once
// Windows CE setup information: the format-neutral model of what a package
// installs, the reading frame shared by the two readers (find the setup
// entry in the cabinet, extract it into memory, parse it), the binary reader
// (an entry whose extension is ".000"), the XML reader ("_setup.xml") and
// the facade TCESetup that picks whichever fits.
//
// Usage: set Cabinet to a TCABFile, call ReadCabinet(path), then read
// Project and the six arrays. Readers return false on any format error.

#include "packages/CABData.h"
#include "packages/XMLPars.h"
#include "packages/cabfiles.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vx {

// The macro of Windows CE folder number n (1 "%ProgramFilesDir%" ... 19
// "%AppDataDir%"); empty for any other number.
std::string CEDirMacro(int n);

// Setup-information files larger than this are not extracted.
inline constexpr std::uint32_t kMaxSetupFileSize = 16u << 20;

// Text helpers of the readers. Comparisons ignore the case of A-Z only.
namespace cecab {
std::string AppendBackslash(const std::string& s);
std::string RemoveBackslash(const std::string& s);
// Replaces every occurrence, scanning on after each inserted replacement;
// an empty search text changes nothing.
std::string ReplaceTextAll(const std::string& s, const std::string& search,
                           const std::string& replacement);
// s without its last "." and what follows; unchanged without a dot.
std::string RemoveExtension(const std::string& s);
// The number made of the digits of the name's extension ("FILE.001" 1);
// -1 when there are none or they exceed the 32-bit signed range.
std::int32_t ExtensionNumber(const std::string& name);
} // namespace cecab

// The macro form of a path or text read from setup information, given the
// package's default installation directory and program group.
std::string ToMacroForm(std::string_view text, bool folder, bool quote,
                        const std::string& defaultInstallDir, const std::string& programGroup);

class TCESetupBase {
public:
    TCESetupBase() = default;
    TCESetupBase(const TCESetupBase&) = delete;
    TCESetupBase& operator=(const TCESetupBase&) = delete;
    virtual ~TCESetupBase() = default;

    // The cabinet that ReadCabinet lists and extracts from; not owned.
    TCABFile* Cabinet = nullptr;

    std::vector<TCEINFString> Strings;   // binary format only
    std::vector<TCEINFDir> Dirs;         // binary format only
    std::vector<TCEINFRegPath> RegPaths; // binary format only
    std::vector<TCEINFFile> Files;
    std::vector<TCEINFRegValue> RegValues;
    std::vector<TCEINFShortcut> Shortcuts;
    TCEINFProject Project;
    // XML only: the Source value (cabinet entry name) of each element of
    // Files, in the same order. Empty for the binary format, whose files are
    // held by the entry whose extension number is the file's Id.
    std::vector<std::string> FileSources;

    // Parses a setup-information file held in memory into the model.
    virtual bool LoadSetupFile(const TByteStream& stream);
    // Finds this reader's setup entry in the cabinet and appends it to the
    // stream. True when an entry was found, whatever its extraction gave.
    virtual bool ExtractSetupFile(TCABFile& cabinet, TByteStream& stream);
    // Extracts from Cabinet and parses.
    virtual bool ReadSetupFile();
    // The file is a cabinet holding this reader's setup entry.
    virtual bool CanRead(const std::string& path);
    // Reads the package into the model.
    virtual bool ReadCabinet(const std::string& path);

    // ToMacroForm with this model's DefaultInstallDir and ProgramGroup.
    std::string ToMacroForm(std::string_view text, bool folder, bool quote) const;

protected:
    // Whether a cabinet entry is this reader's setup-information file.
    virtual bool IsSetupEntry(const std::string& name) const;
    // The name of the first such entry of the cabinet, when it has one.
    std::optional<std::string> SetupEntryIn(TCABFile& cabinet) const;
    void ClearArrays();
};

// The binary setup-information file (signature "MSCE" or "CE4+").
class TSetupINF : public TCESetupBase {
public:
    bool LoadSetupFile(const TByteStream& stream) override;

protected:
    bool IsSetupEntry(const std::string& name) const override;
};

// The "_setup.xml" provisioning document. Never fails: a damaged document
// gives what was complete before the damage.
class TSetupXML : public TCESetupBase {
public:
    TXMLParser Parser;
    std::string RootElementName; // the first tag's name, lower-cased

    bool LoadSetupFile(const TByteStream& stream) override;

protected:
    bool IsSetupEntry(const std::string& name) const override;

private:
    class Walk;
};

// The name of the cabinet entry that holds element `fileIndex` of
// setup.Files: the entry named by its Source (XML), or the first entry whose
// extension number is the file's Id (binary). Empty when there is none.
std::string SourceEntryOf(const TCESetupBase& setup, std::size_t fileIndex,
                          const TCABFileContents& contents);

// SourceEntryOf for every file of a package, with the listing indexed once,
// so that a package of many files is looked up in linear time.
class TSourceEntryIndex {
public:
    TSourceEntryIndex(const TCESetupBase& setup, const TCABFileContents& contents);
    // The positions in the listing of every entry whose name equals (A-Z
    // without case) the entry SourceEntryOf names; empty when it names none.
    std::vector<std::size_t> EntriesOf(std::size_t fileIndex) const;

private:
    const TCESetupBase& setup_;
    const TCABFileContents& contents_;
    std::unordered_map<std::string, std::vector<std::size_t>> byName_; // upper-cased names
    std::unordered_map<std::int32_t, std::size_t> byNumber_;           // the first of each
};

// Reads a package with the binary reader when it has a ".000" entry, else
// with the XML reader, and takes that reader's model (its arrays are left
// empty).
class TCESetup : public TCESetupBase {
public:
    TCESetup();

    std::unique_ptr<TSetupINF> BinaryReader;
    std::unique_ptr<TSetupXML> XMLReader;
    // The reader chosen for the last package.
    static constexpr std::uint8_t rkNone = 0, rkBinary = 1, rkXML = 2;
    std::uint8_t ReaderKind = rkNone;

    bool ReadCabinet(const std::string& path) override;
};

} // namespace vx
