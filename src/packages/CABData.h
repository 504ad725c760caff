#pragma once
// The setup-information model: what a Windows CE package installs, in a
// form shared by the binary and the XML setup-information readers. Texts
// are 8-bit (Windows-1252) as read from the package. Folder texts use the
// macro form ("%InstallDir%", "%ProgramFilesDir%\Tools", see CEDirMacro).

#include <cstdint>
#include <string>

namespace vx {

struct TCEINFProject {
    std::uint8_t ExtendedFormat = 0; // 1: binary file with the "CE4+" signature
    std::string AppName;
    std::string HeaderAppName; // binary: same as AppName; XML: empty
    std::string Provider;
    std::string ProgramGroup;         // empty after reading
    std::string UnsupportedPlatforms; // joined with ", "
    std::string DefaultInstallDir;
    std::int32_t ProcessorType = 0; // Windows CE processor number; -1 when not given (XML)
    std::string MinOSVersion;       // "major.minor.build"
    std::string MaxOSVersion;
    std::string ExtraText;     // "CE4+" trailer
    std::string ExtraVersion1; // "a.b"
    std::string ExtraVersion2; // "c.d"
};

struct TCEINFString {
    std::uint16_t Id = 0;
    std::string Text;
};

struct TCEINFDir {
    std::uint16_t Id = 0;
    std::string Path;
};

// Registry roots, counted from 0.
inline constexpr std::int32_t rrClassesRoot = 0;
inline constexpr std::int32_t rrCurrentUser = 1;
inline constexpr std::int32_t rrLocalMachine = 2;

struct TCEINFRegPath {
    std::uint16_t Id = 0;
    std::int32_t Root = 0; // higher values stay as read
    std::string Path;      // key path below the root
};

struct TCEINFFile {
    std::uint16_t Id = 0; // binary: the extension number of the cabinet entry holding the file
    std::string DestDir;
    std::int32_t FileNumber = 0;
    std::int32_t Flags = 0;
    std::string FileName;   // destination file name
    std::string SourcePath; // empty after reading
};

// Registry value data types.
inline constexpr std::int32_t rdString = 0;
inline constexpr std::int32_t rdNumber = 1;
inline constexpr std::int32_t rdBinary = 2;
inline constexpr std::int32_t rdMultiString = 3;

struct TCEINFRegValue {
    std::uint16_t Id = 0;
    std::int32_t Root = 0;
    std::string KeyPath;
    std::int32_t DataType = rdString;
    std::string ValueName;
    // String: the text; number: decimal; binary: "0A FF"; multi-string: "a;b".
    std::string Data;
};

struct TCEINFShortcut {
    std::uint16_t Id = 0;
    std::string Dir;      // folder that receives the shortcut
    std::string Target;   // file name of the target
    std::string LinkName; // shortcut name without extension
};

} // namespace vx
