#include "ui/common/CoreTexts.h"

#include "builder/BuildChecks.h"
#include "builder/BuildProgress.h"
#include "builder/BuildReport.h"
#include "builder/BuildSetup.h"
#include "project/ProjectFile.h"
#include "project/SystemFuncs.h"
#include "texts/MessagesFile.h"

#include <utility>
#include <vector>

namespace vx {

namespace {

using Entry = std::pair<std::u16string, QString>;

std::vector<Entry> ResultTexts() {
    return {
        {LoadResultText(LoadResult::CannotOpen),
         CoreTexts::tr("Veltrix could not open your project. This file must be in use for another "
                       "application.")},
        {LoadResultText(LoadResult::NotAProject),
         CoreTexts::tr(
             "You have selected an invalid Veltrix project. Veltrix cannot open this file.")},
        {LoadResultText(LoadResult::OutOfMemory),
         CoreTexts::tr("Out of memory. Veltrix could not open your project.")},
        {ImportResultText(ImportResult::CannotOpen),
         CoreTexts::tr(
             "Veltrix could not open the messages' text file. This file must be in use for "
             "another application.")},
        {ImportResultText(ImportResult::NoMemory),
         CoreTexts::tr("Out of memory. Veltrix could not open the messages' text file.")},
        {SettingsResultText(SettingsResult::NoOutputDir),
         CoreTexts::tr("You need to select an output directory to build the setup packages.")},
        {SettingsResultText(SettingsResult::NoPackages),
         CoreTexts::tr("You need to include at least one Windows CE package in your project to "
                       "generate the setup packages.")},
        {BuildResultText(BuildResult::CannotSave),
         CoreTexts::tr(
             "Veltrix could not save your setup package, please try to build your project "
             "again.")},
        {BuildResultText(BuildResult::CannotOpen),
         CoreTexts::tr("Veltrix could not open the setup package, please try to build your project "
                       "again.")},
        {BuildResultText(BuildResult::TextNotCompressed),
         CoreTexts::tr(
             "Veltrix could not compress the setup strings, please try to build your project "
             "again.")},
        {BuildResultText(BuildResult::BlockNotCompressed),
         CoreTexts::tr(
             "Norvane Zip internal compression error, please report this error to Veltrix "
             "technical support.")},
        {BuildResultText(BuildResult::PackageUnreadable),
         CoreTexts::tr("Veltrix could not open your packages to compress them, please reboot your "
                       "computer and try to build your project again.")},
        {BuildResultText(BuildResult::BadSoftwareName),
         CoreTexts::tr("Veltrix could not save your setup package: its file name is made from the "
                       "software name, which holds a character that file names cannot hold. Please "
                       "change the software name.")},
        {u"Checking included packages...", CoreTexts::tr("Checking included packages...")},
        {BuildResultText(BuildResult::Stopped), CoreTexts::tr("The build was stopped.")},
        {BuildStepCaption(TBuildStep::UpdatingPackages),
         CoreTexts::tr("Updating packages' information")},
        {BuildStepCaption(TBuildStep::SavingSetupInfo), CoreTexts::tr("Saving Setup information")},
        {BuildStepCaption(TBuildStep::SavingMessages),
         CoreTexts::tr("Saving Setup messages and dialogs")},
        {BuildStepCaption(TBuildStep::Compressing), CoreTexts::tr("Compressing packages")},
        {BuildStepCaption(TBuildStep::Closing), CoreTexts::tr("Closing setup package")},
    };
}

// The build report's lines and the causes of a failed build.
std::vector<Entry> ReportTexts() {
    using namespace report;
    return {
        {kHeading, CoreTexts::tr("%1 SETUP PACKAGES INFORMATION")},
        {kPackageHeading, CoreTexts::tr("%1 PACKAGE'S INFORMATION:")},
        {kPackagePath, CoreTexts::tr("Final setup package path: %1")},
        {kPackageCount, CoreTexts::tr("Number of Windows CE packages: %1")},
        {kUncompressedSize, CoreTexts::tr("Uncompressed Windows CE packages' size: %1 bytes")},
        {kFinalSize, CoreTexts::tr("Final setup package size: %1 bytes")},
        {kCompressionRate, CoreTexts::tr("Compression rate: %1%")},
        {kSucceeded, CoreTexts::tr("The packages were built successfully.")},
        {kErrorLine, CoreTexts::tr("ERROR: %1")},
        {kFailed, CoreTexts::tr("An error occorred during the last build, the packages were not "
                                "built successfully.")},
        {kStoppedKept, CoreTexts::tr("The build was stopped. The %1 setup package was not written; "
                                     "the setup packages built before it are complete.")},
        {kStoppedNothingKept,
         CoreTexts::tr("The build was stopped. The %1 setup package was not written.")},
        {kStoppedKeptLine,
         CoreTexts::tr("STOPPED: The build was stopped. The %1 setup package was not written; the "
                       "setup packages built before it are complete.")},
        {kStoppedNothingKeptLine,
         CoreTexts::tr("STOPPED: The build was stopped. The %1 setup package was not written.")},
        {kNotAllBuilt, CoreTexts::tr("The build was stopped, the packages were not all built.")},
        {kBuilding, CoreTexts::tr("Building %1 setup package (%2 of %3)...")},
        {kFolderRemoved, CoreTexts::tr("The output folder \"%1\" was removed during the build")},
        {kCannotCreateFolder, CoreTexts::tr("Cannot create the folder \"%1\": %2")},
        {kCannotOpenForWriting, CoreTexts::tr("Cannot open \"%1\" for writing: %2")},
        {kTooLarge, CoreTexts::tr("\"%1\" would pass 4 GiB, which its offsets cannot describe")},
        {kInstallDirNotCompressed, CoreTexts::tr("Cannot compress the installation folder")},
        {kComponentNotCompressed, CoreTexts::tr("Cannot compress the component name \"%1\"")},
        {kTextNotCompressed, CoreTexts::tr("Cannot compress the setup text at position %1")},
        {kPackageRemoved, CoreTexts::tr("\"%1\" was removed during the build")},
        {kPackageGrew, CoreTexts::tr("\"%1\" grew from %2 to %3 bytes during the build")},
        {kPackageShrank, CoreTexts::tr("\"%1\" shrank from %2 to %3 bytes during the build")},
        {kPackageChanged, CoreTexts::tr("\"%1\" was changed during the build")},
        {kPackageNotCopied,
         CoreTexts::tr("Cannot copy the compressed \"%1\" from \"%2\" to \"%3\"")},
        {kPackageUnreadable,
         CoreTexts::tr("\"%1\": the package file cannot be read or changed while it was read")},
        {kBlockNotCompressed, CoreTexts::tr("\"%1\": a block could not be compressed or written")},
        {kSlashInName,
         CoreTexts::tr("The software name holds \"/\", which a file name cannot hold.")},
        {kZeroInName, CoreTexts::tr("The software name holds a zero character, which a file name "
                                    "cannot hold.")},
        {kRuntimeNotWritten, CoreTexts::tr("Cannot write the device runtime %1 for \"%2\"")},
        {kRuntimeNotWrittenBecause,
         CoreTexts::tr("Cannot write the device runtime %1 for \"%2\": %3")},
        {kCannotReachFile, CoreTexts::tr("Cannot reach \"%1\": %2")},
        {kNotARegularFile, CoreTexts::tr("\"%1\" is not a regular file")},
        {kCannotWriteFile, CoreTexts::tr("Cannot write \"%1\": %2")},
        {kCannotCreateBeside, CoreTexts::tr("Cannot create a file beside \"%1\": %2")},
        {kCannotKeepOldContent, CoreTexts::tr("Cannot keep the old content of \"%1\": %2")},
        {kCannotRewriteFile, CoreTexts::tr("Cannot rewrite \"%1\": %2")},
    };
}

const QString* Find(const std::vector<Entry>& table, const std::u16string& english) {
    for (const auto& [source, translated] : table)
        if (source == english)
            return &translated;
    return nullptr;
}

// The names of the setup texts in the Setup Messages page's tree and of the
// dialogs in the Setup Dialogs page's list.
std::vector<Entry> CatalogueTexts() {
    return {
        {u"Buttons", CoreTexts::tr("Buttons")},
        {u"Next", CoreTexts::tr("Next")},
        {u"Back", CoreTexts::tr("Back")},
        {u"Install", CoreTexts::tr("Install")},
        {u"Cancel", CoreTexts::tr("Cancel")},
        {u"Messages", CoreTexts::tr("Messages")},
        {u"No Selected Components", CoreTexts::tr("No Selected Components")},
        {u"Cancel Installation", CoreTexts::tr("Cancel Installation")},
        {u"Not Installed", CoreTexts::tr("Not Installed")},
        {u"Errors", CoreTexts::tr("Errors")},
        {u"No Free Space", CoreTexts::tr("No Free Space")},
        {u"Install Error", CoreTexts::tr("Install Error")},
        {u"Compress Error", CoreTexts::tr("Compress Error")},
        {u"MS Installer Error", CoreTexts::tr("MS Installer Error")},
        {u"Welcome dialog", CoreTexts::tr("Welcome dialog")},
        {u"End-user license agreement dialog", CoreTexts::tr("End-user license agreement dialog")},
        {u"Software components dialog", CoreTexts::tr("Software components dialog")},
        {u"Install location dialog", CoreTexts::tr("Install location dialog")},
        {u"Destination directory dialog", CoreTexts::tr("Destination directory dialog")},
        {u"Ready to install dialog", CoreTexts::tr("Ready to install dialog")},
        {u"Installing dialog", CoreTexts::tr("Installing dialog")},
    };
}

// A text without arguments: a result, a caption or a report line.
QString WholeText(const std::u16string& text) {
    for (const auto& table : {ResultTexts(), CatalogueTexts(), ReportTexts()})
        if (const QString* translated = Find(table, text))
            return *translated;
    return QString::fromStdU16String(text);
}

} // namespace

std::u16string CoreTexts::ErrorWithDetail(const std::u16string& text, const Wording& detail) {
    return vx::ErrorWithDetail(Translated(text).toStdU16String(),
                               Translated(detail).toStdU16String());
}

QString CoreTexts::Translated(const Wording& line) {
    if (line.args.empty())
        return WholeText(line.format);
    const std::vector<Entry> reportTexts = ReportTexts();
    const QString* format = Find(reportTexts, line.format);
    if (!format)
        return QString::fromStdU16String(line.English());
    // An argument may be a build result's message ("ERROR: %1"); the author's
    // names and the paths are shown as they are.
    std::vector<std::u16string> args;
    const std::vector<Entry> results = ResultTexts();
    for (const std::u16string& arg : line.args) {
        const QString* result = Find(results, arg);
        args.push_back(result ? result->toStdU16String() : arg);
    }
    return QString::fromStdU16String(Filled(format->toStdU16String(), args));
}

} // namespace vx
