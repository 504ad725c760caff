/*
 * Gives a ProjectState its starting values, turns processor codes into names and reports progress
 * during long operations.
 */
#include "project/VeltrixData.h"

#include "project/DefaultTexts.h"
#include "project/SystemFuncs.h"

namespace vx {

ProjectState NewProjectState() {
    ProjectState project;
    project.DefaultTexts = BuildDefaultTexts();
    // Must follow the line above: the reset copies DefaultTexts into Messages and does not build
    // them itself.
    ResetProject(project);
    return project;
}

void ClearPackages(ProjectState& project) {
    project.Packages.clear();
}

std::u16string ProcessorName(std::uint8_t code) {
    static const char16_t* const kNames[] = {u"All", u"ARM", u"MIPS",   u"SH3",
                                             u"SH4", u"X86", u"Invalid"};
    // Codes 0 to 6 index the table, so 5 gives "X86"; 7 and above give an empty string.
    return code < std::size(kNames) ? kNames[code] : u"";
}

void ProcessorName(std::uint8_t code, std::u16string& text) {
    // A larger code leaves the caller's text unchanged, rather than emptying it.
    if (code <= ppInvalid)
        text = ProcessorName(code);
}

void ResetProject(ProjectState& project) {
    ClearPackages(project);
    project.SoftwareName = u"New Software";
    project.CompanyName = u"Company";
    project.InstallDir = u"\\Program Files\\%SoftwareName%";
    project.OutputDir.clear();
    project.UseDefaultLocation = 1;
    project.AllowLinks = 1;
    project.AutoRun = 0;
    project.IncludedDialogs = kAllPages;
    project.Platform = dpPocketPC;
    project.IconFile = ProgramDir() + "DefIcon.ico";
    project.Messages = project.DefaultTexts;
    project.ProjectFile.clear();
    project.SetupBuilt = 0;
    project.ProjectReadOnly = 0;
}

void SetProgress(ProgressSink* progress, std::uint32_t position) {
    if (progress)
        progress->SetPosition(position);
    // Runs even with a null sink, so an installed hook can still repaint.
    ProcessPaintMessages();
}

} // namespace vx
