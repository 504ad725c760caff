#include "builder/BuildSetup.h"

#include "builder/BuildChecks.h"
#include "builder/BuildReport.h"
#include "builder/ExeIcon.h"
#include "format/SetupPackageFormat.h"
#include "project/CodePage.h"
#include "project/DefaultTexts.h"
#include "project/SystemFuncs.h"
#include "texts/RTF2HTML.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <locale.h>
#include <map>
#include <sys/stat.h>
#include <utility>
#include <wctype.h>

namespace vx {
namespace {

constexpr char16_t kErrorE1[] =
    u"Veltrix could not save your setup package, please try to build your project again.";
constexpr char16_t kErrorE2[] =
    u"Veltrix could not open the setup package, please try to build your project again.";
constexpr char16_t kErrorE3[] =
    u"Veltrix could not compress the setup strings, please try to build your project again.";
constexpr char16_t kErrorE4[] = u"Norvane Zip internal compression error, please report this error "
                                u"to Veltrix technical support.";
constexpr char16_t kErrorE5[] = u"Veltrix could not open your packages to compress them, please "
                                u"reboot your computer and try to build your project again.";
// Building again would fail again: the user has to change the name.
constexpr char16_t kErrorBadSoftwareName[] =
    u"Veltrix could not save your setup package: its file name is made from the software name, "
    u"which holds a character that file names cannot hold. Please change the software name.";

// Why name cannot be a file name; empty when it can.
Wording ForbiddenInFileName(const std::u16string& name) {
    if (name.find(u'/') != std::u16string::npos)
        return report::kSlashInName;
    if (name.find(u'\0') != std::u16string::npos)
        return report::kZeroInName;
    return {};
}

std::u16string Number(std::uint64_t n) {
    return Utf8ToWide(std::to_string(n));
}

// Upper case of the letters a user is likely to type when the system has no
// UTF-8 locale: ASCII, Latin-1, Greek and Cyrillic.
char16_t UpperCaseFallback(char16_t c) {
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) ||
        (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) || (c >= 0x430 && c <= 0x44F))
        return static_cast<char16_t>(c - 0x20);
    if (c >= 0x450 && c <= 0x45F)
        return static_cast<char16_t>(c - 0x50);
    return c == 0xFF ? char16_t(0x178) : c;
}

// Upper case of each UTF-16 unit by the simple Unicode mapping, so names in
// any script (Polish, Czech, Turkish, Greek with its final sigma...) come out
// whole.
std::u16string UpperCase(std::u16string text) {
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    for (char16_t& c : text) {
        if (!utf8) {
            c = UpperCaseFallback(c);
        } else if (c < 0xD800 || c > 0xDFFF) {
            const wint_t upper = towupper_l(c, utf8);
            if (upper <= 0xFFFF)
                c = static_cast<char16_t>(upper);
        }
    }
    return text;
}

// What a package file looked like when it was read: a later setup package
// may take its compressed bytes only while it still looks the same.
struct FileLook {
    bool exists = false;
    std::uint64_t size = 0;
    timespec modified{};
    bool operator==(const FileLook& o) const {
        return exists == o.exists && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec;
    }
};

FileLook LookOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return {true, static_cast<std::uint64_t>(st.st_size), st.st_mtim};
}

// Why a package file no longer holds the bytes its record announces, for the
// detail line; empty when it looks as it did.
Wording PackageChange(const std::string& fileName, std::uint64_t expected) {
    const FileLook now = LookOf(fileName);
    const std::u16string name = Utf8ToWide(fileName);
    if (!now.exists) // a file missing from the start has no change to tell
        return expected ? Wording(report::kPackageRemoved, {name}) : Wording();
    if (now.size != expected)
        return {now.size > expected ? report::kPackageGrew : report::kPackageShrank,
                {name, Number(expected), Number(now.size)}};
    return {};
}

// Where a package's block stream was first written in this build.
struct WrittenStream {
    std::string setupPath;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    std::uint32_t fileSize = 0;
    FileLook look;
};

