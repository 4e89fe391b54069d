/*
 * Runs the font manager against real font files in a temporary folder and registry values in the
 * user and machine hives. A test usually writes files with `Font` or `WriteBytes`, registers them
 * through `Install` or the manager, then compares the manager's list with what `HiveFonts` reads
 * back. Message boxes go to the typing service, which records their text and hands out queued
 * answers, so questions and errors can be counted. Handles are list positions starting at 0, which
 * makes the order of registration part of the expectations. Later tests cover fonts carried inside
 * documents, which are listed but touch neither hive, and the start and end of the unit.
 */
#include "exfonts/fonts/ExFontManager.h"

#include "base/gui/Cursors.h"
#include "base/streams/StreamHelpers.h"
#include "exfonts/fonts/EFSelectedItems.h"
#include "exfonts/fonts/StateFactory.h"
#include "exfonts/render/ExRendererState.h"
#include "exfonts/tests/FontFixtures.h"
#include "platform/io/FileUtils.h"
#include "platform/io/MemoryStream.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Startup.h"
#include "testsupport/RegistryDirTest.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test::exfont_manager_test {
namespace {

using Names = std::vector<std::string>;

/// The value names and data of the fonts' key in a hive.
std::vector<std::pair<std::string, std::string>> HiveFonts(HKEY root)
{
    TRegistry reg(KEY_READ);
    reg.SetRootKey(root);
    std::vector<std::pair<std::string, std::string>> values;
    // A hive without the key gives an empty list, so "nothing installed" can be compared like any
    // other content.
    if (!reg.OpenKeyReadOnly(ExFontsRegistryKey))
        return values;
    // The pairs stay in the order in which the registry lists the names, and the tests compare
    // that order too.
    for (const std::string& name : reg.GetValueNames())
        values.emplace_back(name, reg.ReadString(name));
    return values;
}

// Writes a registration without the manager, so a test can set up states that registering would
// refuse, such as a path to a missing file. A failed ASSERT leaves only this helper; the calling
// test carries on.
void Install(HKEY root, const std::string& name, const std::string& path)
{
    TRegistry reg;
    reg.SetRootKey(root);
    // `true` creates the key when it is absent, which is the case for the first font put in a
    // hive.
    ASSERT_TRUE(reg.OpenKey(ExFontsRegistryKey, true));
    reg.WriteString(name, path);
}

/// Removes the installed fonts from both hives.
void ClearInstalled()
{
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        TRegistry reg;
        reg.SetRootKey(root);
        reg.DeleteKey(ExFontsRegistryKey);
    }
}

// Gives a test an empty manager, a folder for its files and a recorder for message boxes. `Fonts`
// is declared first and so destroyed last: the folder outlives the manager whose fonts refer to
// files in it.
class ExFontManagerTest : public RegistryDirTest {
protected:
    TestFolder Fonts;
    ExFontManager Manager;
    ScopedTyping Typing;

    // Writes a font file with the two items A and B and returns its path, the same string the
    // hives store as data. The name inside the file is independent of the file name, and the tests
    // rely on that to build mismatches.
    std::string Font(const std::string& file, const std::string& name,
                     std::int32_t type = ExFontTypeSymbols)
    {
        const std::string path = Fonts / file;
        WriteFontFile(path, type, name, {"A", "B"});
        return path;
    }
    const std::vector<TMessageRequest>& Asked() const { return Typing.Service->Asked(); }
};

