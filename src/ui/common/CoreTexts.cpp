#include "ui/common/CoreTexts.h"

#include "builder/BuildChecks.h"
#include "builder/BuildProgress.h"
#include "builder/BuildSetup.h"
#include "project/ProjectFile.h"
#include "texts/MessagesFile.h"

#include <QRegularExpression>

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
        {BuildStepCaption(TBuildStep::UpdatingPackages),
         CoreTexts::tr("Updating packages' information")},
        {BuildStepCaption(TBuildStep::SavingSetupInfo), CoreTexts::tr("Saving Setup information")},
        {BuildStepCaption(TBuildStep::SavingMessages),
         CoreTexts::tr("Saving Setup messages and dialogs")},
        {BuildStepCaption(TBuildStep::Compressing), CoreTexts::tr("Compressing packages")},
        {BuildStepCaption(TBuildStep::Closing), CoreTexts::tr("Closing setup package")},
    };
}

// "Building ARM setup package (1 of 4)...": the build's status line, which
// carries the processor and the count.
QString BuildingStatus(const QString& text) {
    static const QRegularExpression building(
        QStringLiteral("^Building (\\S+) setup package \\((\\d+) of (\\d+)\\)\\.\\.\\.$"));
    const QRegularExpressionMatch match = building.match(text);
    if (!match.hasMatch())
        return {};
    return CoreTexts::tr("Building %1 setup package (%2 of %3)...")
        .arg(match.captured(1), match.captured(2), match.captured(3));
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

} // namespace

QString CoreTexts::Translated(const std::u16string& text) {
    if (text.empty())
        return {};
    for (const auto& table : {ResultTexts(), CatalogueTexts()})
        for (const auto& [english, translated] : table)
            if (english == text)
                return translated;
    const QString original = QString::fromStdU16String(text);
    const QString building = BuildingStatus(original);
    return building.isEmpty() ? original : building;
}

} // namespace vx
