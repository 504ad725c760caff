#include "texts/MessagesFile.h"

#include "project/CodePage.h"
#include "project/DefaultTexts.h"
#include "project/SystemFuncs.h"
#include "texts/RTF2HTML.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vx {
namespace {

constexpr char16_t kCr = u'\r', kLf = u'\n';

bool IsRich(std::size_t index) {
    return index < kRichTextTable.size() && kRichTextTable[index] != 0;
}

std::u16string ExportedText(const ProjectState& project, std::size_t index) {
    const std::u16string& text = project.Messages[index];
    return IsRich(index) ? RichTextToPlainText(std::u16string_view(text)) : text;
}

// The whole file as wide text; the progress moves once per entry.
std::u16string MessagesDocument(const ProjectState& project, ProgressSink* progress) {
    const auto count = static_cast<std::uint32_t>(project.Messages.size());
    if (progress)
        progress->SetMax(count);
    ProcessPaintMessages();
    std::u16string doc;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::u16string n = Utf8ToWide(std::to_string(i + 1));
        doc += u"<msg." + n + u">\r\n";
        doc += ExportedText(project, i);
        doc += u"\r\n</msg." + n + u">";
        if (i + 1 < count)
            doc += u"\r\n\r\n";
        SetProgress(progress, i + 1);
    }
    return doc;
}

std::string Utf16LeBytes(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(2 + text.size() * 2);
    bytes += "\xFF\xFE";
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// --- Reading.

// The file's characters: UTF-16LE after FF FE (an odd last byte is no
// character), else Windows-1252.
std::u16string DecodeFile(std::string_view bytes) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        std::u16string text((bytes.size() - 2) / 2, u'\0');
        for (std::size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                            static_cast<unsigned char>(bytes[3 + 2 * i]) << 8);
        return text;
    }
    return AnsiToWide(bytes);
}

// A decimal number with an optional sign and any number of digits. Numbers
// beyond the int range saturate: they name no message either way.
bool ParseTagNumber(std::u16string_view text, long long& number) {
    bool negative = false;
    if (!text.empty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return false;
    long long value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return false;
        value = std::min<long long>(value * 10 + (c - u'0'), std::numeric_limits<int>::max());
    }
    number = negative ? -value : value;
    return true;
}

struct Tag {
    enum Kind { NotATag, Recognised, BadNumber } kind = NotATag;
    std::size_t next = 0; // where reading resumes
    long long number = 0;
};

// Looks at a "<" at a line start: the name up to "." must be expected, the
// text from there to ">" a number.
Tag ReadTag(std::u16string_view text, std::size_t at, std::u16string_view expected) {
    std::size_t dot = at;
    while (dot < text.size() && text[dot] != u'.' && text[dot] != kCr)
        ++dot;
    if (dot >= text.size() || text[dot] != u'.' ||
        !EqualsAsciiNoCase(text.substr(at, dot - at), expected))
        return {};
    std::size_t close = dot + 1;
    while (close < text.size() && text[close] != u'>' && text[close] != kCr && text[close] != kLf)
        ++close;
    Tag tag;
    if (close < text.size() && text[close] == u'>' &&
        ParseTagNumber(text.substr(dot + 1, close - dot - 1), tag.number)) {
        tag.kind = Tag::Recognised;
        tag.next = close + 1;
    } else {
        tag.kind = Tag::BadNumber;
        tag.next = close;
    }
    return tag;
}

// The line break in front of the closing tag is not part of the text. Files
// edited on other systems may end their lines with LF or CR alone.
void DropClosingLineBreak(std::u16string& text) {
    if (text.size() >= 2 && text[text.size() - 2] == kCr && text.back() == kLf)
        text.resize(text.size() - 2);
    else if (!text.empty() && (text.back() == kLf || text.back() == kCr))
        text.pop_back();
    else
        text.resize(text.size() >= 2 ? text.size() - 2 : 0);
}

void StoreEntry(ProjectState& project, long long number, std::u16string text) {
    if (number < 1 || number > static_cast<long long>(project.Messages.size()))
        return;
    const auto index = static_cast<std::size_t>(number - 1);
    DropClosingLineBreak(text);
    project.Messages[index] = IsRich(index) ? PlainTextToRichText(text) : std::move(text);
}

void ScanEntries(std::u16string_view text, ProjectState& project) {
    bool lineStart = true, insideEntry = false, skipLineEnd = false;
    long long number = 0;
    std::u16string collected;
    std::size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        if (skipLineEnd && (c == kCr || c == kLf)) {
            // The line break after an opening tag.
            skipLineEnd = c == kCr;
            ++i;
            continue;
        }
        if (c == u'<' && lineStart) {
            const Tag tag = ReadTag(text, i, insideEntry ? u"</msg" : u"<msg");
            if (tag.kind == Tag::BadNumber) {
                i = tag.next;
                continue;
            }
            if (tag.kind == Tag::Recognised) {
                i = tag.next;
                if (!insideEntry) {
                    collected.clear();
                    number = tag.number;
                    skipLineEnd = true;
                } else if (tag.number == number) {
                    StoreEntry(project, number, std::move(collected));
                    collected.clear();
                }
                insideEntry = !insideEntry;
                continue;
            }
        }
        if (insideEntry) {
            collected += c;
            skipLineEnd = false;
        }
        lineStart = c == kCr || c == kLf;
        ++i;
    }
}

} // namespace

bool ExportMessagesAnsi(const std::string& fileName, const ProjectState& project,
                        ProgressSink* progress) {
    return ReplaceFileContents(fileName, WideToAnsi(MessagesDocument(project, progress)));
}

bool ExportMessagesUnicode(const std::string& fileName, const ProjectState& project,
                           ProgressSink* progress) {
    return ReplaceFileContents(fileName, Utf16LeBytes(MessagesDocument(project, progress)));
}

ImportResult ImportMessages(const std::string& fileName, ProjectState& project) {
    std::string bytes;
    switch (ReadWholeFile(fileName, kMaxMessagesFileSize, bytes)) {
    case format::InputError::None:
        break;
    case format::InputError::TooLarge:
        return ImportResult::NoMemory;
    default:
        return ImportResult::CannotOpen;
    }
    try {
        const std::u16string text = DecodeFile(bytes);
        bytes = std::string();
        ScanEntries(text, project);
    } catch (const std::bad_alloc&) {
        return ImportResult::NoMemory;
    }
    return ImportResult::Read;
}

const char16_t* ImportResultText(ImportResult result) {
    switch (result) {
    case ImportResult::Read:
        return u"";
    case ImportResult::CannotOpen:
        return u"Veltrix could not open the messages' text file. This file must be in use for "
               u"another application.";
    case ImportResult::NoMemory:
        break;
    }
    return u"Out of memory. Veltrix could not open the messages' text file.";
}

void ShowImportFailure(UserMessages& messages, ImportResult result) {
    messages.Show(ImportResultText(result),
                  result == ImportResult::CannotOpen ? MsgIcon::Warning : MsgIcon::Error);
}

} // namespace vx
