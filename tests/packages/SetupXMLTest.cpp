// The XML setup-information reader.

#include "packages/CECAB.h"

#include <gtest/gtest.h>

using namespace vx;

namespace {

// The stream holds just the characters of the text, with no closing zero, so the reader has to
// rely on the length.
TByteStream Doc(const std::string& s) {
    return TByteStream(s.begin(), s.end());
}

// The parms are pasted in unescaped, so a case can use entities, odd case or damaged markup
// exactly as written.
std::string Install(const std::string& parms) {
    return "<wap-provisioningdoc><characteristic type=\"Install\">" + parms +
           "</characteristic></wap-provisioningdoc>";
}

// Raw strings do not process escapes, so the separator bytes EF 80 80, the UTF-8 form of U+F000,
// come from ordinary literals spliced in between. The "b" needs a literal of its own: directly
// after \x80 it would be taken as another hex digit.
const char* kTypical = R"(<?xml version="1.0" encoding="utf-8"?>
<wap-provisioningdoc>
  <characteristic type="Install">
    <parm name="InstallPhase" value="install" />
    <parm name="AppName" value="Tool" />
    <parm name="InstallDir" value="%CE1%\Tool" translation="install" />
  </characteristic>
  <characteristic type="FileOperation">
    <characteristic type="%CE1%\Tool" translation="install">
      <characteristic type="MakeDir" />
      <characteristic type="tool.exe" translation="install">
        <characteristic type="Extract">
          <parm name="Source" value="TOOL.001" />
        </characteristic>
      </characteristic>
    </characteristic>
    <characteristic type="%CE11%" translation="install">
      <characteristic type="Tool.lnk" translation="install">
        <characteristic type="Shortcut">
          <parm name="Source" value="%InstallDir%\tool.exe" />
        </characteristic>
      </characteristic>
    </characteristic>
  </characteristic>
  <characteristic type="Registry">
    <characteristic type="HKLM\Software\Tool">
      <parm name="Path" value="%CE1%\Tool" datatype="string" />
      <parm name="Count" value="7" datatype="integer" />
      <parm name="List" value="a)"
                       "\xEF\x80\x80"
                       "b"
                       "\xEF\x80\x80"
                       R"(" datatype="multiplestring" />
    </characteristic>
    <characteristic type="HKU\Data">
      <parm name="x" value="1" datatype="binary" />
    </characteristic>
  </characteristic>
</wap-provisioningdoc>
)";

TEST(PackagesSetupXML, TypicalDocument) {
    TSetupXML r;
    // Set before the load to show that the XML reader leaves this field alone, whereas the binary
    // reader empties it for an "MSCE" file.
    r.Project.ExtraText = "kept";
    ASSERT_TRUE(r.LoadSetupFile(Doc(kTypical)));
    EXPECT_EQ(r.Project.AppName, "Tool");
    EXPECT_EQ(r.Project.HeaderAppName, "");
    EXPECT_EQ(r.Project.DefaultInstallDir, "%ProgramFilesDir%\\Tool");
    // The document names no processor, and -1 stands for that; 0 would not do, as the binary
    // reader can return it as a stored value.
    EXPECT_EQ(r.Project.ProcessorType, -1);
    EXPECT_EQ(r.Project.ExtraText, "kept");
    // The first tag counts as the root, even when it is the XML declaration.
    EXPECT_EQ(r.RootElementName, "?xml");

    ASSERT_EQ(r.Files.size(), 1u);
    // Id and file number both come from the digits at the end of the source name: "TOOL.001" gives
    // 1.
    EXPECT_EQ(r.Files[0].Id, 1);
    EXPECT_EQ(r.Files[0].FileNumber, 1);
    // "%CE1%\Tool" first becomes "%ProgramFilesDir%\Tool", which equals the install directory and
    // is then shortened to its macro. Registry data is not shortened in this way, as the value
    // "Path" shows below.
    EXPECT_EQ(r.Files[0].DestDir, "%InstallDir%");
    EXPECT_EQ(r.Files[0].FileName, "tool.exe");
    EXPECT_EQ(r.Files[0].Flags, 1);
    ASSERT_EQ(r.FileSources.size(), 1u);
    EXPECT_EQ(r.FileSources[0], "TOOL.001");

    ASSERT_EQ(r.Shortcuts.size(), 1u);
    // Shortcuts are numbered from 0 in order of appearance, unlike files. The target loses its
    // "%InstallDir%\" prefix and the link its ".lnk".
    EXPECT_EQ(r.Shortcuts[0].Id, 0);
    EXPECT_EQ(r.Shortcuts[0].Dir, "%ProgramsDir%");
    EXPECT_EQ(r.Shortcuts[0].Target, "tool.exe");
    EXPECT_EQ(r.Shortcuts[0].LinkName, "Tool");

    ASSERT_EQ(r.RegValues.size(), 4u);
    EXPECT_EQ(r.RegValues[0].Root, rrLocalMachine);
    EXPECT_EQ(r.RegValues[0].KeyPath, "Software\\Tool");
    // Value names are expected in upper case, whereas key paths keep the case of the document.
    EXPECT_EQ(r.RegValues[0].ValueName, "PATH");
    EXPECT_EQ(r.RegValues[0].Data, "%ProgramFilesDir%\\Tool");
    EXPECT_EQ(r.RegValues[1].DataType, rdNumber);
    EXPECT_EQ(r.RegValues[2].DataType, rdMultiString);
    EXPECT_EQ(r.RegValues[2].Data, "a;b");
    // The numbering runs on across keys: the first key has values 0 to 2, so the only value of the
    // second key gets 3.
    EXPECT_EQ(r.RegValues[3].Id, 3);
    EXPECT_EQ(r.RegValues[3].Root, rrCurrentUser);
    EXPECT_EQ(r.RegValues[3].KeyPath, "ata");
    EXPECT_EQ(r.RegValues[3].DataType, rdBinary);
    // Paths are stored straight in the files, shortcuts and values, so the id tables of the binary
    // format stay empty.
    EXPECT_TRUE(r.Strings.empty() && r.Dirs.empty() && r.RegPaths.empty());
}

