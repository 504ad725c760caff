#include "project/ProjectFile.h"

#include "format/SetupPackageFormat.h"
#include "project/CodePage.h"
#include "project/PathFuncs.h"
#include "project/SystemFuncs.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {
namespace {

using format::ByteSink;
using format::ByteSource;

// A project holds names, paths and texts: kilobytes. A file far larger is
// not read.
constexpr std::uint64_t kMaxProjectFileSize = 256u << 20;

std::uint32_t ProgressMax(std::uint64_t packages, std::uint64_t messages) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(
        packages + messages + 11, std::numeric_limits<std::uint32_t>::max()));
}

std::uint32_t ProgressAt(std::uint64_t position) {
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(position, std::numeric_limits<std::uint32_t>::max()));
}

bool WritePath(ByteSink& sink, const std::string& folder, const std::string& path) {
    return format::WriteWideText(sink, Utf8ToWide(ExtractRelativePath(folder, path)));
}

// A u32 cut short by the end of the file keeps the bytes that are there.
std::uint32_t ReadCount(ByteSource& source) {
    std::uint8_t b[4] = {};
    source.Read(b, 4);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

// A text not present reads as empty (ReadWideText leaves it untouched).
std::u16string ReadText(ByteSource& source) {
    std::u16string text;
    format::ReadWideText(source, text);
    return text;
}

// A path not given stays empty: expanded, it would name the project folder
// as if it were the icon or the package.
std::string ReadPath(ByteSource& source, const std::string& folder) {
    const std::string stored = WideToUtf8(ReadText(source));
    return stored.empty() ? stored : ExpandRelativePath(folder, stored);
}

// A byte not present keeps the value it had.
void ReadOption(ByteSource& source, std::uint8_t& value) {
    format::ReadU8(source, value);
}

void ReadPackage(ByteSource& source, const std::string& folder, TPACKAGEFILE& package) {
    package.FileName = ReadPath(source, folder);
    package.ComponentName = ReadText(source);
    ReadOption(source, package.Processor);
    ReadOption(source, package.ManualProcessor);
    ReadOption(source, package.UseSetupDir);
    ReadOption(source, package.InstallByDefault);
    package.Identified = 0;
}

// A buffered sink over the file being written; Finish writes what is left.
class BufferedFdSink : public ByteSink {
public:
    explicit BufferedFdSink(int fd) : fd_(fd) {}
    BufferedFdSink(const BufferedFdSink&) = delete;
    BufferedFdSink& operator=(const BufferedFdSink&) = delete;

    bool Write(const void* data, std::size_t size) override {
        if (failed_)
            return false;
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        buffer_.insert(buffer_.end(), bytes, bytes + size);
        position_ += size;
        return buffer_.size() < kBufferSize || Flush();
    }
    std::uint64_t Position() const override { return position_; }
    // The project file is written front to back.
    bool Seek(std::uint64_t) override { return false; }
    bool SeekToEnd() override { return true; }

    bool Finish() { return Flush(); }

private:
    static constexpr std::size_t kBufferSize = 1 << 16;

    bool Flush() {
        if (!failed_ && !WriteAllToFd(fd_, buffer_.data(), buffer_.size()))
            failed_ = true;
        buffer_.clear();
        return !failed_;
    }

    int fd_;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t position_ = 0;
    bool failed_ = false;
};

} // namespace

bool WriteProject(ByteSink& sink, const ProjectState& project, const std::string& folder,
                  ProgressSink* progress) {
    const auto packageCount = static_cast<std::uint32_t>(project.Packages.size());
    const auto messageCount = static_cast<std::uint32_t>(project.Messages.size());
    if (progress)
        progress->SetMax(ProgressMax(packageCount, messageCount));
    std::uint64_t step = 1;
    bool ok = sink.Write(format::kMagic.data(), format::kMagic.size()) &&
              format::WriteU32(sink, packageCount) && format::WriteU32(sink, messageCount);
    const auto next = [&](bool written) {
        ok = ok && written;
        SetProgress(progress, ProgressAt(step++));
    };
    next(true);
    next(format::WriteWideText(sink, project.SoftwareName));
    next(format::WriteWideText(sink, project.CompanyName));
    next(format::WriteWideText(sink, project.InstallDir));
    next(WritePath(sink, folder, project.IconFile));
    next(format::WriteWideText(sink, Utf8ToWide(project.OutputDir)));
    for (std::uint8_t option : {project.UseDefaultLocation, project.AllowLinks, project.AutoRun,
                                project.IncludedDialogs, project.Platform})
        next(format::WriteU8(sink, option));
    for (const auto& package : project.Packages) {
        next(WritePath(sink, folder, package->FileName) &&
             format::WriteWideText(sink, package->ComponentName) &&
             format::WriteU8(sink, package->Processor) &&
             format::WriteU8(sink, package->ManualProcessor) &&
             format::WriteU8(sink, package->UseSetupDir) &&
             format::WriteU8(sink, package->InstallByDefault));
        if (!ok)
            return false;
    }
    for (const auto& message : project.Messages) {
        next(format::WriteWideText(sink, message));
        if (!ok)
            return false;
    }
    return ok;
}

