#include "project/DefaultTexts.h"
#include "project/VeltrixData.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <set>

using namespace vx;

namespace {

const std::u16string kHeader =
    uR"({\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl{\f0\fnil\fcharset0 Tahoma;}})";

TEST(DefaultTexts, PlainTextsAreTheCatalogueByteForByte) {
    const auto texts = BuildDefaultTexts();
    ASSERT_EQ(texts.size(), static_cast<std::size_t>(kMessageCount));
    const std::pair<int, std::u16string> expected[] = {
        {0, u"Installing %SoftwareName%"},
        {1, u"&Next >"},
        {2, u"&Install"},
        {3, u"< &Back"},
        {4, u"&Cancel"},
        {5, u"Welcome"},
        {7, u"End-user license agreement"},
        {8, u""},
        {9, u"I accept these terms"},
        {10, u"I don't accept these terms"},
        {11, u"Install location"},
        {13, u"Install to default location"},
        {14, u"Install to custom location"},
        {15, u"Destination directory"},
        {16, u"%SoftwareName%'s space: <space>"},
        {17, u"%SoftwareName% components"},
        {19, u"Ready to install"},
        {21, u"Installing"},
        {22, u"Unpacking components..."},
        {23, u"You need to select at least one component to continue."},
        {24, u"Your device doesn't have free memory to install %SoftwareName%. Veltrix cannot "
             u"continue."},
        {25, u"%SoftwareName% wasn't installed with success. Execute this setup package again to "
             u"install %SoftwareName%."},
        {26, u"Veltrix could not install %SoftwareName% on your device. Please do a soft-reset "
             u"and then try to install it again."},
        {27, u"Norvane Zip compression error: this setup package is corrupted."},
        {28, u"Veltrix could not call the Microsoft Application Installer, please do a "
             u"soft-reset and try to install %SoftwareName% again."},
        {29, u"Do you want to cancel the installation?"},
    };
    for (const auto& [pos, text] : expected)
        EXPECT_EQ(texts[pos], text) << "position " << pos;
}

TEST(DefaultTexts, RichTextsAreHeaderAndPiecesWithNothingBetween) {
    const auto texts = BuildDefaultTexts();
    const std::pair<int, std::u16string> expected[] = {
        {6, kHeader + uR"(\viewkind4\uc1\pard\lang1046\b\f0\fs18 %SoftwareName%\par)" +
                uR"(\par\b0\fs16 Welcome to \b %SoftwareName%\b0 ! Veltrix will install )"
                uR"(%SoftwareName% on your device. Click Next to continue or Cancel to exit.\par)" +
                uR"(\par\fs14 Copyright (c) %CompanyName%\lang1033\f1\par})"},
        {12, kHeader + uR"(\viewkind4\uc1\pard\lang1046\f0\fs16 Select where you want setup to )"
                       uR"(install %SoftwareName%. Click Next to continue.\lang1033\f1\par})"},
        {18, kHeader + uR"(\viewkind4\uc1\pard\lang1046\f0\fs16 Select the %SoftwareName%'s )"
                       uR"(components that you want setup to install on your device.)"
                       uR"(\lang1033\f1\par})"},
        {20, kHeader + uR"(\viewkind4\uc1\pard\lang1046\f0\fs16 Veltrix is ready to install )"
                       uR"(%SoftwareName% on your device. Click Install to continue.)"
                       uR"(\lang1033\f1\par})"},
    };
    for (const auto& [pos, text] : expected)
        EXPECT_EQ(texts[pos], text) << "position " << pos;
}

// The rich positions are those whose default text is rich; the import
// positions are those plus the licence text.
TEST(DefaultTexts, PerPositionTablesFollowTheDefaults) {
    const auto texts = BuildDefaultTexts();
    for (int pos = 0; pos < kMessageCount; ++pos) {
        const bool rich = texts[pos].starts_with(u"{\\rtf");
        EXPECT_EQ(kRichTextTable[pos] != 0, rich) << pos;
        EXPECT_EQ(kImportTable[pos] != 0, rich || pos == kMsgLicenceText) << pos;
    }
}

// Every position is edited in exactly one place: the message tree, a dialog
// row, or as a button/title every dialog shows.
TEST(DefaultTexts, MessageTreeAndDialogListCoverEveryPositionOnce) {
    std::multiset<int> edited = {kMsgTitle, kMsgNext, kMsgInstall, kMsgBack, kMsgCancel};
    std::multiset<int> inTree;
    for (const auto& group : MessageTree())
        for (const auto& item : group.items)
            inTree.insert(item.position);
    EXPECT_EQ(inTree, (std::multiset<int>{1, 2, 3, 4, 23, 24, 25, 26, 27, 28, 29}));
    for (int pos : inTree)
        if (pos > kMsgCancel)
            edited.insert(pos);
    for (const auto& row : DialogList())
        edited.insert(row.positions.begin(), row.positions.end());
    for (int pos = 0; pos < kMessageCount; ++pos)
        EXPECT_EQ(edited.count(pos), 1u) << "position " << pos;
}

TEST(DefaultTexts, TreeGroupsAndDialogRowsInOrder) {
    const auto& tree = MessageTree();
    ASSERT_EQ(tree.size(), 3u);
    EXPECT_EQ(tree[0].caption, u"Buttons");
    EXPECT_EQ(tree[1].caption, u"Messages");
    EXPECT_EQ(tree[2].caption, u"Errors");
    EXPECT_EQ(tree[0].items[1].caption, u"Back");
    EXPECT_EQ(tree[0].items[1].position, 3);
    EXPECT_EQ(tree[2].items[3].caption, u"MS Installer Error");

    const std::pair<std::u16string, std::uint8_t> rows[] = {
        {u"Welcome dialog", 1},
        {u"End-user license agreement dialog", 2},
        {u"Software components dialog", 4},
        {u"Install location dialog", 8},
        {u"Destination directory dialog", 16},
        {u"Ready to install dialog", 32},
        {u"Installing dialog", 0},
    };
    const auto& list = DialogList();
    ASSERT_EQ(list.size(), std::size(rows));
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].caption, rows[i].first);
        EXPECT_EQ(list[i].bit, rows[i].second);
        // The texts of a row belong to its dialog bit.
        for (int pos : list[i].positions)
            EXPECT_EQ(kDialogBitTable[pos], list[i].bit) << pos;
        // ...and every text of that bit is on the row.
        for (int pos = 0; pos < kMessageCount; ++pos) {
            if (list[i].bit != 0 && kDialogBitTable[pos] == list[i].bit) {
                EXPECT_NE(std::find(list[i].positions.begin(), list[i].positions.end(), pos),
                          list[i].positions.end())
                    << pos;
            }
        }
        EXPECT_EQ(list[i].nextButton, list[i].bit == 32 ? kMsgInstall : kMsgNext);
    }
}

TEST(DefaultTexts, NewProjectMessagesEqualCatalogueEntryForEntry) {
    const ProjectState project = NewProjectState();
    const auto catalogue = BuildDefaultTexts();
    ASSERT_EQ(project.DefaultTexts.size(), catalogue.size());
    ASSERT_EQ(project.Messages.size(), catalogue.size());
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        EXPECT_EQ(project.DefaultTexts[i], catalogue[i]) << i;
        EXPECT_EQ(project.Messages[i], catalogue[i]) << i;
    }
}

} // namespace