// One setup package on its way: the state of steps 1 to 5.
class SetupPackageWriter {
public:
    SetupPackageWriter(ProjectState& project, BuildProgress& progress, const BuildOptions& options,
                       std::map<const TPACKAGEFILE*, WrittenStream>& written)
        : project_(project), progress_(progress), options_(options), written_(written) {}

    // Ok or the error; the report lines of the setup package are added.
    // The setup package is written beside the old one, which it replaces only
    // when complete and on the disk.
    BuildResult Write(TPackageProcessor processor, const std::vector<TPACKAGEFILE*>& packages);
    // After a failure: removes the partly written file; the setup package of
    // the last good build stays as it was.
    void Abandon() {
        file_.Close();
        output_.Abandon();
    }
    // What went wrong, for the line beneath the error message.
    const Wording& Detail() const { return detail_; }

private:
    void Paint() { ProcessPaintMessages(); }
    // Asked after each piece of work, once the window has had its repaint
    // (and with it the author's Escape or Stop click).
    bool StopAsked() const { return options_.stop && options_.stop->load(); }
    void Report(const Wording& line) {
        progress_.AddReportLine(line);
        Paint();
    }
    void Begin(TBuildStep step, std::uint32_t max) {
        progress_.BeginStep(step);
        progress_.SetMax(max);
        progress_.SetPosition(0);
        position_ = 0;
        Paint();
    }
    void Advance() {
        progress_.SetPosition(++position_);
        Paint();
    }
    void End(TBuildStep step) {
        progress_.SetPosition(0);
        progress_.EndStep(step);
        Paint();
    }
    std::uint32_t Offset() const { return static_cast<std::uint32_t>(file_.Position()); }
    bool OffsetFits() const { return file_.Position() <= UINT32_MAX; }

    // Each cause of a failure: the result and its detail line. A write that
    // failed because the output folder went away says so.
    BuildResult Failure(BuildResult code, Wording detail) {
        std::error_code ec;
        const bool folderGone =
            !project_.OutputDir.empty() && !std::filesystem::is_directory(project_.OutputDir, ec);
        if (folderGone && (code == BuildResult::CannotSave || code == BuildResult::CannotOpen))
            detail = {report::kFolderRemoved, {Utf8ToWide(project_.OutputDir)}};
        detail_ = std::move(detail);
        return code;
    }
    BuildResult WriteFailure() {
        const int error = file_.Error() ? file_.Error() : errno;
        return Failure(BuildResult::CannotSave,
                       {kCannotWriteFile, {Utf8ToWide(path_), Utf8ToWide(std::strerror(error))}});
    }
    BuildResult ReplacementFailure() { return Failure(BuildResult::CannotSave, output_.Cause()); }
    BuildResult TooLarge() {
        return Failure(BuildResult::CannotSave, {report::kTooLarge, {Utf8ToWide(path_)}});
    }
    // A compressed text that was not written: the compressor or the file failed.
    BuildResult TextFailure(Wording cause) {
        if (file_.Failed())
            return WriteFailure();
        return Failure(BuildResult::TextNotCompressed, std::move(cause));
    }
    BuildResult PackageFailure(CompressResult code, const TPACKAGEFILE& package);

    BuildResult UpdatePackages();
    BuildResult WriteSetupInformation();
    BuildResult WriteMessages();
    BuildResult WritePackages();
    BuildResult WritePackage(TPACKAGEFILE& package, std::uint64_t& done);
    BuildResult Close();
    void WriteIcon();
    std::u16string MessageText(std::size_t position) const;

    ProjectState& project_;
    BuildProgress& progress_;
    const BuildOptions& options_;
    std::map<const TPACKAGEFILE*, WrittenStream>& written_;
    std::vector<TPACKAGEFILE*> packages_;
    std::string path_;
    Wording detail_;
    FileReplacement output_;
    format::FileSink file_;
    std::uint32_t runtimeSize_ = 0;
    std::uint64_t total_ = 0;
    std::uint32_t position_ = 0;
};