TEST_F(ExFontManagerTest, InitListsBothHivesInOrderAndKeepsBrokenRegistrations)
{
    const std::string a = Font("a.xfs", "A");
    const std::string renamed = Font("new.xfl", "New", ExFontTypeLines);
    const std::string gone = Fonts / "gone.xfs";
    const std::string bad = Fonts / "bad.xfs";
    // Three bytes are no font, so this file exists but cannot be read, unlike `gone`, which is
    // never written.
    WriteBytes(bad, {1, 2, 3});
    const std::string m = Font("m.xfp", "M", ExFontTypeFills);
    Install(HKEY_CURRENT_USER, "A", a);
    Install(HKEY_CURRENT_USER, "Bad", bad);
    Install(HKEY_CURRENT_USER, "Gone", gone);
    // The value is called Old while the file calls its font New. Loading has to notice the
    // difference and rename the value.
    Install(HKEY_CURRENT_USER, "Old", renamed);
    Install(HKEY_LOCAL_MACHINE, "A", m); // a name taken by the user's font
    Install(HKEY_LOCAL_MACHINE, "M", m);
    const std::string machineRenamed = Font("n2.xfs", "New2");
    Install(HKEY_LOCAL_MACHINE, "Old2", machineRenamed);

    Manager.InitExFonts(true);
    Names listed;
    for (int i = 0; i < Manager.Count(); ++i)
        listed.push_back(Manager.GetExFontName(i));
    // Four user values come first, then the machine's. The machine's A is skipped because the
    // user's A holds the name, so seven values give six fonts.
    EXPECT_EQ(listed, (Names{"A", "Bad", "Gone", "New", "M", "New2"}));

    // A font that cannot be loaded still gets a handle and keeps its path, and Flag 2 marks it.
    // Missing and damaged files share that flag; `LoadError` tells why the damaged one failed.
    const TExFont& missing = *Manager.GetExFontPointer(Manager.GetExFontHandle("Gone", 1, 0));
    EXPECT_EQ(missing.Caps().Flag, 2);
    EXPECT_EQ(missing.FileName(), gone);
    EXPECT_TRUE(missing.Registered());
    const TExFont& damaged = *Manager.GetExFontPointer(Manager.GetExFontHandle("Bad", 1, 0));
    EXPECT_EQ(damaged.Caps().Flag, 2);
    EXPECT_NE(damaged.LoadError().find("Неверный формат файла"), std::string::npos);

    Names enumerated;
    Manager.EnumerateExFonts([&enumerated](HExFont, const std::string& name,
                                           std::int32_t) { enumerated.push_back(name); },
                             ExFontTypeSymbols | ExFontTypeLines | ExFontTypeFills);
    // Enumeration passes over the two fonts with Flag 2, so Bad and Gone drop out and four of the
    // six names remain.
    EXPECT_EQ(enumerated, (Names{"A", "New", "M", "New2"}));

    // Old became New in the user's hive; the damaged file kept its value.
    const auto user = HiveFonts(HKEY_CURRENT_USER);
    EXPECT_EQ(user, (std::vector<std::pair<std::string, std::string>>{
                        {"A", a}, {"Bad", bad}, {"Gone", gone}, {"New", renamed}}));
    // The skipped A keeps its value in the machine hive: being hidden by a user font does not
    // uninstall it.
    EXPECT_EQ(HiveFonts(HKEY_LOCAL_MACHINE), (std::vector<std::pair<std::string, std::string>>{
                                                 {"A", m}, {"M", m}, {"New2", machineRenamed}}));

    // ASSERT, because the next line reads element 1 and would run past the end of a shorter list.
    ASSERT_EQ(Asked().size(), 2u); // the damaged file, then the missing ones
    EXPECT_EQ(Asked()[1].Text, "Ошибка инициализации ex-шрифтов:\r\r\"Gone\" (" + gone + ")");

    Manager.InitExFonts(true);
    EXPECT_EQ(Manager.Count(), 6) << "a second call does nothing";
}

TEST_F(ExFontManagerTest, DamagedMachineHiveIsIgnored)
{
    Install(HKEY_CURRENT_USER, "A", Font("a.xfs", "A"));
    // Overwrites the machine hive's file with text that does not parse. The user's font must still
    // load, so one bad hive may not stop the other.
    WriteFile(MachineFile(), "this is no hive\n[[[", 0644);
    EXPECT_NO_THROW(Manager.InitExFonts(false));
    EXPECT_EQ(Manager.Count(), 1);
}