LoadResult ReadProject(ByteSource& source, ProjectState& project, const std::string& folder,
                       ProgressSink* progress) {
    char magic[4] = {};
    if (!source.ReadExact(magic, 4) || !std::equal(magic, magic + 4, format::kMagic.begin()))
        return LoadResult::NotAProject;
    const std::uint32_t packageCount = ReadCount(source);
    const std::uint32_t messageCount = ReadCount(source);
    if (progress)
        progress->SetMax(ProgressMax(packageCount, messageCount));
    std::uint64_t step = 1;
    const auto next = [&] { SetProgress(progress, ProgressAt(step++)); };
    next();
    try {
        project.SoftwareName = ReadText(source);
        next();
        project.CompanyName = ReadText(source);
        next();
        project.InstallDir = ReadText(source);
        next();
        project.IconFile = ReadPath(source, folder);
        next();
        project.OutputDir = WideToUtf8(ReadText(source));
        next();
        for (std::uint8_t* option :
             {&project.UseDefaultLocation, &project.AllowLinks, &project.AutoRun,
              &project.IncludedDialogs, &project.Platform}) {
            ReadOption(source, *option);
            next();
        }
        // Once the data ran out nothing more is made, whatever the counts say:
        // every entry takes at least one byte, so the loops end with the file.
        for (std::uint32_t i = 0; i < packageCount && source.Remaining() > 0; ++i) {
            auto package = std::make_unique<TPACKAGEFILE>();
            ReadPackage(source, folder, *package);
            project.Packages.push_back(std::move(package));
            next();
        }
        step = std::uint64_t{packageCount} + 12;
        project.Messages.clear();
        for (std::uint32_t i = 0; i < messageCount && source.Remaining() > 0; ++i) {
            project.Messages.push_back(ReadText(source));
            next();
        }
    } catch (const std::bad_alloc&) {
        return LoadResult::OutOfMemory;
    }
    return LoadResult::Ok;
}

bool SaveProjectFile(const ProjectState& project, const std::string& path, ProgressSink* progress) {
    return SaveProjectFile(project, path, progress, nullptr);
}

bool SaveProjectFile(const ProjectState& project, const std::string& path, ProgressSink* progress,
                     const ProjectSinkWrapper& wrapSink) {
    // A folder that takes no new file but holds a writable project: the
    // project is rewritten in place.
    FileReplacement file;
    if (!file.Begin(path, FileReplacement::InPlace::Allowed))
        return false;
    BufferedFdSink sink(file.Fd());
    std::unique_ptr<ByteSink> wrapped = wrapSink ? wrapSink(sink) : nullptr;
    return WriteProject(wrapped ? *wrapped : sink, project, ProjectFolderOf(path), progress) &&
           sink.Finish() && file.Commit();
}

LoadResult LoadProjectFile(ProjectState& project, const std::string& path, ProgressSink* progress) {
    // Only a regular file can be a project (a folder or a pipe is refused).
    format::FileSource source;
    if (!source.Open(path))
        return LoadResult::CannotOpen;
    if (source.Size() > kMaxProjectFileSize)
        return LoadResult::OutOfMemory;
    const LoadResult result = ReadProject(source, project, ProjectFolderOf(path), progress);
    if (result == LoadResult::Ok)
        project.ProjectReadOnly = ::access(path.c_str(), W_OK) == 0 ? 0 : 1;
    return result;
}

const char16_t* LoadResultText(LoadResult result) {
    switch (result) {
    case LoadResult::Ok:
        return u"";
    case LoadResult::CannotOpen:
        return u"Veltrix could not open your project. This file must be in use for another "
               u"application.";
    case LoadResult::NotAProject:
        return u"You have selected an invalid Veltrix project. Veltrix cannot open this file.";
    case LoadResult::OutOfMemory:
        break;
    }
    return u"Out of memory. Veltrix could not open your project.";
}

void ShowLoadFailure(UserMessages& messages, LoadResult result) {
    messages.Show(LoadResultText(result),
                  result == LoadResult::CannotOpen ? MsgIcon::Warning : MsgIcon::Error);
}

} // namespace vx