BuildResult SetupPackageWriter::UpdatePackages() {
    Begin(TBuildStep::UpdatingPackages, static_cast<std::uint32_t>(packages_.size()));
    for (TPACKAGEFILE* p : packages_) {
        if (StopAsked())
            return BuildResult::Stopped;
        if (p->ManualProcessor == 0)
            RefreshPackage(*p, true);
        // A file of 4 GiB or more cannot be described by the record: it is
        // taken as unreadable, which step 4 reports.
        const std::uint64_t size = GetFileSizeOf(p->FileName);
        p->FileSize = size > UINT32_MAX ? 0 : static_cast<std::uint32_t>(size);
        total_ += p->FileSize;
        Advance();
    }
    End(TBuildStep::UpdatingPackages);
    Report({report::kUncompressedSize, {Number(total_)}});
    return BuildResult::Ok;
}

BuildResult SetupPackageWriter::WriteSetupInformation() {
    const auto& compress = options_.compression.compress;
    if (!file_.SeekToEnd())
        return WriteFailure();
    if (!OffsetFits())
        return TooLarge();
    runtimeSize_ = Offset();
    if (!format::WriteWideText(file_, project_.SoftwareName))
        return WriteFailure();
    Advance();
    if (!format::WriteWideText(file_, project_.CompanyName))
        return WriteFailure();
    Advance();
    if (!format::WriteCompressedText(file_, project_.InstallDir, compress))
        return TextFailure(report::kInstallDirNotCompressed);
    Advance();
    for (std::uint8_t option :
         {project_.UseDefaultLocation, project_.AutoRun, project_.IncludedDialogs}) {
        if (!format::WriteU8(file_, option))
            return WriteFailure();
        Advance();
    }
    if (!format::WriteU32(file_, 0)) // the variable table is always empty
        return WriteFailure();
    Advance();
    if (!format::WriteU32(file_, static_cast<std::uint32_t>(packages_.size())))
        return WriteFailure();
    for (TPACKAGEFILE* p : packages_) {
        const format::PackageRecord record{p->UseSetupDir, p->InstallByDefault, p->DataOffset,
                                           p->FileSize, p->ComponentName};
        if (!format::WritePackageRecord(file_, record, p->RecordPos, compress))
            return TextFailure({report::kComponentNotCompressed, {p->ComponentName}});
        Advance();
    }
    End(TBuildStep::SavingSetupInfo);
    return BuildResult::Ok;
}

std::u16string SetupPackageWriter::MessageText(std::size_t m) const {
    if (m >= kDialogBitTable.size())
        return project_.Messages[m];
    const std::uint8_t bits = kDialogBitTable[m];
    if ((project_.IncludedDialogs & bits) != bits)
        return {};
    if (!kRichTextTable[m])
        return project_.Messages[m];
    return RichTextToHTML(WideToAnsi(project_.Messages[m]), project_.AllowLinks != 0,
                          [](std::u16string_view name) { return IsSetupVariable(name); });
}

BuildResult SetupPackageWriter::WriteMessages() {
    const auto count = static_cast<std::uint32_t>(project_.Messages.size());
    Begin(TBuildStep::SavingMessages, count);
    if (!format::WriteU32(file_, count))
        return WriteFailure();
    for (std::size_t m = 0; m < count; ++m) {
        if (StopAsked())
            return BuildResult::Stopped;
        if (!format::WriteCompressedText(file_, MessageText(m), options_.compression.compress))
            return TextFailure({report::kTextNotCompressed, {Number(m)}});
        Advance();
    }
    End(TBuildStep::SavingMessages);
    return BuildResult::Ok;
}

BuildResult SetupPackageWriter::PackageFailure(CompressResult code, const TPACKAGEFILE& package) {
    if (code == CompressResult::Stopped)
        return BuildResult::Stopped;
    if (code == CompressResult::CompressorFailed && file_.Failed())
        return WriteFailure();
    const std::u16string name = Utf8ToWide(package.FileName);
    if (code != CompressResult::NoPackage)
        return Failure(BuildResult::BlockNotCompressed, {report::kBlockNotCompressed, {name}});
    Wording change = PackageChange(package.FileName, package.FileSize);
    return Failure(BuildResult::PackageUnreadable, change.empty()
                                                       ? Wording(report::kPackageUnreadable, {name})
                                                       : std::move(change));
}

