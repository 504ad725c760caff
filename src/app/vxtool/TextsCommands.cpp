// vxtool commands of the setup texts, for translators and scripts: a rich
// text as device HTML, and the messages text file of a project.

#include "app/vxtool/VxTool.h"
#include "project/CodePage.h"
#include "project/ConsoleMessages.h"
#include "project/ProjectFile.h"
#include "project/SystemFuncs.h"
#include "project/VeltrixData.h"
#include "texts/MessagesFile.h"
#include "texts/RTF2HTML.h"

#include <cstdio>
#include <iostream>

namespace vx::tool {
namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int Usage(const char* usage) {
    std::fprintf(stderr, "usage: vxtool %s\n", usage);
    return kExitUsage;
}

// Splits the arguments into the flag (when given) and the rest.
bool TakeFlag(std::vector<std::string>& args, const std::string& flag) {
    for (auto it = args.begin(); it != args.end(); ++it) {
        if (*it == flag) {
            args.erase(it);
            return true;
        }
    }
    return false;
}

bool HasUnknownOption(const std::vector<std::string>& args) {
    for (const auto& a : args)
        if (a.size() > 1 && a[0] == '-')
            return true;
    return false;
}

// A rich text of a setup package is a few kilobytes; far more is no message.
constexpr std::uint64_t kMaxRichTextInput = 16u << 20;

// The whole input, or the cause it cannot be read.
std::string ReadInput(const std::string& path, std::string& bytes) {
    if (path != "-")
        return InputErrorText(ReadWholeFile(path, kMaxRichTextInput, bytes), kMaxRichTextInput);
    bytes.clear();
    char buffer[1 << 16];
    while (std::cin.read(buffer, sizeof buffer) || std::cin.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(std::cin.gcount()));
        if (bytes.size() > kMaxRichTextInput)
            return InputErrorText(format::InputError::TooLarge, kMaxRichTextInput);
    }
    return std::cin.bad() ? "cannot be read" : "";
}

void Say(const std::u16string& text, MsgIcon icon) {
    ConsoleMessages messages;
    messages.Show(text, icon);
}

// Opens the project; a failure is told on stderr in the program's words.
bool LoadProject(const std::string& path, ProjectState& project) {
    const LoadResult result = LoadProjectFile(project, path);
    if (result == LoadResult::Ok)
        return true;
    ConsoleMessages messages;
    ShowLoadFailure(messages, result);
    return false;
}

constexpr char kRtf2HtmlUsage[] = "rtf2html [--no-links] FILE   (FILE \"-\": standard input)";

int RunRtf2Html(const std::vector<std::string>& arguments) {
    std::vector<std::string> args = arguments;
    const bool noLinks = TakeFlag(args, "--no-links");
    if (args.size() != 1 || HasUnknownOption(args))
        return Usage(kRtf2HtmlUsage);
    std::string rtf;
    if (const std::string cause = ReadInput(args[0], rtf); !cause.empty()) {
        std::fprintf(stderr, "vxtool rtf2html: cannot read \"%s\": %s\n", args[0].c_str(),
                     cause.c_str());
        return kExitFailure;
    }
    const std::string html = WideToUtf8(RichTextToHTML(rtf, !noLinks, IsSetupVariable));
    std::fwrite(html.data(), 1, html.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : kExitFailure;
}

constexpr char kExportUsage[] = "export-messages [--unicode] PROJECT.vxp OUT.txt";

int RunExportMessages(const std::vector<std::string>& arguments) {
    std::vector<std::string> args = arguments;
    const bool unicode = TakeFlag(args, "--unicode");
    if (args.size() != 2 || HasUnknownOption(args))
        return Usage(kExportUsage);
    ProjectState project = NewProjectState();
    if (!LoadProject(args[0], project))
        return kExitFailure;
    const bool exported =
        unicode ? ExportMessagesUnicode(args[1], project) : ExportMessagesAnsi(args[1], project);
    if (!exported) {
        Say(u"Veltrix could not export your project's messages, please try to save it with "
            u"another file name.",
            MsgIcon::Error);
        return kExitFailure;
    }
    return 0;
}

constexpr char kImportUsage[] = "import-messages PROJECT.vxp IN.txt";

int RunImportMessages(const std::vector<std::string>& args) {
    if (args.size() != 2 || HasUnknownOption(args))
        return Usage(kImportUsage);
    ProjectState project = NewProjectState();
    if (!LoadProject(args[0], project))
        return kExitFailure;
    if (const ImportResult result = ImportMessages(args[1], project);
        result != ImportResult::Read) {
        ConsoleMessages messages;
        ShowImportFailure(messages, result);
        return kExitFailure;
    }
    if (!SaveProjectFile(project, args[0])) {
        Say(u"Veltrix could not save your project, please try to save it with another file name.",
            MsgIcon::Error);
        return kExitFailure;
    }
    return 0;
}

} // namespace

VX_TOOL_COMMAND(kRtf2HtmlCommand, "rtf2html", kRtf2HtmlUsage,
                "Convert a rich text to the HTML the device shows; --no-links leaves web and\n"
                "mail addresses as plain text.",
                RunRtf2Html);
VX_TOOL_COMMAND(kExportMessagesCommand, "export-messages", kExportUsage,
                "Write a project's setup texts to a messages text file (ANSI, or UTF-16 with\n"
                "--unicode).",
                RunExportMessages);
VX_TOOL_COMMAND(kImportMessagesCommand, "import-messages", kImportUsage,
                "Read a messages text file into a project's setup texts and save the project.",
                RunImportMessages);

} // namespace vx::tool