TEST_F(ExFontManagerTest, OverrideAnswersActAsTheTableSays)
{
    // One row per way of settling a name clash. `Questions` counts the boxes shown and `Replaced`
    // tells which file must own the name afterwards.
    struct Case {
        const char* Name;
        TOverrideExistingExFont Override;
        std::vector<int> Answers;
        bool Result;
        std::size_t Questions;
        bool Replaced;
    };
    const Case cases[] = {
        {"no", oefNo, {}, false, 0, false},
        {"ask, no", oefAsk, {mrNo}, false, 1, false},
        {"ask, yes", oefAsk, {mrYes}, true, 1, true},
        {"yes", oefYes, {}, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The hives outlast a pass of the loop, while the manager, recorder and folder are new in
        // each. Without clearing, the previous row's N would already be installed and the first
        // registration would clash.
        ClearInstalled();
        ExFontManager manager;
        ScopedTyping typing;
        TestFolder dir;
        const std::string first = dir / "first.xfs";
        const std::string second = dir / "second.xfs";
        WriteFontFile(first, ExFontTypeSymbols, "N", {"A"});
        // Both files hold a font named N, which causes the clash; the paths tell them apart later.
        WriteFontFile(second, ExFontTypeSymbols, "N", {"A", "B"});
        // `oefAsk` asks nothing here because N is still free. The recorder is already running, so
        // a question at this point would break the counts of the rows expecting none.
        ASSERT_TRUE(manager.RegisterExFont(first, true, oefAsk)) << c.Name;
        const HExFont handle = manager.GetExFontHandle("N", 1, 0);
        for (int answer : c.Answers)
            typing.Service->QueueAnswer(answer);

        EXPECT_EQ(manager.RegisterExFont(second, true, c.Override), c.Result) << c.Name;
        EXPECT_EQ(typing.Service->Asked().size(), c.Questions) << c.Name;
        const std::string expected = c.Replaced ? second : first;
        // Registering writes to both hives, so a replacement must change both. A refusal must
        // leave the first path in both.
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
            SCOPED_TRACE(root == HKEY_CURRENT_USER ? "current user" : "local machine");
            EXPECT_EQ(HiveFonts(root),
                      (std::vector<std::pair<std::string, std::string>>{{"N", expected}}))
                << c.Name;
        }
        // The name keeps naming one installed font, now of the file chosen.
        EXPECT_EQ(manager.GetExFontHandle("N", 1, 0), handle) << c.Name;
        EXPECT_EQ(manager.GetExFontFileName(handle), expected) << c.Name;
        EXPECT_TRUE(manager.IsRegisteredExFont(handle)) << c.Name;
        EXPECT_EQ(manager.Count(), 1) << c.Name;
    }
}

TEST_F(ExFontManagerTest, RegisterRefusesMissingAndDamagedFiles)
{
    // A missing file is refused silently: the result is false and no box appears, although the
    // second argument is the one that brings up a box for the damaged file below.
    EXPECT_FALSE(Manager.RegisterExFont(Fonts / "none.xfs", true, oefAsk));
    EXPECT_TRUE(Asked().empty());

    const std::string bad = Fonts / "bad.xfs";
    WriteBytes(bad, std::vector<std::uint8_t>(400, 7));
    const std::string text = "Неверный формат файла (\"" + bad + "\")";
    // The second argument picks how a damaged file is reported. With false the error is thrown;
    // with true the same text goes into a box and the call returns false. The single box counted
    // afterwards shows that the throwing call displayed none.
    try {
        Manager.RegisterExFont(bad, false, oefAsk);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), text);
    }
    EXPECT_FALSE(Manager.RegisterExFont(bad, true, oefAsk));
    ASSERT_EQ(Asked().size(), 1u);
    EXPECT_EQ(Asked()[0].Text, text);
    // Neither attempt may leave a trace: no list entry and no registry value.
    EXPECT_EQ(Manager.Count(), 0);
    EXPECT_TRUE(HiveFonts(HKEY_CURRENT_USER).empty());
}

TEST_F(ExFontManagerTest, InstallByMaskAndUnregister)
{
    // Of the four files, two get installed. b.XFL shows that the extension's case does not matter,
    // c.txt is passed over although its content is a valid font, and bad.xfp fails. The call still
    // returns true.
    Font("a.xfs", "A");
    Font("b.XFL", "B", ExFontTypeLines);
    Font("c.txt", "C");
    WriteBytes(Fonts / "bad.xfp", {1});
    EXPECT_TRUE(Manager.RegisterExFontByMask(Fonts / "*", false, oefAsk));
    EXPECT_EQ(Manager.Count(), 2);
    EXPECT_EQ(HiveFonts(HKEY_CURRENT_USER).size(), 2u);
    ASSERT_EQ(Asked().size(), 1u) << "one box for the failures";
    // `/` binds tighter than `+`, so the path is joined before the text is put together. Unlike
    // the text for a single file, this one ends in a carriage return.
    EXPECT_EQ(Asked()[0].Text, "Неверный формат файла (\"" + Fonts / "bad.xfp" + "\")\r");

    const HExFont a = Manager.GetExFontHandle("A", 1, 0);
    // Unregistering removes the value from both hives, leaving just B in each, but keeps the list
    // entry. Handles already given out therefore stay valid.
    EXPECT_TRUE(Manager.UnregisterExFont("A", true));
    EXPECT_FALSE(Manager.IsRegisteredExFont(a));
    EXPECT_EQ(Manager.GetExFontHandle("A", 1, 0), a) << "the font stays listed";
    EXPECT_EQ(HiveFonts(HKEY_CURRENT_USER).size(), 1u);
    EXPECT_EQ(HiveFonts(HKEY_LOCAL_MACHINE).size(), 1u);

    // The second attempt finds no value to remove, so it fails and shows a box. That box is
    // element 1, after the one from the mask.
    EXPECT_FALSE(Manager.UnregisterExFont("A", true));
    ASSERT_EQ(Asked().size(), 2u);
    EXPECT_EQ(Asked()[1].Text, "Не удалось удалить \"A\" из реестра");
}

