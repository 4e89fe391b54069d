// The sign catalogue over test fonts: groups and signs, the fallback font
// name, descriptions, the last-used list in the user's hive, the text
// export, the tree view and the inspector tree of a picker, and the choice
// of a scale entry.

#include "base/ProductFacts.h"
#include "controls/inspector/Properties.h"
#include "controls/trees/TreeView.h"
#include "exfonts/tests/TopoFixtures.h"
#include "exfonts/topo/PropertyLabelWithSub.h"
#include "exfonts/topo/TopographicLines.h"
#include "exfonts/topo/TopographicSymbols.h"
#include "platform/registry/RegIniFile.h"
#include "platform/rtl/StringList.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace ovl::test::topographic_sign_set_test {
namespace {

// One key serves all kinds of sign; the value name, such as "Symbols" or "Lines", tells their
// lists apart.
std::string LastUsedKey()
{
    return CurrentProduct::RegistryBranch() + "\\LastUsedSigns";
}

// Gives each test a manager with one symbol font and an empty last-used list. The tests build
// their catalogues themselves, since some must write to the registry first.
class TopographicSignSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartTopoSigns();
        // The lists are kept in the registry and outlast a test, so leftovers from an earlier one
        // would change the results.
        TRegIniFile Reg(LastUsedKey());
        for (const char* Name : {"Symbols", "Lines", "Fills"})
            Reg.DeleteValue(Name);
        // Both the type and the name matter: a catalogue of symbols looks for a font of its type
        // under a name it knows.
        AddSignFont(Manager, ExFontTypeSymbols, "Trelvanex Topographic Symbols", StyleTestGroups());
    }

    // Reads the stored bytes past the catalogue, so the tests can check the format itself.
    static std::vector<std::uint8_t> StoredValue(const char* Name)
    {
        TRegIniFile Reg(LastUsedKey());
        const int Size = Reg.GetDataSize(Name);
        // A size below zero must become 0 before the cast, as it would otherwise turn into a huge
        // unsigned length. The result is then empty.
        std::vector<std::uint8_t> Data(static_cast<std::size_t>(std::max(Size, 0)));
        if (Size > 0)
            Reg.ReadBinaryData(Name, Data.data(), Size);
        return Data;
    }

    ExFontManager Manager;
};

TEST_F(TopographicSignSetTest, GroupsSignsAndDescriptions)
{
    TTopographicSymbols Set(Manager);
    ASSERT_EQ(Set.ExFont(), 0);
    EXPECT_EQ(Set.GroupCount(), 4);
    // Group 2 has neither a name nor signs but keeps its place, so the groups after it keep their
    // numbers and their sign codes.
    EXPECT_EQ(Set.Groups(), (std::vector<std::string>{"Пункты", "Здания", "", "Ориентиры"}));
    EXPECT_EQ(Set.GetSignCount(0), 3);
    EXPECT_EQ(Set.GetSignCount(2), 0);
    EXPECT_EQ(Set.GetSignNames(3), (std::vector<std::string>{"Труба", "Мачта"}));
    EXPECT_EQ(Set.GetSignName(MakeTopoSignCode(3, 1)), "Мачта");

    std::string Description;
    EXPECT_TRUE(Set.GetSignDescription(MakeTopoSignCode(0, 1), Description));
    EXPECT_EQ(Description, "Пункты: Репер");
    // The format takes the group name first and the sign name second.
    EXPECT_TRUE(Set.GetSignDescription(MakeTopoSignCode(1, 0), Description, "%s / %s"));
    EXPECT_EQ(Description, "Здания / Дом");
    // A marker: a refused call must return false and also leave the caller's string as it was.
    Description = "unchanged";
    // No sign at all, sign 3 in a group whose signs run from 0 to 2, a sign in the empty group,
    // and a group past the last one.
    for (TTopoSignCode Outside :
         {NoTopoSign, MakeTopoSignCode(0, 3), MakeTopoSignCode(2, 0), MakeTopoSignCode(7, 0)}) {
        SCOPED_TRACE(testing::Message() << std::hex << Outside);
        EXPECT_FALSE(Set.GetSignDescription(Outside, Description)) << std::hex << Outside;
    }
    EXPECT_EQ(Description, "unchanged");
    EXPECT_EQ(Set.GetSignName(NoTopoSign), "");

    TStringList Lines;
    Set.FillStrings(Lines, 0);
    ASSERT_EQ(Lines.Count(), 3);
    EXPECT_EQ(Lines.Strings(2), "Марка");
    // The object slot holds the sign code itself, cast to pointer size. It is not an address and
    // must not be followed or freed.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Lines.Objects(2)), MakeTopoSignCode(0, 2));
}