BuildResult SetupPackageWriter::WritePackage(TPACKAGEFILE& package, std::uint64_t& done) {
    auto onProgress = [this](std::uint32_t percent) {
        output_.StartWriteback();
        progress_.SetPosition(percent);
        Paint();
    };
    const auto earlier = written_.find(&package);
    const FileLook look = LookOf(package.FileName);
    if (options_.reuseBlockStreams && earlier != written_.end() &&
        !(earlier->second.look == look)) {
        // The earlier setup packages hold the file as it was.
        Wording change = PackageChange(package.FileName, earlier->second.fileSize);
        return Failure(BuildResult::PackageUnreadable,
                       change.empty()
                           ? Wording(report::kPackageChanged, {Utf8ToWide(package.FileName)})
                           : std::move(change));
    }
    if (options_.reuseBlockStreams && earlier != written_.end() &&
        earlier->second.fileSize == package.FileSize) {
        format::FileSource source;
        if (source.Open(earlier->second.setupPath)) {
            if (CopyBlockStream(source, earlier->second.offset, earlier->second.length, file_,
                                package.FileSize, done, onProgress, total_, options_.stop))
                return BuildResult::Ok;
            if (StopAsked())
                return BuildResult::Stopped;
            return Failure(BuildResult::CannotSave,
                           {report::kPackageNotCopied,
                            {Utf8ToWide(package.FileName), Utf8ToWide(earlier->second.setupPath),
                             Utf8ToWide(path_)}});
        }
    }
    CompressSettings settings = options_.compression;
    settings.stop = options_.stop;
    const CompressResult code = CompressPackage(file_, package, done, onProgress, total_, settings);
    if (code != CompressResult::Ok)
        return PackageFailure(code, package);
    written_[&package] = {path_, package.DataOffset, file_.Position() - package.DataOffset,
                          package.FileSize, look};
    return BuildResult::Ok;
}

BuildResult SetupPackageWriter::WritePackages() {
    Begin(TBuildStep::Compressing, 100);
    std::uint64_t done = 0;
    for (TPACKAGEFILE* p : packages_) {
        if (!OffsetFits())
            return TooLarge();
        p->DataOffset = Offset();
        if (const BuildResult code = WritePackage(*p, done); code != BuildResult::Ok)
            return code;
    }
    End(TBuildStep::Compressing);
    return BuildResult::Ok;
}

BuildResult SetupPackageWriter::Close() {
    Begin(TBuildStep::Closing, static_cast<std::uint32_t>(packages_.size() + 1));
    // The trailer goes right after the last block stream; offsets must stay
    // within what a u32 can say.
    if (!OffsetFits())
        return TooLarge();
    if (!format::WriteTrailer(file_, runtimeSize_))
        return WriteFailure();
    if (!OffsetFits())
        return TooLarge();
    const std::uint64_t size = file_.Position();
    for (TPACKAGEFILE* p : packages_) {
        if (!file_.Seek(p->RecordPos) || !format::WriteU32(file_, p->DataOffset))
            return WriteFailure();
        Advance();
    }
    Advance();
    if (!file_.Close())
        return WriteFailure();
    if (!output_.Commit())
        return ReplacementFailure();
    Report({report::kFinalSize, {Number(size)}});
    const std::uint32_t rate = size < total_ ? 100 - Percent(size, total_) : 0;
    Report({report::kCompressionRate, {Number(rate)}});
    End(TBuildStep::Closing);
    return BuildResult::Ok;
}

void SetupPackageWriter::WriteIcon() {
    // A failure keeps the runtime's own icon.
    TExeIcon icon;
    icon.Icon = project_.IconFile;
    if (icon.IconFits(itSmallOrLarge4Bit))
        icon.ApplyIcon(output_.WorkPath(), output_.WorkPath());
}

