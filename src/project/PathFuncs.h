#pragma once
// Path helpers. Paths in memory are native POSIX paths (UTF-8, "/" between
// components). In a project file, paths near the project are stored relative
// to its folder with "\" between components, so a project folder moves
// between machines and systems; anything else is stored as it is.
//
// Letter case: POSIX components compare exactly (the file system is case
// sensitive); the drive or server part of a Windows path ("C:",
// "\\server\share") compares without regard to case.

#include <string>
#include <string_view>

namespace vx {

// Appends the native separator "/" unless text already ends with one; an empty
// text becomes "/".
std::string AddBackslash(std::string_view text);
// Removes one trailing "/" if there is one.
std::string RemoveBackslash(std::string_view text);

// The file-name part of a path, native or Windows: what follows its last "/"
// or "\"; with neither, what follows a drive ("a:b.cab" names "b.cab" on
// drive a:). A colon anywhere else belongs to the name ("/x/a:b.cab" names
// "a:b.cab"), as POSIX file names may hold one.
std::string ExtractFileName(std::string_view path);
// The folder part: everything before the file-name part ("/a/", "C:\a\",
// "a:"); "" when there is none.
std::string ExtractFilePath(std::string_view path);

// The folder of a project file, made absolute, with a trailing "/".
std::string ProjectFolderOf(const std::string& projectFile);

// Where a project's output folder lies: a relative one (a project written by
// hand or elsewhere) beside the project file, not wherever the program was
// started; an absolute one (IsStoredPathAbsolute), an empty one, or any of a
// project that has no file yet, as it is.
std::string OutputFolderBesideProject(const std::string& projectFile, const std::string& outputDir);

// True when a stored path is kept verbatim on reading: it starts with "/" or
// "\" or has a drive part ("X:").
bool IsStoredPathAbsolute(std::string_view stored);

// The stored form of path relative to folder: when both have the same drive
// part (for native paths: both absolute), one "..\" per folder component the
// path does not share, then its remaining folders and its name joined by "\".
// A path with another drive part, or a relative one, is returned unchanged.
std::string ExtractRelativePath(std::string_view folder, std::string_view path);

// A stored path read back against folder (native, ending with "/"): an
// absolute stored path is kept; otherwise each leading "..\" climbs one
// folder (never above "/"), the rest is appended and "\" becomes "/".
std::string ExpandRelativePath(std::string_view folder, std::string_view stored);

// Whether two paths name the same file by the letter-case rule above.
bool SamePath(std::string_view a, std::string_view b);

} // namespace vx