TEST_F(TopographicSignSetTest, FallbackFontNameAndNoFont)
{
    ExFontManager Fallback;
    // Takes index 0 with a wrong type and name, so finding index 1 below shows that the list was
    // really searched.
    AddSignFont(Fallback, ExFontTypeLines, "Some other font", {{"x", {{"y", {}, {}}}}});
    AddSignFont(Fallback, ExFontTypeSymbols, "Zovavizerere Vaderi", {{"Реки", {{"Мост", {}, {}}}}});
    TTopographicSymbols Set(Fallback);
    EXPECT_EQ(Set.ExFont(), 1);
    EXPECT_EQ(Set.Groups(), (std::vector<std::string>{"Реки"}));

    // Neither name: no font, no groups, no names.
    TTopographicLines Lines(Fallback);
    // The manager does hold a font of the lines type, but under an unknown name; the type alone is
    // not enough.
    EXPECT_EQ(Lines.ExFont(), NoExFont);
    EXPECT_EQ(Lines.GroupCount(), 0);
    EXPECT_TRUE(Lines.Groups().empty());
    std::string Description;
    EXPECT_FALSE(Lines.GetSignDescription(FirstTopoSign, Description));
}

TEST_F(TopographicSignSetTest, LastUsedListLivesInTheUsersHive)
{
    TTopographicSymbols Set(Manager);
    // Choosing "no sign" is not remembered, and it does not even create the registry value.
    Set.AddLastUsed(NoTopoSign);
    EXPECT_TRUE(Set.LastUsedCodes().empty());
    EXPECT_FALSE(TRegIniFile(LastUsedKey()).ValueExists("Symbols")) << "nothing written";

    // Eleven codes go in and ten are kept, so group 0, the oldest, drops out. The font has only
    // four groups: the list takes codes without checking them against it.
    for (int i = 0; i < 11; ++i)
        Set.AddLastUsed(MakeTopoSignCode(i, 0));
    std::vector<TTopoSignCode> Newest;
    for (int i = 10; i >= 1; --i)
        Newest.push_back(MakeTopoSignCode(i, 0));
    EXPECT_EQ(Set.LastUsedCodes(), Newest);
    const std::vector<std::uint8_t> Value = StoredValue("Symbols");
    // Ten codes of four bytes each, newest first.
    ASSERT_EQ(Value.size(), 40u);
    // The lowest byte comes first, so these four read as 0x800A0000: group 10 in the third byte
    // and the top bit set.
    EXPECT_EQ(std::vector<std::uint8_t>(Value.begin(), Value.begin() + 4),
              (std::vector<std::uint8_t>{0x00, 0x00, 0x0A, 0x80}));

    // A code already at position 3 moves to the front; ten are kept.
    Set.AddLastUsed(Newest[3]);
    EXPECT_EQ(Set.LastUsedCodes().front(), Newest[3]);
    EXPECT_EQ(Set.LastUsedCodes().size(), 10u);
    // Only the entries before the moved one shift. Groups 10, 9, 8, 7, 6 become 7, 10, 9, 8, 6, so
    // position 4 holds what it held before.
    EXPECT_EQ(Set.LastUsedCodes()[4], Newest[4]);

    // A new catalogue reads it back; another kind has its own value.
    EXPECT_EQ(TTopographicSymbols(Manager).LastUsedCodes(), Set.LastUsedCodes());
    EXPECT_TRUE(TTopographicLines(Manager).LastUsedCodes().empty());
}

