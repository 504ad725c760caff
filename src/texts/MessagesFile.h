#pragma once
// The messages text file: every setup text of a project in one file that a
// translator edits, rich texts reduced to their plain text. Entry N holds
// position N-1:
//
//   <msg.1>CR LF text CR LF </msg.1> CR LF CR LF <msg.2> ... </msg.30>
//
// The ANSI variant is Windows-1252 ("?" for what it cannot hold), the Unicode
// variant UTF-16LE after the byte-order mark FF FE.

#include "project/Sinks.h"
#include "project/VeltrixData.h"

#include <cstdint>
#include <string>

namespace vx {

// Write the file, replacing any existing one only once it is complete. False
// when it cannot be created or written; the old file is then untouched.
bool ExportMessagesAnsi(const std::string& fileName, const ProjectState& project,
                        ProgressSink* progress = nullptr);
bool ExportMessagesUnicode(const std::string& fileName, const ProjectState& project,
                           ProgressSink* progress = nullptr);

// How ImportMessages ended; the values are its result codes.
enum class ImportResult : int {
    Read = 0,
    CannotOpen = 1, // the file cannot be opened or read
    NoMemory = 2,   // no memory for the file's contents (also a file that is too large)
};

// The message the user is shown for a failed import; empty for Read.
const char16_t* ImportResultText(ImportResult result);

// Tells the user, in the program's words, why ImportMessages gave result
// (anything but Read).
void ShowImportFailure(UserMessages& messages, ImportResult result);

// A file larger than this is not taken into memory (result NoMemory).
inline constexpr std::uint64_t kMaxMessagesFileSize = 64ull * 1024 * 1024;

// Replaces the messages the file names. Malformed content is no error: it is
// skipped, and messages the file does not mention keep their texts.
ImportResult ImportMessages(const std::string& fileName, ProjectState& project);

} // namespace vx
