#include "project/PathFuncs.h"

#include "project/CodePage.h"

#include <filesystem>
#include <vector>

namespace vx {
namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool HasDriveLetter(std::string_view path) {
    return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':';
}

// A path split into its root, its folder components and its name.
struct PathParts {
    bool windows = false; // drive letter, "\\server\share" or a leading "\"
    std::string root;     // "X:", "\\server\share", "\", "/" or "" (relative)
    std::vector<std::string> folders;
    std::string name;
};

bool IsSeparator(char c, bool windows) {
    return c == '/' || (windows && c == '\\');
}

// Length of the "\\server\share" part of a network path.
std::size_t NetworkRootLength(std::string_view path) {
    std::size_t i = 2;
    for (int part = 0; part < 2; ++part) {
        if (part == 1)
            ++i; // the separator between server and share
        while (i < path.size() && !IsSeparator(path[i], true))
            ++i;
    }
    return std::min(i, path.size());
}

PathParts SplitPath(std::string_view path) {
    PathParts parts;
    std::size_t start = 0;
    if (HasDriveLetter(path)) {
        parts.windows = true;
        start = 2;
    } else if (path.substr(0, 2) == "\\\\") {
        parts.windows = true;
        start = NetworkRootLength(path);
    } else if (!path.empty() && path[0] == '\\') {
        parts.windows = true;
        start = 1;
    } else if (!path.empty() && path[0] == '/') {
        start = 1;
    }
    parts.root = std::string(path.substr(0, start));
    std::string component;
    for (std::size_t i = start; i < path.size(); ++i) {
        if (IsSeparator(path[i], parts.windows)) {
            if (!component.empty())
                parts.folders.push_back(std::move(component));
            component.clear();
        } else {
            component += path[i];
        }
    }
    parts.name = std::move(component);
    return parts;
}

bool SameRoot(const PathParts& a, const PathParts& b) {
    if (a.windows != b.windows)
        return false;
    if (a.windows) {
        // "\\server\share" and "//server/share" are the same root.
        std::string ra = a.root, rb = b.root;
        for (auto* r : {&ra, &rb})
            for (char& c : *r)
                if (c == '/')
                    c = '\\';
        return EqualsAsciiNoCase(ra, rb);
    }
    return a.root == b.root;
}

// Where the file-name part of a path starts.
std::size_t FileNameStart(std::string_view path) {
    const auto separator = path.find_last_of("/\\");
    if (separator != std::string_view::npos)
        return separator + 1;
    return HasDriveLetter(path) ? 2 : 0;
}

} // namespace

std::string AddBackslash(std::string_view text) {
    std::string result(text);
    if (result.empty() || result.back() != '/')
        result += '/';
    return result;
}

std::string RemoveBackslash(std::string_view text) {
    if (!text.empty() && text.back() == '/')
        text.remove_suffix(1);
    return std::string(text);
}

std::string ExtractFilePath(std::string_view path) {
    return std::string(path.substr(0, FileNameStart(path)));
}

std::string ExtractFileName(std::string_view path) {
    return std::string(path.substr(FileNameStart(path)));
}

std::string ProjectFolderOf(const std::string& projectFile) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(projectFile, ec);
    return AddBackslash(ExtractFilePath(ec ? projectFile : absolute.string()));
}

std::string OutputFolderBesideProject(const std::string& projectFile,
                                      const std::string& outputDir) {
    if (outputDir.empty() || projectFile.empty() || IsStoredPathAbsolute(outputDir))
        return outputDir;
    return ProjectFolderOf(projectFile) + outputDir;
}

bool IsStoredPathAbsolute(std::string_view stored) {
    return (!stored.empty() && (stored[0] == '/' || stored[0] == '\\')) || HasDriveLetter(stored);
}

std::string ExtractRelativePath(std::string_view folder, std::string_view path) {
    PathParts base = SplitPath(folder);
    const PathParts target = SplitPath(path);
    if (target.root.empty() || !SameRoot(base, target))
        return std::string(path);
    // The folder's last component is a folder too, with or without its separator.
    if (!base.name.empty())
        base.folders.push_back(base.name);
    std::size_t shared = 0;
    while (shared < base.folders.size() && shared < target.folders.size() &&
           base.folders[shared] == target.folders[shared])
        ++shared;
    std::string result;
    for (std::size_t i = shared; i < base.folders.size(); ++i)
        result += "..\\";
    for (std::size_t i = shared; i < target.folders.size(); ++i)
        result += target.folders[i] + '\\';
    return result + target.name;
}

std::string ExpandRelativePath(std::string_view folder, std::string_view stored) {
    if (IsStoredPathAbsolute(stored))
        return std::string(stored);
    std::string base(folder);
    while (stored.substr(0, 3) == "..\\" || stored.substr(0, 3) == "../") {
        base = AddBackslash(ExtractFilePath(RemoveBackslash(base)));
        stored.remove_prefix(3);
    }
    std::string rest(stored);
    for (char& c : rest)
        if (c == '\\')
            c = '/';
    return base + rest;
}

bool SamePath(std::string_view a, std::string_view b) {
    const PathParts pa = SplitPath(a);
    const PathParts pb = SplitPath(b);
    return SameRoot(pa, pb) && pa.folders == pb.folders && pa.name == pb.name;
}

} // namespace vx
