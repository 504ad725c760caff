// The XML setup-information reader (unit CECAB): walks the items of
// "_setup.xml" as split by TXMLParser and fills the model.
//
// A section ends at the first "/characteristic" it meets itself and returns
// the index after it; without one it returns its start + 1 and the caller
// walks on from there. On a damaged document that retry could walk the same
// items again and again, so the whole walk has a step budget far above what
// any intact or merely truncated document needs; beyond it the walk stops
// with what it has read.

#include "packages/CECAB.h"
#include "project/CodePage.h"
#include "project/PathFuncs.h"

namespace vx {

using namespace cecab;

class TSetupXML::Walk {
public:
    explicit Walk(TSetupXML& m)
        : m_(m), items_(m.Parser.Items), budget_(8 * items_.size() + 10000) {}

    void Run() {
        std::size_t i = 0;
        while (i < items_.size() && Step()) {
            const TXMLTag* tag = TagAt(i);
            if (!tag) {
                ++i;
                continue;
            }
            if (m_.RootElementName.empty())
                m_.RootElementName = AsciiLowerCase(tag->TagName);
            if (Is(*tag, "characteristic")) {
                const std::string type = Attr(*tag, "type");
                if (EqualsAsciiNoCase(type, "INSTALL"))
                    i = Section(i + 1, [&](std::size_t j) { return Install(j); });
                else if (EqualsAsciiNoCase(type, "FILEOPERATION"))
                    i = Section(i + 1, [&](std::size_t j) { return FileOperation(j); });
                else if (EqualsAsciiNoCase(type, "REGISTRY"))
                    i = Section(i + 1, [&](std::size_t j) { return Registry(j); });
                else
                    i = SkipElement(i);
            } else if (Is(*tag, "parm")) {
                i = SkipElement(i);
            } else if (EqualsAsciiNoCase(tag->TagName, "/" + m_.RootElementName)) {
                return;
            } else {
                ++i;
            }
        }
    }

private:
    bool Step() {
        if (budget_ == 0)
            return false;
        --budget_;
        return true;
    }

    const TXMLTag* TagAt(std::size_t i) const {
        return items_[i].Kind == TXMLItemKind::Tag ? &items_[i].Tag : nullptr;
    }
    static bool Is(const TXMLTag& tag, const char* name) {
        return EqualsAsciiNoCase(tag.TagName, name);
    }

    static std::string Attr(const TXMLTag& tag, const char* name) {
        for (const TXMLParam& p : tag.Params)
            if (EqualsAsciiNoCase(p.Key, name))
                return p.Value;
        return {};
    }
    static bool Installs(const TXMLTag& tag) {
        return EqualsAsciiNoCase(Attr(tag, "translation"), "install");
    }

    std::string Macro(const std::string& text, bool folder) const {
        return m_.ToMacroForm(text, folder, true);
    }

    // Walks from `start` to the first "/characteristic" not consumed by
    // `item`, which handles the item at an index and returns the next index.
    template <typename Item> std::size_t Section(std::size_t start, Item item) {
        std::size_t i = start;
        while (i < items_.size() && Step()) {
            const TXMLTag* tag = TagAt(i);
            if (tag && Is(*tag, "/characteristic"))
                return i + 1;
            i = item(i);
        }
        return start + 1;
    }

    std::size_t Install(std::size_t i) {
        const TXMLTag* tag = TagAt(i);
        if (tag && Is(*tag, "parm")) {
            const std::string name = Attr(*tag, "name");
            if (EqualsAsciiNoCase(name, "APPNAME"))
                m_.Project.AppName = Macro(Attr(*tag, "value"), false);
            else if (EqualsAsciiNoCase(name, "INSTALLDIR"))
                m_.Project.DefaultInstallDir = Macro(Attr(*tag, "value"), false);
        }
        return i + 1;
    }

    std::size_t FileOperation(std::size_t i) {
        const TXMLTag* tag = TagAt(i);
        if (tag && Is(*tag, "characteristic") && Installs(*tag)) {
            const std::string dir = Attr(*tag, "type");
            return Section(i + 1, [&](std::size_t j) { return Directory(j, dir); });
        }
        return i + 1;
    }

    std::size_t Directory(std::size_t i, const std::string& dir) {
        const TXMLTag* tag = TagAt(i);
        if (tag && Is(*tag, "characteristic") &&
            !EqualsAsciiNoCase(Attr(*tag, "type"), "MAKEDIR") && Installs(*tag)) {
            const std::string file = Attr(*tag, "type");
            return Section(i + 1, [&](std::size_t j) { return File(j, dir, file); });
        }
        return i + 1;
    }

    std::size_t File(std::size_t i, const std::string& dir, const std::string& file) {
        const TXMLTag* tag = TagAt(i);
        if (!tag || !Is(*tag, "characteristic"))
            return i + 1;
        const std::string type = Attr(*tag, "type");
        if (EqualsAsciiNoCase(type, "EXTRACT")) {
            const std::string d = Macro(dir, false), f = Macro(file, false);
            return Section(i + 1, [&](std::size_t j) { return Extract(j, d, f); });
        }
        if (EqualsAsciiNoCase(type, "SHORTCUT")) {
            const std::string d = Macro(dir, true), f = Macro(file, false);
            return Section(i + 1, [&](std::size_t j) { return Shortcut(j, d, f); });
        }
        return i + 1;
    }

