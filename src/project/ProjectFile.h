#pragma once
// The project file (".vxp"): a straight dump of ProjectState.
//
//   "kVX1", u32 PackageCount, u32 MessageCount,
//   wide SoftwareName, wide CompanyName, wide InstallDir,
//   wide IconFile (relative), wide OutputDir (as it is),
//   u8 UseDefaultLocation, u8 AllowLinks, u8 AutoRun, u8 IncludedDialogs, u8 Platform,
//   PackageCount x { wide FileName (relative), wide ComponentName,
//                    u8 Processor, u8 ManualProcessor, u8 UseSetupDir, u8 InstallByDefault },
//   MessageCount x wide text.
//
// Wide text: u32 N, then N UTF-16LE units. All integers little-endian. Paths
// are stored relative to the project folder when they can be (PathFuncs.h).

#include "format/ByteStream.h"
#include "project/Sinks.h"
#include "project/VeltrixData.h"

#include <functional>
#include <memory>
#include <string>

namespace vx {

// How LoadProjectFile ended; the values are the load's result codes.
enum class LoadResult : int {
    Ok = 0,
    CannotOpen = 1,  // the file cannot be opened (also a folder or a pipe)
    NotAProject = 2, // no project magic, also a file shorter than 4 bytes
    OutOfMemory = 3, // a package entry or the file itself does not fit in memory
};

// The message the user is shown for a failed load; empty for Ok.
const char16_t* LoadResultText(LoadResult result);

// Saves the project to path. The file is written beside the target under a
// temporary name and renamed over it only once everything reached the disk,
// so a failed save leaves any previous file as it was. False when the file
// cannot be written (also when an existing target is not writable). The
// project is not changed; the caller sets ProjectFile.
bool SaveProjectFile(const ProjectState& project, const std::string& path,
                     ProgressSink* progress = nullptr);

// Reads path into a project the caller has reset: packages are appended,
// Messages replaced, the other fields set as read. On OutOfMemory the packages
// read so far stay. A file shorter than its
// counts announce loads what is there: no package or message is made once the
// data ran out, option bytes not present keep their values. Sets
// ProjectReadOnly when the user may not write the file; leaves ProjectFile.
LoadResult LoadProjectFile(ProjectState& project, const std::string& path,
                           ProgressSink* progress = nullptr);

// Tells the user, in the program's words, why LoadProjectFile gave result
// (anything but Ok).
void ShowLoadFailure(UserMessages& messages, LoadResult result);

// The layout on any byte stream; folder is the project folder (ending with
// "/") that paths are made relative to or expanded against.
bool WriteProject(format::ByteSink& sink, const ProjectState& project, const std::string& folder,
                  ProgressSink* progress = nullptr);
LoadResult ReadProject(format::ByteSource& source, ProjectState& project, const std::string& folder,
                       ProgressSink* progress = nullptr);

// For tests: SaveProjectFile writing through a sink wrapped around the
// temporary file's own (a device that fails on purpose).
using ProjectSinkWrapper =
    std::function<std::unique_ptr<format::ByteSink>(format::ByteSink& fileSink)>;
bool SaveProjectFile(const ProjectState& project, const std::string& path, ProgressSink* progress,
                     const ProjectSinkWrapper& wrapSink);

} // namespace vx