TEST_F(ExFontManagerTest, HandleLookups)
{
    // This font takes handle 0 and deliberately bears the name of the built-in line font. The
    // first row of the table shows that the built-in one wins the lookup.
    ASSERT_TRUE(Manager.RegisterExFont(Font("l.xfl", "Стандартный набор линий", ExFontTypeLines),
                                       true, oefAsk));
    ASSERT_TRUE(Manager.RegisterExFont(Font("abc.xfs", "ABC знак"), true, oefAsk));
    struct Case {
        std::string Name;
        int Flags;
        std::int32_t DefaultType;
        HExFont Expected;
    };
    // Flags 1 demands a match, so "nothing" finds no font. With 0 an unmatched name falls back to
    // the built-in font of the default type: 1 symbols, 2 lines, 4 fills. Type 3 combines two
    // bits, fits no single font and gives `NoExFont`. The last two rows show that letter case is
    // ignored for Latin letters but not for Cyrillic ones.
    const Case cases[] = {
        {"Стандартный набор линий", 1, 0, BuiltInLines},
        {"Стандартный набор символов", 1, 0, BuiltInSymbols},
        {"", 0, 4, BuiltInFills},
        {"", 0, 1, BuiltInSymbols},
        {"", 0, 2, BuiltInLines},
        {"", 0, 3, NoExFont},
        {"nothing", 1, 1, NoExFont},
        {"nothing", 0, 1, BuiltInSymbols},
        {"abc знак", 1, 0, 1},
        {"abc ЗНАК", 1, 0, NoExFont},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Manager.GetExFontHandle(c.Name, c.Flags, c.DefaultType), c.Expected) << c.Name;
    }

    // Paths match without regard to case, so ABC.XFS finds abc.xfs, the second font registered.
    EXPECT_EQ(Manager.GetExFontHandleByFileName(Fonts / "ABC.XFS"), 1);
    EXPECT_EQ(Manager.GetExFontHandleByFileName(""), NoExFont);
    EXPECT_EQ(Manager.GetExFontType(BuiltInFills), ExFontTypeFills);
    // Handle 7 belongs to no font. The queries answer with neutral values, 0, -1 and null, and do
    // not throw.
    EXPECT_EQ(Manager.GetExFontType(7), 0);
    EXPECT_EQ(Manager.GetExFontVersion(7), -1);
    EXPECT_EQ(Manager.GetExFontPointer(-5), nullptr);
    TExFontCaps caps;
    Manager.GetExFontCapsByHandle(BuiltInSymbols, caps);
    EXPECT_EQ(caps.SymbolNumber, 24);
    EXPECT_EQ(caps.Flag, 1);
    EXPECT_EQ(ExFontCapsText(caps.Description), "Стандартный набор символов");
    Manager.GetExFontCaps("ABC знак", caps);
    EXPECT_EQ(caps.ExFontType, ExFontTypeSymbols);
    // A freshly registered font has Flag 0, against 1 for a built-in font and 2 for one whose file
    // failed.
    EXPECT_EQ(caps.Flag, 0);
}

/// A document font block of a font named `name`.
std::vector<std::uint8_t> DocumentBlock(const std::string& name)
{
    const std::vector<std::uint8_t> file = FontBytes(*MakeFont(ExFontTypeSymbols, name, {"A"}));
    TBytesStream s;
    // The length goes in front of the font's bytes, so a reader knows where the font ends inside a
    // larger document.
    WriteStreamInteger(s, static_cast<std::int32_t>(file.size()));
    s.WriteBuffer(file.data(), static_cast<std::int64_t>(file.size()));
    return s.Bytes();
}

