/*
 * Moves font items through the real Qt clipboard and checks both the bytes put there and the slots
 * they land in. Copying writes an item count followed by the item records, framed as a block under
 * a format named after the font type. Pasting looks for the target font's own format, parses the
 * block and then fills slots, reporting the codes it used. The clipboard is shared by the tests
 * here, so each one puts its own content there before reading it.
 */
#include "exfonts/fonts/ExFontClipboard.h"

#include "base/streams/StreamHelpers.h"
#include "exfonts/fonts/EFSelectedItems.h"
#include "exfonts/fonts/ExFontManager.h"
#include "exfonts/tests/FontFixtures.h"
#include "platform/io/MemoryStream.h"
#include "platform/qt/QtString.h"
#include "platform/ui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test::exfont_clipboard_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

/// Puts raw blocks of several formats on the clipboard at once.
void PutBlocks(const std::vector<std::pair<std::string, Bytes>>& blocks)
{
    // The clipboard takes ownership in setMimeData, so the object is not deleted here.
    auto* data = new QMimeData;
    for (const auto& [name, block] : blocks) {
        data->setData(ToQString(TClipboardFormat(name).MimeType()),
                      QByteArray(reinterpret_cast<const char*>(block.data()),
                                 static_cast<qsizetype>(block.size())));
    }
    // All formats go in with one call, because setMimeData replaces the whole clipboard content.
    QGuiApplication::clipboard()->setMimeData(data);
}

Bytes Block(const Bytes& payload)
{
    return MakeClipboardBlock(payload);
}

TEST(ExFontClipboard, SelectedItemsGoAsOneBlockOfTheirBytes)
{
    ScopedTyping typing;
    auto font = MakeFont(ExFontTypeLines, "L", {"A", "B", "", "D", "E"});
    TEFSelectedItems selected;
    // Codes are added out of order, yet the records are expected in ascending order: 0, 3, 4.
    for (int code : {4, 0, 3, 2, 9})
        selected.Add(code); // an empty slot and one beyond the font are skipped
    font->CopyItemsToClipboard(selected);

    // The count is a little-endian int32 and covers the items really written, 3 of the 5 selected
    // codes.
    Bytes expected{3, 0, 0, 0};
    for (int code : {0, 3, 4}) {
        const Bytes record = ItemRecord(*font->Items(code));
        expected.insert(expected.end(), record.begin(), record.end());
    }
    TClipboard clipboard;
    Bytes payload;
    ASSERT_TRUE(clipboard.GetBlock(TClipboardFormat("KalvoExFont Line"), payload));
    EXPECT_EQ(payload, expected);
    // A line font offers its items under the line format and not under that of symbols.
    EXPECT_FALSE(clipboard.HasFormat(TClipboardFormat("KalvoExFont Symbol")));
}