TEST_F(TopographicSignSetTest, DamagedStoredListKeepsTheWholeCodes)
{
    struct TCase {
        std::size_t Bytes;
        std::size_t Codes;
    };
    // Only whole codes count, and ten at most: 43 bytes give 10 with 3 left over, 6 give 1, and 3
    // give none.
    for (const TCase& C : {TCase{43, 10}, TCase{6, 1}, TCase{3, 0}}) {
        SCOPED_TRACE(C.Bytes);
        std::vector<std::uint8_t> Data(C.Bytes);
        // Every fourth byte is 0x80, the top byte of a code. The first four bytes are 00 01 02 80,
        // which read lowest first make the 0x80020100 expected below.
        for (std::size_t i = 0; i < Data.size(); ++i)
            Data[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 0x80 : i);
        TRegIniFile(LastUsedKey())
            .WriteBinaryData("Symbols", Data.data(), static_cast<int>(Data.size()));
        // Built after the write in each round, so that it sees the new bytes and not a list read
        // earlier.
        TTopographicSymbols Set(Manager);
        ASSERT_EQ(Set.LastUsedCodes().size(), C.Codes) << C.Bytes;
        if (C.Codes > 0) {
            EXPECT_EQ(Set.LastUsedCodes()[0], 0x80020100u);
        }
    }
    // A value of another type reads as nothing.
    TRegIniFile(LastUsedKey()).WriteString("Symbols", "text");
    EXPECT_TRUE(TTopographicSymbols(Manager).LastUsedCodes().empty());
}

TEST_F(TopographicSignSetTest, TextExportIsWindows1251)
{
    ExFontManager One;
    AddSignFont(One, ExFontTypeSymbols, "Trelvanex Topographic Symbols",
                {{"A", {{"B", {}, {}}, {"C", {}, {}}}}});
    TestFolder Folder;
    const std::string File = Folder / "signs.txt";
    TTopographicSymbols(One).ExportToTextFile(File);
    // "Группа A (№0)" in Windows-1251, then the two signs.
    const std::string Expected = "\xC3\xF0\xF3\xEF\xEF\xE0 A (\xB9"
                                 "0)\r\n"
                                 "  80000000 B\r\n"
                                 "  80000004 C\r\n";
    // The expected literal is split after \xB9 because a hex escape takes every hex digit that
    // follows and would swallow the 0. The two codes show that neighbouring signs in a group are 4
    // apart.
    EXPECT_EQ(ReadText(File), Expected);
}