    std::size_t Extract(std::size_t i, const std::string& dir, const std::string& file) {
        const TXMLTag* tag = TagAt(i);
        if (tag && Is(*tag, "parm") && EqualsAsciiNoCase(Attr(*tag, "name"), "SOURCE")) {
            TCEINFFile f;
            f.Id = static_cast<std::uint16_t>(ExtensionNumber(Attr(*tag, "value")) & 0xFFFF);
            f.DestDir = Macro(dir, false);
            f.FileNumber = f.Id;
            f.Flags = 1;
            f.FileName = file;
            m_.Files.push_back(std::move(f));
            m_.FileSources.push_back(Attr(*tag, "value"));
        }
        return i + 1;
    }

    std::size_t Shortcut(std::size_t i, const std::string& dir, const std::string& link) {
        const TXMLTag* tag = TagAt(i);
        if (tag && Is(*tag, "parm") && EqualsAsciiNoCase(Attr(*tag, "name"), "SOURCE")) {
            TCEINFShortcut s;
            s.Id = static_cast<std::uint16_t>(m_.Shortcuts.size());
            s.Dir = Macro(dir, true);
            s.Target = ExtractFileName(Attr(*tag, "value"));
            s.LinkName = RemoveExtension(link);
            m_.Shortcuts.push_back(std::move(s));
        }
        return i + 1;
    }

    std::size_t Registry(std::size_t i) {
        const TXMLTag* tag = TagAt(i);
        if (tag && Is(*tag, "characteristic")) {
            const std::string key = Macro(Attr(*tag, "type"), false);
            return Section(i + 1, [&](std::size_t j) { return Key(j, key); });
        }
        return i + 1;
    }

    static std::int32_t RootOf(const std::string& key) {
        const std::string_view root = std::string_view(key).substr(0, 4);
        if (EqualsAsciiNoCase(root, "HKCR"))
            return rrClassesRoot;
        if (EqualsAsciiNoCase(root, "HKLM"))
            return rrLocalMachine;
        return rrCurrentUser;
    }

    static std::int32_t DataTypeOf(const std::string& name) {
        if (EqualsAsciiNoCase(name, "integer"))
            return rdNumber;
        if (EqualsAsciiNoCase(name, "binary"))
            return rdBinary;
        if (EqualsAsciiNoCase(name, "multiplestring"))
            return rdMultiString;
        return rdString;
    }

    // 0xEF and the two bytes after it separate the strings of a multi-string
    // (U+F000 in UTF-8); a separator at or cut by the end is dropped.
    static std::string JoinMultiString(const std::string& d) {
        std::string out;
        for (std::size_t j = 0; j < d.size(); ++j) {
            if (static_cast<unsigned char>(d[j]) != 0xEF) {
                out += d[j];
                continue;
            }
            if (j + 3 < d.size())
                out += ';';
            j += 2;
        }
        return out;
    }

    std::size_t Key(std::size_t i, const std::string& key) {
        const TXMLTag* tag = TagAt(i);
        if (tag && Is(*tag, "parm")) {
            TCEINFRegValue v;
            v.Id = static_cast<std::uint16_t>(m_.RegValues.size());
            v.Root = RootOf(key);
            v.KeyPath = key.size() > 5 ? key.substr(5) : std::string();
            v.DataType = DataTypeOf(Attr(*tag, "datatype"));
            v.ValueName = Macro(AsciiUpperCase(Attr(*tag, "name")), false);
            const std::string data = Macro(Attr(*tag, "value"), false);
            v.Data = v.DataType == rdMultiString ? JoinMultiString(data) : data;
            m_.RegValues.push_back(std::move(v));
        }
        return i + 1;
    }

    // Passes over the element starting at i (with its content when it is
    // open); nested "characteristic" and "parm" elements are skipped whole.
    std::size_t SkipElement(std::size_t i) {
        if (!TagAt(i)->IsOpen)
            return i + 1;
        std::size_t depth = 1;
        for (++i; i < items_.size() && Step(); ++i) {
            const TXMLTag* tag = TagAt(i);
            if (!tag)
                continue;
            if (Is(*tag, "/characteristic")) {
                if (--depth == 0)
                    return i + 1;
            } else if ((Is(*tag, "characteristic") || Is(*tag, "parm")) && tag->IsOpen) {
                ++depth;
            }
        }
        return items_.size();
    }

    TSetupXML& m_;
    const std::vector<TXMLItem>& items_;
    std::size_t budget_;
};

bool TSetupXML::IsSetupEntry(const std::string& name) const {
    return EqualsAsciiNoCase(ExtractFileName(name), "_SETUP.XML");
}

bool TSetupXML::LoadSetupFile(const TByteStream& stream) {
    Parser.Source.assign(stream.begin(), stream.end());
    RootElementName.clear();
    Parser.Parse();
    ClearArrays();
    TCEINFProject& p = Project;
    p.AppName.clear();
    p.HeaderAppName.clear();
    p.Provider.clear();
    p.ProgramGroup.clear();
    p.UnsupportedPlatforms.clear();
    p.DefaultInstallDir.clear();
    p.MinOSVersion.clear();
    p.MaxOSVersion.clear();
    p.ProcessorType = -1;
    Walk(*this).Run();
    return true;
}

} // namespace vx