TEST(ExFontClipboard, PastedItemsFillTheCodeAndTheEmptySlotsAfterIt)
{
    ScopedTyping typing;
    auto source = MakeFont(ExFontTypeSymbols, "S", {"X", "Y"});
    TEFSelectedItems both;
    both.Add(0);
    both.Add(1);
    source->CopyItemsToClipboard(both);

    struct Case {
        const char* Name;
        std::vector<std::string> Slots;
        int Code;
        std::vector<int> Used;
        std::vector<std::string> After;
    };
    // The first item replaces whatever is at the code, later ones take empty slots after it, and
    // the font grows when none is left. At code 3, D is overwritten, the empty slot 4 is filled
    // and F stays. Code 5 in a font of one slot is pulled back to 1. In the last case the empty
    // slot 1 is passed over because it lies before the code.
    const Case cases[] = {
        {"at code 3", {"A", "B", "C", "D", "", "F"}, 3, {3, 4}, {"A", "B", "C", "X", "Y", "F"}},
        {"past the end", {"A"}, 5, {1, 2}, {"A", "X", "Y"}},
        {"no empty slot after", {"A", "", "C"}, 2, {2, 3}, {"A", "", "X", "Y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto font = MakeFont(ExFontTypeSymbols, "T", c.Slots);
        TEFSelectedItems used;
        // A leftover code that must be gone afterwards: the paste replaces the list instead of
        // adding to it.
        used.Add(77);
        ASSERT_TRUE(font->PasteItemsFromClipBoard(c.Code, used)) << c.Name;
        std::vector<int> codes;
        for (int i = 0; i < used.Count(); ++i)
            codes.push_back(used.Codes(i));
        EXPECT_EQ(codes, c.Used) << c.Name;
        std::vector<std::string> after;
        for (int i = 0; i < font->Count(); ++i)
            after.push_back(font->Items(i) ? font->Items(i)->Description() : "");
        EXPECT_EQ(after, c.After) << c.Name;
        // SymbolNumber is the index of the last slot in use, here also the last slot of the font.
        EXPECT_EQ(font->Caps().SymbolNumber, font->Count() - 1) << c.Name;
        // A pasted item belongs to the font it lands in, not to the one it was copied from.
        EXPECT_EQ(font->Items(c.Used[0])->Exfont(), font->Handle()) << c.Name;
    }
}

TEST(ExFontClipboard, OtherFormatsAndDamagedBlocksPasteNothing)
{
    ScopedTyping typing;
    auto source = MakeFont(ExFontTypeSymbols, "S", {"X"});
    TEFSelectedItems one;
    one.Add(0);
    source->CopyItemsToClipboard(one);
    const Bytes record = ItemRecord(*source->Items(0));

    auto lines = MakeFont(ExFontTypeLines, "L", {"A"});
    TEFSelectedItems used;
    // The clipboard holds symbols and the target is a line font, so its format is not found.
    EXPECT_FALSE(lines->PasteItemsFromClipBoard(0, used)) << "a block of another format";

    // The count says 2 but one record follows, so parsing succeeds once and then runs out of
    // bytes.
    Bytes twoButOne{2, 0, 0, 0};
    twoButOne.insert(twoButOne.end(), record.begin(), record.end());
    Bytes shortBlock = Block(twoButOne);
    const std::vector<Bytes> bad = {
        Block(twoButOne),                                // a count its records do not fill
        Bytes(shortBlock.begin(), shortBlock.end() - 5), // a length beyond the block
        Block({0xFF, 0xFF, 0xFF, 0x7F}),                 // a count the bytes cannot hold
    };
    for (std::size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        PutBlocks({{"KalvoExFont Symbol", bad[i]}});
        auto font = MakeFont(ExFontTypeSymbols, "T", {"A", ""});
        EXPECT_FALSE(font->PasteItemsFromClipBoard(1, used)) << i;
        EXPECT_EQ(font->Items(0)->Description(), "A") << i;
        // The intact first record of the short block must not be left behind in slot 1: a paste
        // takes all items or none.
        EXPECT_EQ(font->Items(1), nullptr) << i;
        EXPECT_EQ(font->Count(), 2) << i;
    }

    // A protected font whose password is not given takes nothing.
    source->CopyItemsToClipboard(one);
    auto locked = MakeFont(ExFontTypeSymbols, "P", {"A"});
    locked->SetPassword("p");
    // The clipboard holds a good block again, so the refusal can come from the lock alone. No
    // password was queued, which counts as not given.
    EXPECT_FALSE(locked->PasteItemsFromClipBoard(0, used));
    EXPECT_EQ(locked->Items(0)->Description(), "A");
    EXPECT_EQ(typing.Service->PasswordsAsked, 1);
}

TEST(ExFontClipboard, CutAndDeleteEmptyTheSlots)
{
    ScopedTyping typing;
    ExFontManager manager;
    TExFont* font = manager.AddNew();
    // The new font takes its type from the caps of a temporary fill font; the items added below
    // are fills too.
    font->SetCaps(MakeFont(ExFontTypeFills, "F", {})->Caps());
    for (const char* name : {"A", "B", "C"})
        font->SetItem(font->Count(), MakeItem(ExFontTypeFills, name));
    TEFSelectedItems selected;
    selected.Add(2);
    font->CutItemsToClipBoard(0, selected);
    EXPECT_EQ(font->Items(2), nullptr);
    // With slot 2 emptied the last used slot is 1, and SymbolNumber follows it down.
    EXPECT_EQ(font->Caps().SymbolNumber, 1);
    EXPECT_TRUE(IsExFontSymbolsInClipboard(ExFontTypeFills));

    TEFSelectedItems pasted;
    EXPECT_TRUE(manager.PasteSymbolsFromClipBoard(0, 2, pasted));
    EXPECT_EQ(font->Items(2)->Description(), "C");
    // The selection still holds 2, so both A and C are deleted. B in slot 1 remains, which keeps
    // SymbolNumber at 1.
    selected.Add(0);
    manager.DeleteSymbols(0, selected);
    EXPECT_EQ(font->Items(0), nullptr);
    EXPECT_EQ(font->Caps().SymbolNumber, 1);
    // The manager has one font, at index 0, so index 5 finds none.
    EXPECT_FALSE(manager.PasteSymbolsFromClipBoard(5, 0, pasted)) << "no font";
}

TEST(ExFontClipboard, FormatsAreLookedAtInOrder)
{
    // A count of zero and no records: three of the cases below still expect true, so the answer
    // rests on the format and not on the content.
    const Bytes empty = Block({0, 0, 0, 0});
    struct Case {
        std::vector<std::string> Formats;
        std::int32_t Type;
        bool Expected;
    };
    // The first format found in the order symbol, line, polygon decides, and its type must be in
    // the asked mask. With symbol and line present, asking for lines fails although a line block
    // is there; asking for lines or fills succeeds on line and polygon because line is found
    // first.
    const Case cases[] = {
        {{"KalvoExFont Symbol", "KalvoExFont Line"}, ExFontTypeLines, false},
        {{"KalvoExFont Symbol", "KalvoExFont Line"}, ExFontTypeSymbols, true},
        {{"KalvoExFont Line", "KalvoExFont Polygon"}, ExFontTypeFills, false},
        {{"KalvoExFont Line", "KalvoExFont Polygon"}, ExFontTypeLines | ExFontTypeFills, true},
        {{"KalvoExFont Polygon"}, ExFontTypeFills, true},
        {{"KalvoExFont Figures Block"}, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << testing::PrintToString(c.Formats) << " to type " << c.Type);
        std::vector<std::pair<std::string, Bytes>> blocks;
        for (const std::string& name : c.Formats)
            blocks.emplace_back(name, empty);
        PutBlocks(blocks);
        EXPECT_EQ(IsExFontSymbolsInClipboard(c.Type), c.Expected) << c.Formats[0] << " " << c.Type;
    }
}

} // namespace
} // namespace ovl::test::exfont_clipboard_test