TEST_F(TopographicSignSetTest, TreeViewSelectsTheFirstNodeOfTheSign)
{
    TTopographicSymbols Set(Manager);
    // This sign now has two nodes in the tree, one among the last used and one in its own group.
    Set.AddLastUsed(MakeTopoSignCode(3, 1));
    Set.AddLastUsed(MakeTopoSignCode(9, 9)); // not in the font: left out
    TCustomTreeView Tree;
    Set.BuildTreeView(Tree, MakeTopoSignCode(3, 1), true);

    std::vector<std::string> Roots;
    for (int i = 0; i < Tree.Items().RootCount(); ++i)
        Roots.push_back(Tree.Items().Root(i)->Text());
    // The "no sign" row comes first, then the last-used signs with their group names, then the
    // groups, including the nameless one.
    EXPECT_EQ(Roots, (std::vector<std::string>{"(нет)", "Ориентиры: Мачта", "Пункты", "Здания", "",
                                               "Ориентиры"}));
    TTreeNode* Selected = Tree.Selected();
    ASSERT_NE(Selected, nullptr);
    EXPECT_EQ(Selected->Parent(), nullptr) << "the last-used node, not the one in its group";
    EXPECT_EQ(Selected->ImageIndex(), 36);
    ASSERT_EQ(Tree.Items().RootCount(), 6);
    TTreeNode* Group = Tree.Items().Root(5);
    // The selected node is at the root, so nothing needed to open the group that holds the same
    // sign.
    EXPECT_FALSE(Group->Expanded());
    EXPECT_EQ(Group->ImageIndex(), 476);
    // A group node carries NoTopoSign and its children carry codes, so the data alone tells a
    // group from a sign.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Group->Data()), NoTopoSign);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Group->Item(1)->Data()), MakeTopoSignCode(3, 1));

    // The group nodes carry NoTopoSign too, but the "no sign" row stands before them and the first
    // match is selected.
    Set.BuildTreeView(Tree, NoTopoSign, true);
    EXPECT_EQ(Tree.Selected(), Tree.Items().Root(0));
    EXPECT_EQ(Tree.Items().Root(0)->ImageIndex(), 16);
    // With the last argument false there is no "no sign" row, and the last-used sign moves up to
    // root 0. The wanted sign was not used lately, so it is selected inside its group.
    Set.BuildTreeView(Tree, MakeTopoSignCode(0, 2), false);
    ASSERT_NE(Tree.Selected(), nullptr);
    EXPECT_EQ(Tree.Selected()->Text(), "Марка");
    EXPECT_EQ(Tree.Items().Root(0)->Text(), "Ориентиры: Мачта");
}

// The group rows a search shows and the sign rows each makes when expanded.
std::vector<std::string> SearchTree(const TTopographicSignSet& Set, const std::string& Search,
                                    bool Preview)
{
    TRootProperties Rows;
    TPropertyPaintEvent Painter;
    // The painter does nothing; its presence alone gives each sign a preview row, and an empty one
    // leaves the row out.
    if (Preview)
        Painter = [](TProperty*, TCanvas&, const TRect&, unsigned) {};
    Set.PrepareTree(Rows, Search, Painter);
    std::vector<std::string> Result;
    for (int i = 0; i < Rows.Count(); ++i) {
        auto* Group = dynamic_cast<TPropertyLabelWithSub*>(Rows.Properties(i));
        // Returned instead of a crash, so that the comparison in the calling test fails with a
        // readable text.
        if (!Group)
            return {"not a group row"};
        Result.push_back(Group->Name());
        EXPECT_EQ(Group->Expanding(), peCollapsedDefault);
        EXPECT_EQ(Group->ImageIndex(), 476);
        EXPECT_EQ(Group->Id2(), Group->SignGroup());
        // Sign rows are made only when a group is expanded, so the handler is called by hand
        // before the sub-rows are read. A group may have no handler or no sub-rows, hence the
        // checks on both.
        auto Expand = Group->OnExpand();
        if (Expand)
            Expand(Group, nullptr);
        TProperties* Signs = Group->SubPropertiesIfAny();
        for (int s = 0; Signs && s < Signs->Count(); ++s) {
            TProperty* Sign = Signs->Properties(s);
            // Adds the name of the last sub-row, which lets the expected lists show whether a
            // preview was attached.
            Result.push_back(
                "  " + Sign->Name() +
                (Sign->HasSubProperties() ? " + " + Sign->GetSubProperties()->Last()->Name() : ""));
        }
    }
    return Result;
}