TEST_F(ExFontManagerTest, DocumentFontsGetUniqueNames)
{
    // The same block is loaded three times. All the fonts stay, under handles 0 to 2, and the
    // clash is settled by a suffix: the third becomes N_2.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        TBytesStream s(DocumentBlock("N"));
        TExFont* font = Manager.LoadFontFromStream(s, true);
        ASSERT_NE(font, nullptr);
        EXPECT_TRUE(font->Hidden());
        EXPECT_EQ(font->Handle(), i);
    }
    EXPECT_EQ(Manager.GetExFontName(2), "N_2");
    EXPECT_EQ(Manager.GetExFontPointer(2)->Count(), 1);
    int enumerated = 0;
    Manager.EnumerateExFonts(
        [&enumerated](HExFont, const std::string&, std::int32_t) { ++enumerated; },
        ExFontTypeSymbols);
    // Hidden fonts count in the list but are left out of enumeration.
    EXPECT_EQ(enumerated, 0);

    std::vector<std::uint8_t> lying = DocumentBlock("L");
    // The stored length now promises one byte more than the block holds. The other input, two
    // bytes, is too short even for the four-byte length. Both must end in the same read error and
    // add no font.
    lying.pop_back();
    for (const auto& bytes : {lying, std::vector<std::uint8_t>{1, 2}}) {
        SCOPED_TRACE(bytes.size());
        TBytesStream s(bytes);
        try {
            Manager.LoadFontFromStream(s, false);
            ADD_FAILURE() << "read";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Ошибка чтения из потока");
        }
    }
    EXPECT_EQ(Manager.Count(), 3);
}

TEST_F(ExFontManagerTest, InstallingTheNameOfADocumentFontLeavesThatFont)
{
    TBytesStream block(DocumentBlock("X"));
    // The document's X has one item while the file's X has two, so the count of 1 checked below
    // proves that the carried font was not overwritten. The pointer is used after another font
    // joins the list, so adding must not move existing fonts.
    TExFont* carried = Manager.LoadFontFromStream(block, true);
    ASSERT_NE(carried, nullptr);
    const std::string file = Font("x.xfs", "X");

    ASSERT_TRUE(Manager.RegisterExFont(file, true, oefAsk));
    EXPECT_EQ(Manager.Count(), 2);
    EXPECT_EQ(carried->Count(), 1) << "the document's own items";
    EXPECT_EQ(carried->FileName(), "");
    EXPECT_FALSE(carried->Registered());
    // Looked up by file, since the name X now belongs to two fonts.
    const HExFont installed = Manager.GetExFontHandleByFileName(file);
    EXPECT_EQ(installed, 1);
    EXPECT_TRUE(Manager.IsRegisteredExFont(installed));
    Names enumerated;
    Manager.EnumerateExFonts([&enumerated](HExFont, const std::string& name,
                                           std::int32_t) { enumerated.push_back(name); },
                             ExFontTypeSymbols);
    EXPECT_EQ(enumerated, (Names{"X"}));

    // The name resolves to the installed font, although the document's X comes earlier in the
    // list.
    EXPECT_TRUE(Manager.UnregisterExFont("X", true));
    EXPECT_FALSE(Manager.IsRegisteredExFont(installed));
}

TEST(ExFontsUnit, StartsTheListFormatsAndCursors)
{
    TStartupList list;
    ExFontManager manager;
    TCursorTable cursors;
    AddExFontsUnit(list, manager, cursors);
    // Sets another colour first, so the grey found afterwards must come from `Initialize`.
    SetExSelectionColor(clRed);
    list.Initialize();
    EXPECT_EQ(GetExSelectionColor(), clGray);
    for (int index : {201, 204, 100, 101}) {
        SCOPED_TRACE(index);
        EXPECT_TRUE(cursors.IsInstalled(index)) << index;
    }
    // Puts a font in the list so that `Finalize` has something to clear.
    manager.AddNew();
    EXPECT_EQ(manager.Count(), 1);
    list.Finalize();
    EXPECT_EQ(manager.Count(), 0);
}

} // namespace
} // namespace ovl::test::exfont_manager_test
