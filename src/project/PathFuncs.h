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

// The folder part of a native path, up to and including the last "/"; "" when
// there is none.
std::string ExtractFilePath(std::string_view path);
// What follows the last "/".
std::string ExtractFileName(std::string_view path);

// The folder of a project file, made absolute, with a trailing "/".
std::string ProjectFolderOf(const std::string& projectFile);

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