TEST(PackagesSetupXML, ApplicationNames) {
    // Entities and the names of tags, attributes and parms match in any case. "%CE14%" has no
    // translation and stays as it is. An empty value reads as "%InstallDir%", but a missing
    // AppName, or a parm with no name, leaves the field empty. When the parm appears twice, the
    // last one wins.
    struct Case {
        const char* parms;
        const char* appName;
    } cases[] = {
        {R"(<parm name="AppName" value="Say &quot;hi&QUOT;" />)", "Say \"hi\""},
        {R"(<parm name="AppName" value="%CE1%" />)", "%ProgramFilesDir%"},
        {R"(<parm name="AppName" value="%CE14%" />)", "%CE14%"},
        {R"(<parm name="AppName" value="" />)", "%InstallDir%"},
        {R"(<PARM Name="APPNAME" VALUE="Upper" />)", "Upper"},
        {R"(<parm name="AppName" value="One" /><parm name="AppName" value="Two" />)", "Two"},
        {R"(<parm name="Other" value="x" />)", ""},
        {R"(<parm value="NoName" />)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parms);
        TSetupXML r;
        ASSERT_TRUE(r.LoadSetupFile(Doc(Install(c.parms))));
        EXPECT_EQ(r.Project.AppName, c.appName);
    }
}

TEST(PackagesSetupXML, ForeignSectionsAreSkippedWhole) {
    // The unwanted names sit in three places: in an Install section nested in a foreign one, in a
    // parm outside any section, and in a section after the root has closed. A search for "Install"
    // at any depth would pick up the first.
    const std::string doc =
        "<wap-provisioningdoc>"
        "<characteristic type=\"CertificateStore\">"
        "<characteristic type=\"Install\"><parm name=\"AppName\" value=\"No\"/>"
        "</characteristic></characteristic>"
        "<parm name=\"AppName\" value=\"No\"/>"
        "<characteristic type=\"Install\"><parm name=\"AppName\" value=\"Yes\"/>"
        "</characteristic></wap-provisioningdoc>"
        "<characteristic type=\"Install\"><parm name=\"AppName\" value=\"After\"/>"
        "</characteristic>";
    TSetupXML r;
    ASSERT_TRUE(r.LoadSetupFile(Doc(doc)));
    EXPECT_EQ(r.Project.AppName, "Yes"); // the walk ends at the root's closing tag
}

TEST(PackagesSetupXML, DamagedDocumentsGiveWhatWasComplete) {
    const std::string full = Install(R"(<parm name="AppName" value="Stickler FlashSMS" />)");
    TSetupXML r;
    // The text ends inside the value, after "Stickler Fl". The unfinished tag is dropped as a
    // whole, so the name is empty and not half read, and the load still succeeds.
    ASSERT_TRUE(r.LoadSetupFile(Doc(full.substr(0, full.find("Fl") + 2))));
    EXPECT_EQ(r.Project.AppName, "");
    EXPECT_EQ(r.Project.ProcessorType, -1);
    for (const char* doc : {"", "plain text", "<a><b/></a>", "\xEF", "<characteristic <parm"}) {
        SCOPED_TRACE(doc);
        TSetupXML x;
        // Unlike the binary reader with a wrong signature, this one reports success for text it
        // cannot use and clears the earlier name.
        x.Project.AppName = "old";
        EXPECT_TRUE(x.LoadSetupFile(Doc(doc)));
        EXPECT_EQ(x.Project.AppName, "");
        EXPECT_TRUE(x.Files.empty() && x.RegValues.empty() && x.Shortcuts.empty());
    }
}

TEST(PackagesSetupXML, MultiStringSeparatorCutByTheEndIsDropped) {
    // A separator at the end adds no semicolon, whether it is complete or cut after one or two of
    // its three bytes. Leading separators do count, so two of them before "x" give ";;x".
    struct Case {
        std::string value;
        const char* data;
    } cases[] = {{"a\xEF\x80\x80"
                  "b",
                  "a;b"},
                 {"a\xEF\x80\x80", "a"},
                 {"a\xEF\x80", "a"},
                 {"a\xEF", "a"},
                 {"\xEF\x80\x80\xEF\x80\x80x", ";;x"}};
    for (const auto& c : cases) {
        TSetupXML r;
        // The data type is written in mixed case here and must still be recognised as a
        // multi-string.
        const std::string doc = "<r><characteristic type=\"Registry\"><characteristic "
                                "type=\"HKCR\\k\"><parm name=\"m\" value=\"" +
                                c.value +
                                "\" datatype=\"MultipleString\"/></characteristic>"
                                "</characteristic></r>";
        ASSERT_TRUE(r.LoadSetupFile(Doc(doc)));
        ASSERT_EQ(r.RegValues.size(), 1u);
        EXPECT_EQ(r.RegValues[0].Root, rrClassesRoot);
        EXPECT_EQ(r.RegValues[0].Data, c.data);
    }
}

TEST(PackagesSetupXML, SourceWithoutDigitsGivesId65535) {
    // One Extract section with two Source parms gives two files. "a.dll" has no digits to take an
    // id from; "A.012" is read as decimal, giving 12 and not the octal 10.
    const std::string doc =
        "<r><characteristic type=\"FileOperation\"><characteristic type=\"\\Windows\" "
        "translation=\"Install\"><characteristic type=\"a.dll\" translation=\"install\">"
        "<characteristic type=\"Extract\"><parm name=\"Source\" value=\"a.dll\"/>"
        "<parm name=\"SOURCE\" value=\"A.012\"/></characteristic></characteristic>"
        "</characteristic></characteristic></r>";
    TSetupXML r;
    ASSERT_TRUE(r.LoadSetupFile(Doc(doc)));
    ASSERT_EQ(r.Files.size(), 2u);
    EXPECT_EQ(r.Files[0].Id, 65535);
    EXPECT_EQ(r.Files[1].Id, 12);
    EXPECT_EQ(r.Files[1].DestDir, "\\Windows");
}

// Open sections without their closing tags make every section walk to the
// end and start again one item further on; the walk must still end soon
// and the model stay small.
TEST(PackagesSetupXML, NestedUnclosedSectionsStayBounded) {
    std::string doc = "<r><characteristic type=\"FileOperation\">";
    for (int i = 0; i < 2000; ++i)
        doc += "<characteristic type=\"d\" translation=\"install\">"
               "<characteristic type=\"Extract\"><parm name=\"Source\" value=\"x.001\"/>";
    TSetupXML r;
    ASSERT_TRUE(r.LoadSetupFile(Doc(doc)));
    // Each round adds three tags, so 2000 rounds make about 6000 items and the limit is 58000
    // files. If each open section read all later sources again, the total would be near 2000 *
    // 2001 / 2, about two million.
    EXPECT_LT(r.Files.size(), 8u * 6000 + 10000);
}

} // namespace