BuildResult SetupPackageWriter::Write(TPackageProcessor processor,
                                      const std::vector<TPACKAGEFILE*>& packages) {
    packages_ = packages;
    const std::u16string name = ProcessorName(processor);
    path_ = SetupPackagePath(project_, processor);

    Report(u"");
    Report({report::kPackageHeading, {name}});
    Report({report::kPackagePath, {Utf8ToWide(path_)}});
    Report({report::kPackageCount, {Number(packages_.size())}});

    if (const BuildResult code = UpdatePackages(); code != BuildResult::Ok)
        return code;

    Begin(TBuildStep::SavingSetupInfo, static_cast<std::uint32_t>(packages_.size() + 7));
    // The software name becomes a file name: a separator in it would put the
    // setup package outside the output directory.
    if (Wording bad = ForbiddenInFileName(project_.SoftwareName); !bad.empty())
        return Failure(BuildResult::BadSoftwareName, std::move(bad));
    if (!output_.Begin(path_))
        return ReplacementFailure();
    const std::u16string runtime = name + PlatformSuffix(project_.Platform);
    errno = 0;
    if (!SaveResourceToFile(output_.WorkPath(), WideToUtf8(runtime), "VXRT"))
        return Failure(BuildResult::CannotSave,
                       errno
                           ? Wording(report::kRuntimeNotWrittenBecause,
                                     {runtime, Utf8ToWide(path_), Utf8ToWide(std::strerror(errno))})
                           : Wording(report::kRuntimeNotWritten, {runtime, Utf8ToWide(path_)}));
    WriteIcon();
    if (!file_.Open(output_.WorkPath(), format::FileSink::Mode::Update))
        return Failure(
            BuildResult::CannotOpen,
            {report::kCannotOpenForWriting, {Utf8ToWide(path_), Utf8ToWide(std::strerror(errno))}});

    for (auto step :
         {&SetupPackageWriter::WriteSetupInformation, &SetupPackageWriter::WriteMessages,
          &SetupPackageWriter::WritePackages, &SetupPackageWriter::Close}) {
        if (StopAsked())
            return BuildResult::Stopped;
        if (const BuildResult code = (this->*step)(); code != BuildResult::Ok)
            return code;
    }
    return BuildResult::Ok;
}

// The packages of one setup package, fixed before step 1 so that the record
// count, the records and the block streams agree whatever the refresh finds.
std::vector<TPACKAGEFILE*> PackagesOf(const ProjectState& project, TPackageProcessor processor) {
    std::vector<TPACKAGEFILE*> packages;
    for (const auto& p : project.Packages)
        if (p->Processor == processor || p->Processor == ppAll)
            packages.push_back(p.get());
    return packages;
}

// The message, then the detail line that says what exactly went wrong.
void Fail(BuildProgress& progress, BuildResult code, const Wording& detail) {
    const std::u16string message = BuildResultText(code);
    progress.ShowProgress(false);
    progress.SetStatusIdle();
    progress.AddReportLine({report::kErrorLine, {message}});
    if (!detail.empty())
        progress.AddReportLine(detail);
    progress.AddReportLine(u"");
    progress.AddReportLine(report::kFailed);
    ProcessPaintMessages();
    progress.ReportError(message, detail);
    progress.BuildFailed();
    ProcessPaintMessages();
}

// The author stopped the build while the setup package of the processor was
// being written: no error box, the page says what was kept.
void Stopped(BuildProgress& progress, const std::u16string& processor, bool earlierKept) {
    progress.ShowProgress(false);
    progress.SetStatusIdle();
    progress.AddReportLine(
        {earlierKept ? report::kStoppedKeptLine : report::kStoppedNothingKeptLine, {processor}});
    progress.AddReportLine(u"");
    progress.AddReportLine(report::kNotAllBuilt);
    progress.BuildStopped(
        {earlierKept ? report::kStoppedKept : report::kStoppedNothingKept, {processor}});
    ProcessPaintMessages();
}

// The output folder is made with its parents, as build tools do: a folder the
// user removed is no reason for a failed build. The cause when it cannot be.
Wording MakeOutputFolder(const std::string& dir) {
    std::error_code ec;
    if (dir.empty() || std::filesystem::create_directories(dir, ec) || !ec)
        return {};
    return {report::kCannotCreateFolder, {Utf8ToWide(dir), Utf8ToWide(ec.message())}};
}

} // namespace