TEST_F(TopographicSignSetTest, InspectorTreeShowsWhatTheSearchFinds)
{
    TTopographicSymbols Set(Manager);
    const std::vector<std::string> All = {"Пункты",  "  Пункт ГГС", "  Репер", "  Марка",
                                          "Здания",  "  Дом",       "",        "Ориентиры",
                                          "  Труба", "  Мачта"};
    // Without a search even the empty group is listed. A text of spaces counts as no search,
    // because it is trimmed first.
    EXPECT_EQ(SearchTree(Set, "", false), All);
    EXPECT_EQ(SearchTree(Set, "   ", false), All);
    // Lower case finds upper case; the found text is marked in the caption.
    EXPECT_EQ(SearchTree(Set, " ре ", false),
              (std::vector<std::string>{"Пункты", "  $+b$icРе$i0$*bпер"}));
    // Groups with no match disappear. The marks go around the letters as the name spells them, so
    // a capital found by a small letter stays a capital.
    EXPECT_EQ(SearchTree(Set, "м", true),
              (std::vector<std::string>{"Пункты", "  $+b$icМ$i0$*bарка + Просмотр", "Здания",
                                        "  До$+b$icм$i0$*b + Просмотр", "Ориентиры",
                                        "  $+b$icМ$i0$*bачта + Просмотр"}));
    EXPECT_TRUE(SearchTree(Set, "нет такого", false).empty());
}

TEST_F(TopographicSignSetTest, ScaleEntryByMapScale)
{
    ExFontManager Scaled;
    TExFont& Font = AddSignFont(Scaled, ExFontTypeSymbols, "Trelvanex Topographic Symbols",
                                {{"Три", {{"a", {}, {}}}}, {"Два", {{"b", {}, {}}}}});
    // Two entries are added to the one the group comes with, which makes three, so index 2 is
    // valid. The other group ends with two.
    Font.Items(0)->AddNewScale(ExFontTypeSymbols, 2000);
    Font.Items(0)->AddNewScale(ExFontTypeSymbols, 10000);
    Font.Items(1)->AddNewScale(ExFontTypeSymbols, 2000);
    TTopographicSymbols Set(Scaled);
    struct TCase {
        int Group;
        double BaseScale;
        int Index;
    };
    // With three entries, 1000 gives index 2, values from just above 1000 to just below 5000 give
    // 1, and 5000 gives 0. NaN and 0 are treated like the smallest scales. With two entries the
    // order runs the other way: 500 gives 0 and 2000 gives 1.
    for (const TCase& C :
         {TCase{0, 1000, 2}, TCase{0, 1000.5, 1}, TCase{0, 4999, 1}, TCase{0, 5000, 0},
          TCase{0, std::nan(""), 2}, TCase{0, 0, 2}, TCase{1, 500, 0}, TCase{1, 2000, 1}}) {
        SCOPED_TRACE(testing::Message() << C.Group << " at 1:" << C.BaseScale);
        EXPECT_EQ(Set.SelectScaleIndex(MakeTopoSignCode(C.Group, 0), C.BaseScale), C.Index)
            << C.Group << " at " << C.BaseScale;
    }

    // The drawing record: turn in degrees, group, sign and scale entry.
    TExDrawParams DR;
    // Set beforehand to show that filling the record leaves the size to the caller.
    DR.Size = 3;
    const TColor4Array Colours{1, 2, 3, 4};
    ASSERT_TRUE(Set.PrepareDrawRecord(MakeTopoSignCode(0, 0), 0.5F, Colours, DR, 4999, "t"));
    EXPECT_EQ(DR.ScaleIndex, 1);
    // The turn is given in radians and stored in degrees: 0.5 * 180 / Pi is about 28.648.
    EXPECT_NEAR(DR.Rotation, 28.6479, 1e-3);
    EXPECT_EQ(DR.Colors, Colours);
    EXPECT_EQ(DR.Strings, "t");
    EXPECT_EQ(DR.Size, 3) << "untouched";
    // Keeps a copy to compare with. For a code without a sign the call returns false, and the "t"
    // must remain although an empty text was passed.
    TExDrawParams Before = DR;
    EXPECT_FALSE(Set.PrepareDrawRecord(NoTopoSign, 1, {}, DR, 1, ""));
    EXPECT_EQ(DR.Strings, Before.Strings);
}

} // namespace
} // namespace ovl::test::topographic_sign_set_test