const char16_t* BuildResultText(BuildResult result) {
    switch (result) {
    case BuildResult::Ok:
        return u"";
    case BuildResult::CannotSave:
        return kErrorE1;
    case BuildResult::CannotOpen:
        return kErrorE2;
    case BuildResult::TextNotCompressed:
        return kErrorE3;
    case BuildResult::BlockNotCompressed:
        return kErrorE4;
    case BuildResult::PackageUnreadable:
        return kErrorE5;
    case BuildResult::BadSoftwareName:
        return kErrorBadSoftwareName;
    case BuildResult::Stopped:
        return u"The build was stopped.";
    }
    return kErrorE1;
}

std::u16string PlatformSuffix(TDevicePlatform platform) {
    switch (platform) {
    case dpPocketPC:
        return u"_PPC";
    case dpHorizontal:
        return u"_HPC";
    case dpPocketPC4:
        return u"_PPC4";
    default:
        return u"_PSPC";
    }
}

bool RuntimeExists(TPackageProcessor processor, TDevicePlatform platform) {
    if (processor < ppARM || processor > ppX86)
        return false;
    const std::u16string suffix = PlatformSuffix(platform);
    if (processor == ppSH4)
        return suffix != u"_PPC" && suffix != u"_PPC4";
    if (processor == ppMIPS || processor == ppSH3)
        return suffix != u"_PPC4";
    return true;
}

std::vector<TPackageProcessor> PlannedProcessors(const ProjectState& project) {
    std::vector<TPackageProcessor> processors;
    const bool all = HasPackagesFor(project, ppAll);
    for (TPackageProcessor p = ppARM; p <= ppX86; ++p)
        if ((all || HasPackagesFor(project, p)) && RuntimeExists(p, project.Platform))
            processors.push_back(p);
    return processors;
}

std::string SetupPackagePath(const ProjectState& project, TPackageProcessor processor) {
    std::string dir = project.OutputDir;
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir + WideToUtf8(project.SoftwareName + u"." + ProcessorName(processor) + u".exe");
}

BuildResult BuildSetup(ProjectState& project, BuildProgress& progress, bool showSummary,
                       const BuildOptions& options) {
    std::vector<TPackageProcessor> processors = PlannedProcessors(project);
    if (options.onlyProcessor != ppAll)
        std::erase_if(processors, [&](TPackageProcessor p) { return p != options.onlyProcessor; });
    const auto planned = processors.size();

    // A file-size limit is to fail the write, which is reported, rather than
    // end the program halfway through a setup package.
    std::signal(SIGXFSZ, SIG_IGN);
    progress.SetPosition(0);
    progress.ShowProgress(true);
    progress.ClearReport();
    progress.AddReportLine({report::kHeading, {UpperCase(project.SoftwareName)}});
    progress.AddReportLine(u"");
    ProcessPaintMessages();

    if (!processors.empty()) {
        if (const Wording cause = MakeOutputFolder(project.OutputDir); !cause.empty()) {
            Fail(progress, BuildResult::CannotSave, cause);
            return BuildResult::CannotSave;
        }
    }
    std::map<const TPACKAGEFILE*, WrittenStream> written;
    std::size_t ordinal = 1;
    for (TPackageProcessor p : processors) {
        progress.SetStatus(
            {report::kBuilding, {ProcessorName(p), Number(ordinal), Number(planned)}});
        progress.ResetStepIndicators();
        progress.ShowBuildPage();
        ProcessPaintMessages();
        SetupPackageWriter writer(project, progress, options, written);
        const BuildResult code = writer.Write(p, PackagesOf(project, p));
        if (code == BuildResult::Stopped) {
            writer.Abandon();
            Stopped(progress, ProcessorName(p), ordinal > 1);
            return code;
        }
        if (code != BuildResult::Ok) {
            Fail(progress, code, writer.Detail());
            writer.Abandon();
            return code;
        }
        ++ordinal;
    }

    project.SetupBuilt = 1;
    progress.AddReportLine(u"");
    progress.AddReportLine(report::kSucceeded);
    if (showSummary)
        progress.ShowSummary();
    progress.ShowProgress(false);
    progress.SetStatusIdle();
    ProcessPaintMessages();
    return BuildResult::Ok;
}

} // namespace vx
