/*
 * Checks the byte record of an item with its scales, states and figures against records put
 * together field by field. Save and Load pass an item through a byte stream; FillSample builds a
 * sample item and SampleBytes spells out its record, so the two must be changed together. Records
 * of older versions are written out by hand, because saving gives version 15 only. Tests of bad
 * input load it into a filled item and compare the saved form afterwards. The last tests work
 * mainly on items in memory: adding and deleting states, the limits on counts, text placeholders,
 * radii and colours.
 */
#include "base/streams/StreamHelpers.h"
#include "exfonts/figures/FigureFactory.h"
#include "exfonts/figures/PointFigure.h"
#include "exfonts/figures/RectangleTextFigure.h"
#include "exfonts/fonts/CustomExFontItem.h"
#include "exfonts/fonts/ExFontItem.h"
#include "exfonts/fonts/ExFontReadError.h"
#include "exfonts/fonts/Line.h"
#include "exfonts/fonts/StateFactory.h"
#include "exfonts/fonts/Symbol.h"
#include "exfonts/tests/GoldenBytes.h"
#include "platform/io/MemoryStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test::item_record_test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Strings = std::vector<std::string>;

Bytes Save(TCustomExFontItem& item)
{
    TBytesStream s;
    item.SaveToStream(s);
    return s.Bytes();
}

/// Reads `bytes` into `item`; the bytes consumed.
std::int64_t Load(TCustomExFontItem& item, const Bytes& bytes,
                  std::int32_t fontType = ExFontTypeSymbols)
{
    TBytesStream s(bytes);
    item.LoadFromStream(s, fontType);
    // Reading starts at 0, so the position is the number of bytes taken. Tests compare it with the
    // record size to show that the reader stops exactly at the end.
    return s.Position();
}

/// A symbol state record of the current form named `name`, with radius
/// `radius` and an empty figure list.
GoldenBytes EmptySymbolState(std::string_view name, std::int16_t radius)
{
    GoldenBytes b;
    // After the name and radius comes the figure list: its OnlyLines flag, then a count of 0.
    b.Ascii(name).I16(radius).U8(1).I32(0);
    return b;
}

/// An item of two scales (1 and 2.5) of two named states each.
void FillSample(TCustomExFontItem& item)
{
    item.SetDescription("Sign");
    item.SetColorNames({"Red"});
    item.SetRullerPos({1, 2, 3, 4});
    item.SetMapScaleRatio(0.5);
    // Both states go in at index 0, so the second pushes the first back and the order is "a", "b".
    // The scale of 2.5 is added after them and gets two unnamed states of its own, which the last
    // two lines change without touching the first scale.
    item.AddNew(ExFontTypeSymbols, "b", 0);
    item.AddNew(ExFontTypeSymbols, "a", 0);
    item.AddNewScale(ExFontTypeSymbols, 2.5);
    item.GetItems(1, 0).SetStateDescription("c");
    item.GetItems(1, 1).SetStateRadius(9);
}

Bytes SampleBytes()
{
    // After the version come six caps bytes: four single bytes, of which the third is the state
    // count, and a 16-bit radius, 80 because FillSample leaves it as a new item has it. The scales
    // follow the map scale ratio: their count, then for each its factor and its states. A scale
    // has no state count of its own, so the 2 in the caps holds for both.
    return GoldenBytes()
        .I32(15)
        .U8(1)
        .U8(0)
        .U8(2)
        .U8(0)
        .I16(80)
        .Ascii("Sign")
        .I32(1)
        .Ascii("Red")
        .I32(0)
        .U8(0)
        .F32(1)
        .F32(2)
        .F32(3)
        .F32(4)
        .F64(0.5)
        .I32(2)
        .F64(1.0)
        .Append(EmptySymbolState("a", 0))
        .Append(EmptySymbolState("b", 0))
        .F64(2.5)
        .Append(EmptySymbolState("c", 0))
        .Append(EmptySymbolState("", 9))
        .Bytes();
}

std::vector<std::string> StateNames(const TCustomExFontItem& item, int scale)
{
    std::vector<std::string> names;
    for (int i = 0; i < item.GetScalesList(scale).Count(); ++i)
        names.push_back(item.GetItems(scale, i).StateDescription());
    return names;
}

TEST(ItemRecord, TwoScalesOfTwoStatesAreWrittenAsTheTableSaysAndReadBack)
{
    TCustomExFontItem item;
    FillSample(item);
    const Bytes expected = SampleBytes();
    EXPECT_EQ(Save(item), expected);

    TCustomExFontItem read;
    EXPECT_EQ(Load(read, expected), static_cast<std::int64_t>(expected.size()));
    ASSERT_EQ(read.ScaleCount(), 2);
    EXPECT_EQ(read.GetScalesList(1).Scale(), 2.5);
    EXPECT_EQ(StateNames(read, 0), (Strings{"a", "b"}));
    EXPECT_EQ(StateNames(read, 1), (Strings{"c", ""}));
    EXPECT_EQ(read.ColorNames(), Strings{"Red"});
    EXPECT_EQ(read.RullerPos(), (TSingleRect{1, 2, 3, 4}));
    // A state read from a stream must point back to the item that now holds it, so going up to the
    // item and down again ends at the same state.
    EXPECT_EQ(&read.GetItems(1, 1).ExfontItem()->GetItems(1, 1), &read.GetItems(1, 1));
    EXPECT_EQ(Save(read), expected);
}

/// The 7-byte figure header of item versions before 7 for kind `kind`.
GoldenBytes OldPointFigure(std::int16_t x, std::int16_t y)
{
    GoldenBytes b;
    // The single byte 2 ends the header and is the pen width, read back as 2.0. Two 16-bit
    // coordinates follow, which makes 11 bytes in all.
    b.U8(fkPoint).U8(0).I32(0).U8(2).I16(x).I16(y);
    return b;
}

TEST(ItemRecord, CopiesAreEqualAndFree)
{
    TExFontItem item(3);
    FillSample(item);
    const auto copy = TExFontItem::CreateCopy(item, ExFontTypeSymbols);
    // The source was made for font 3, but its copy belongs to no font. The states of the copy must
    // point to the copy, or they would be left with a dangling pointer once the source is gone.
    EXPECT_EQ(copy->Exfont(), NoExFont);
    EXPECT_EQ(copy->GetItems(1, 0).ExfontItem(), copy.get());
    EXPECT_EQ(Save(*copy), SampleBytes());

    TBytesStream s(SampleBytes());
    const auto read = TExFontItem::CreateFromStream(5, s, ExFontTypeSymbols);
    EXPECT_EQ(read->Exfont(), 5);
    EXPECT_EQ(read->Description(), "Sign");
}

TEST(ItemRecord, OldVersionsReadTheirGatedFields)
{
    // Version 1: radius as one byte, no names, no map fields, states of the
    // single scale without radius, old figure headers.
    const Bytes v1 = GoldenBytes()
                         .I32(1)
                         .U8(1)
                         .U8(0)
                         .U8(1)
                         .U8(0)
                         .U8(200)
                         .Ascii("Old")
                         .Ascii("s")
                         .U8(1)
                         .I32(1)
                         .Append(OldPointFigure(-3, 4));
    TCustomExFontItem item;
    EXPECT_EQ(Load(item, v1), static_cast<std::int64_t>(v1.size()));
    // The byte is read as unsigned: taken as a signed one, 200 would come out as -56.
    EXPECT_EQ(item.Caps().Radius, 200);
    EXPECT_TRUE(item.ColorNames().empty());
    EXPECT_EQ(item.MapScaleRatio(), 1.0);
    // This record holds neither a scale count nor a factor, so its state goes into a single scale
    // of factor 1.
    ASSERT_EQ(item.ScaleCount(), 1);
    EXPECT_EQ(item.GetScalesList(0).Scale(), 1.0);
    const auto& symbol = dynamic_cast<const TSymbol&>(item.GetItems(0, 0));
    const auto& point = dynamic_cast<const TPointFigure&>(symbol.Figures().Item(0));
    EXPECT_EQ(point.Pos().x, -3.0F);
    EXPECT_EQ(point.PenWidth(), 2.0F);
    // Written back it is version 15 with six caps bytes.
    const Bytes saved = Save(item);
    // Ten bytes are compared: four of the version and six of the caps, where the radius now takes
    // two bytes.
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 10),
              GoldenBytes().I32(15).U8(1).U8(0).U8(1).U8(0).I16(200).Bytes());

    // Version 5: names, an int32 ruler and the map fields, radius still a byte.
    const Bytes v5 = GoldenBytes()
                         .I32(5)
                         .U8(0)
                         .U8(0)
                         .U8(0)
                         .U8(0)
                         .U8(7)
                         .Ascii("")
                         .I32(2)
                         .Ascii("x")
                         .Ascii("y")
                         .I32(1)
                         .Ascii("A")
                         .U8(1)
                         .I32(-1)
                         .I32(2)
                         .I32(3)
                         .I32(4)
                         .F64(0.25);
    // The item still holds the state read from version 1. This record has a state count of 0, so
    // the empty scale checked below shows that loading replaces the old content and does not add
    // to it.
    EXPECT_EQ(Load(item, v5), static_cast<std::int64_t>(v5.size()));
    EXPECT_EQ(item.Caps().Radius, 7);
    EXPECT_EQ(item.ColorNames(), (Strings{"x", "y"}));
    EXPECT_EQ(item.ContactNames(), Strings{"A"});
    EXPECT_TRUE(item.MapScaleLinked());
    EXPECT_EQ(item.RullerPos(), (TSingleRect{-1, 2, 3, 4}));
    EXPECT_EQ(item.MapScaleRatio(), 0.25);
    EXPECT_EQ(item.GetScalesList(0).Count(), 0);

    // Version 10: a 16-bit radius and a Single ruler, still one scale; the
    // states carry their radius from version 9.
    const Bytes v10 = GoldenBytes()
                          .I32(10)
                          .U8(1)
                          .U8(0)
                          .U8(1)
                          .U8(0)
                          .I16(-1)
                          .Ascii("")
                          .I32(0)
                          .I32(0)
                          .U8(0)
                          .F32(0.5F)
                          .F32(0)
                          .F32(0)
                          .F32(0)
                          .F64(1)
                          .Append(EmptySymbolState("only", 33));
    EXPECT_EQ(Load(item, v10), static_cast<std::int64_t>(v10.size()));
    EXPECT_EQ(item.RullerPos().Left, 0.5F);
    EXPECT_EQ(item.GetItems(0, 0).StateRadius(), 33);
    // The 16-bit radius is signed. Caps gives the stored -1 as it is, while CapsRadius is the call
    // that replaces a negative radius with a computed one.
    EXPECT_EQ(item.Caps().Radius, -1);
}

TEST(ItemRecord, Versions6And9ReadTheRadiiOfTheirTime)
{
    const auto head = [](std::int32_t version) {
        GoldenBytes b;
        // A 16-bit radius from version 6; an int32 ruler up to version 9.
        b.I32(version).U8(1).U8(0).U8(1).U8(0).I16(300).Ascii("").I32(0).I32(0).U8(0);
        b.I32(1).I32(2).I32(3).I32(4).F64(1);
        return b;
    };
    // Version 6: the state has no radius; figures keep the one-byte pen.
    const Bytes v6 = head(6).Ascii("s").U8(1).I32(1).Append(OldPointFigure(5, 6));
    TCustomExFontItem item;
    EXPECT_EQ(Load(item, v6), static_cast<std::int64_t>(v6.size()));
    // 300 needs both bytes. Read as a single byte it would give 44, and the fields after it would
    // start one byte too early.
    EXPECT_EQ(item.Caps().Radius, 300);
    EXPECT_EQ(item.RullerPos(), (TSingleRect{1, 2, 3, 4}));
    const auto& point6 = dynamic_cast<const TPointFigure&>(
        dynamic_cast<const TSymbol&>(item.GetItems(0, 0)).Figures().Item(0));
    EXPECT_EQ(point6.PenWidth(), 2.0F);
    EXPECT_EQ(point6.Pos().y, 6.0F);

    // Version 9: the state radius, a ten-byte figure header and still int16
    // coordinates.
    const Bytes v9 =
        head(9).Ascii("s").I16(44).U8(1).I32(1).U8(fkPoint).U8(0).I32(0).F32(0.5F).I16(-7).I16(8);
    EXPECT_EQ(Load(item, v9), static_cast<std::int64_t>(v9.size()));
    EXPECT_EQ(item.GetItems(0, 0).StateRadius(), 44);
    const auto& point9 = dynamic_cast<const TPointFigure&>(
        dynamic_cast<const TSymbol&>(item.GetItems(0, 0)).Figures().Item(0));
    // A pen of 0.5 needs the four-byte float of the newer header; the single byte used up to
    // version 6 is read as a whole number.
    EXPECT_EQ(point9.PenWidth(), 0.5F);
    EXPECT_EQ(point9.Pos().x, -7.0F);
}

TEST(ItemRecord, LineStatesFollowTheItemVersion)
{
    // Versions 11 to 13 differ in the line flags only.
    for (std::int32_t version : {11, 12, 13, 14}) {
        SCOPED_TRACE(version);
        GoldenBytes b;
        b.I32(version).U8(1).U8(0).U8(1).U8(0).I16(5).Ascii("").I32(0).I32(0).U8(0);
        b.F32(0).F32(0).F32(0).F32(0).F64(1).I32(1).F64(3);
        // The state has a name and a radius, then three figure lists, each led by a 16-bit number
        // and empty here.
        b.Ascii("").I16(0).I16(0).U8(1).I32(0).I16(40).U8(1).I32(0).I16(0).U8(1).I32(0);
        b.U8(0).I16(0);
        // Version 11 ends before this byte, version 12 has one flag more, and versions 13 and 14
        // have two. A flag read for the wrong version would leave the position off by a byte or
        // run past the end.
        if (version >= 12)
            b.U8(1);
        if (version >= 13)
            b.U8(1);
        TCustomExFontItem item;
        EXPECT_EQ(Load(item, b, ExFontTypeLines), static_cast<std::int64_t>(b.Bytes().size()))
            << version;
        const auto& line = dynamic_cast<const TLine&>(item.GetItems(0, 0));
        // A flag that the record does not hold must come out as false.
        EXPECT_EQ(line.SegmentSeparate(), version >= 12) << version;
        EXPECT_EQ(line.ScaleByWholePeriod(), version >= 13) << version;
        EXPECT_EQ(item.GetScalesList(0).Scale(), 3.0) << version;
    }
}

/// Expects reading `bytes` into a filled item to fail with an error whose
/// message holds `part`, leaving the item as it was.
template <class E>
void ExpectRefused(const Bytes& bytes, const std::string& part, const std::string& label)
{
    TCustomExFontItem item;
    FillSample(item);
    // An error of a type other than E is not caught here and fails the test, so the type is
    // checked as well as the text.
    try {
        Load(item, bytes);
        ADD_FAILURE() << label << ": read without an error";
    } catch (const E& e) {
        EXPECT_NE(e.Message().find(part), std::string::npos) << label << ": " << e.Message();
    }
    // Saving compares the whole record at once, so a load that failed halfway but had already
    // changed a field shows up here.
    EXPECT_EQ(Save(item), SampleBytes()) << label;
}

TEST(ItemRecord, CutAtEveryOffsetRaisesAnErrorAndLeavesTheItemAsItWas)
{
    const Bytes whole = SampleBytes();
    // The loop begins with an empty stream and stops one byte short of the whole record, which
    // would be read without an error.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        SCOPED_TRACE(n);
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        // The text looked for names the outermost record, so it holds at each offset, whichever
        // inner field the cut falls in.
        ExpectRefused<EExFontReadError>(cut, "записи знака", "cut at " + std::to_string(n));
    }
}

TEST(ItemRecord, BadCountsAndNewerVersionsAreRefused)
{
    // The head ends with the description, so the next number in each case is the count of colour
    // names.
    const auto head = [](std::int32_t version) {
        GoldenBytes b;
        b.I32(version).U8(1).U8(0).U8(1).U8(0).I16(5).Ascii("");
        return b;
    };
    ExpectRefused<EExFontReadError>(head(15).I32(0x7FFFFFFF).Ascii("x"), "имена цветов",
                                    "colour names");
    // No colour names, then -2 contact names: a negative count is refused just like one that is
    // too large.
    ExpectRefused<EExFontReadError>(head(15).I32(0).I32(-2), "имена точек привязки",
                                    "contact names");
    ExpectRefused<EExFontReadError>(
        head(15).I32(0).I32(0).U8(0).F32(0).F32(0).F32(0).F32(0).F64(1).I32(1000).F64(1),
        "число масштабов", "scale count");
    // A state whose figure list claims more figures than the bytes hold.
    ExpectRefused<EExFontReadError>(
        head(10).I32(0).I32(0).U8(0).F32(0).F32(0).F32(0).F32(0).F64(1).Ascii("").I16(0).U8(1).I32(
            50),
        "списка фигур", "figure count");
    // A figure's string over the limit (a symbol of version 10 is one byte):
    // the stream's read error, then the records it failed in on the next line.
    ExpectRefused<EExFontReadError>(
        head(10)
            .I32(0)
            .I32(0)
            .U8(0)
            .F32(0)
            .F32(0)
            .F32(0)
            .F32(0)
            .F64(1)
            .Ascii("")
            .I16(0)
            .U8(1)
            .I32(1)
            .U8(12)
            .U8(0)
            .I32(0)
            .F32(1)
            .F32(0)
            .F32(0)
            .U8(65)
            .I32(8)
            .U8(0)
            .I32(MaxStreamStringLength + 1),
        "Ошибка чтения из потока\nОшибка чтения записи знака: ", "string over its limit");
    // Version 16 is one above the version that is written. It raises a different error type, so a
    // caller can tell a newer record from a damaged one.
    ExpectRefused<EVersionMismatch>(head(16), "[ExFontItem]", "newer version");
}

TEST(ItemRecord, StatesAreAddedAndDeletedInEveryScale)
{
    TCustomExFontItem item;
    item.AddNewScale(ExFontTypeLines, 2); // no states yet: none added
    EXPECT_EQ(item.GetScalesList(1).Count(), 0);
    item.AddNew(ExFontTypeLines, "x", 0);
    item.AddNew(ExFontTypeLines, "y", 1);
    EXPECT_EQ(StateNames(item, 0), (Strings{"x", "y"}));
    EXPECT_EQ(StateNames(item, 1), (Strings{"x", "y"}));
    EXPECT_NE(dynamic_cast<TLine*>(&item.GetItems(1, 1)), nullptr);
    // The count is per scale: two scales of two states each give 2, not 4.
    EXPECT_EQ(item.Caps().StateNumber, 2);

    item.AddNew(3, "ignored", 0); // no state class for type 3
    EXPECT_EQ(item.GetScalesList(0).Count(), 2);
    // With two states, index 2 would still append but 3 is out of range. The count checked next
    // shows that the failed call left no state behind.
    EXPECT_THROW(item.AddNew(ExFontTypeLines, "z", 3), EListError);
    EXPECT_EQ(item.GetScalesList(1).Count(), 2);

    item.Delete(0);
    EXPECT_EQ(StateNames(item, 1), Strings{"y"});
    EXPECT_EQ(item.Caps().StateNumber, 1);
    EXPECT_THROW(item.Delete(1), EListError);

    // A third scale gets new, empty, unnamed states.
    TExFontItemScales& third = item.AddNewScale(ExFontTypeLines, 4);
    // One state is left in the other scales after the deletion, and a new scale must match them in
    // number.
    EXPECT_EQ(third.Count(), 1);
    EXPECT_EQ(third.Item(0).StateDescription(), "");
}

TEST(ItemRecord, TheStateAndScaleCountsStopAt255)
{
    TCustomExFontItem item;
    for (int i = 0; i < MaxItemStates; ++i)
        item.AddNew(ExFontTypeSymbols, "", i);
    // The 256th state would wrap the stored count and be lost on writing.
    EXPECT_THROW(item.AddNew(ExFontTypeSymbols, "", 0), Exception);
    EXPECT_EQ(item.GetScalesList(0).Count(), MaxItemStates);
    TCustomExFontItem read;
    // A full count must survive its single byte: 255 states are written and 255 read back.
    Load(read, Save(item));
    EXPECT_EQ(read.GetScalesList(0).Count(), MaxItemStates);

    // States added to one scale behind the item's back cannot be written.
    item.GetScalesList(0).Add(NewState(ExFontTypeSymbols, &item));
    TBytesStream unwritten;
    EXPECT_THROW(item.SaveToStream(unwritten), Exception);
    // The counts have to be checked before the first byte goes out, or the stream would be left
    // with part of a record.
    EXPECT_EQ(unwritten.Size(), 0);
    TCustomExFontItem uneven;
    uneven.AddNewScale(ExFontTypeSymbols, 2);
    // Scale 0 now has one state and scale 1 has none. The record has a single state count for all
    // scales, so this item cannot be written.
    uneven.GetScalesList(0).Add(NewState(ExFontTypeSymbols, &uneven));
    EXPECT_THROW(uneven.SaveToStream(unwritten), Exception);
    EXPECT_EQ(unwritten.Size(), 0);

    TCustomExFontItem scales;
    // A new item already has one scale, so the loop starts at 1: 254 additions bring the total to
    // 255.
    for (int i = 1; i < MaxItemScales; ++i)
        scales.AddNewScale(ExFontTypeSymbols, i);
    try {
        scales.AddNewScale(ExFontTypeSymbols, 1);
        ADD_FAILURE() << "the 256th scale was added";
    } catch (const Exception& e) {
        // The message is compared letter for letter, so a change to its wording has to be made
        // here too.
        EXPECT_EQ(e.Message(), "Количество массштабов символа не должно превышать 255");
    }
    EXPECT_EQ(scales.ScaleCount(), MaxItemScales);
}

std::unique_ptr<TExFontFigure> Placeholder(std::int32_t number, const std::string& fixText = "")
{
    auto figure = NewFigure(fkTextInRect);
    auto& text = dynamic_cast<TRectangleTextFigure&>(*figure);
    text.SetNumber(number);
    text.SetFixText(fixText);
    return figure;
}

TEST(ItemRecord, TextPlaceholdersAreCountedOncePerNumber)
{
    TCustomExFontItem item;
    item.AddNew(ExFontTypeSymbols, "", 0);
    item.AddNew(ExFontTypeSymbols, "", 1);
    TFigures& first = dynamic_cast<TSymbol&>(item.GetItems(0, 0)).Figures();
    first.AddFigure(Placeholder(1));
    first.AddFigure(Placeholder(1));
    first.AddFigure(Placeholder(7, "fixed")); // a fixed text is no placeholder
    first.AddFigure(Placeholder(2));
    dynamic_cast<TSymbol&>(item.GetItems(0, 1)).Figures().AddFigure(Placeholder(2));
    // The numbers found are 1, 1 and 2 in the first state and 2 in the second. Repeats are dropped
    // across states as well as within one, which leaves 1 and 2.
    EXPECT_EQ(item.GetTextCount(ExFontTypeSymbols), 2);
    EXPECT_EQ(item.GetTextNumber(ExFontTypeSymbols, 0), 1);
    EXPECT_EQ(item.GetTextNumber(ExFontTypeSymbols, 1), 2);
    // An index past the last placeholder gives 0 and does not throw.
    EXPECT_EQ(item.GetTextNumber(ExFontTypeSymbols, 2), 0);
    // The last two arguments narrow the search to state 1 of scale 0. They come in the opposite
    // order to those of GetItems, which takes the scale first.
    EXPECT_EQ(item.GetTextCount(ExFontTypeSymbols, 1, 0), 1);
    EXPECT_EQ(item.GetTextNumber(ExFontTypeSymbols, 0, 1, 0), 2);

    // Numbers outside 0 to 255 count at each occurrence.
    dynamic_cast<TSymbol&>(item.GetItems(0, 1)).Figures().AddFigure(Placeholder(300));
    dynamic_cast<TSymbol&>(item.GetItems(0, 1)).Figures().AddFigure(Placeholder(300));
    // Numbers 1 and 2 count once each and 300 counts twice, so the total is 4 and index 3 is the
    // second 300.
    EXPECT_EQ(item.GetTextCount(ExFontTypeSymbols), 4);
    EXPECT_EQ(item.GetTextNumber(ExFontTypeSymbols, 3), 300);
}

TEST(ItemRecord, RadiiColoursAndEmptiness)
{
    TCustomExFontItem item;
    EXPECT_EQ(item.CalcRadius(), 0);
    item.AddNew(ExFontTypeSymbols, "", 0);
    // A state alone does not make an item non-empty; it needs a figure.
    EXPECT_TRUE(item.Empty(ExFontTypeSymbols));
    auto point = NewFigure(fkPoint);
    dynamic_cast<TPointFigure&>(*point).SetPos({3, 4});
    point->SetPenWidth(2);
    point->SetAdjustColor(3);
    dynamic_cast<TSymbol&>(item.GetItems(0, 0)).Figures().AddFigure(std::move(point));
    EXPECT_FALSE(item.Empty(ExFontTypeSymbols));
    // The figure just added does not count under a type that the item's states do not belong to.
    EXPECT_TRUE(item.Empty(7));

    // Only a negative item radius is recomputed; 0 stays.
    TExFontItemCaps caps = item.Caps();
    caps.Radius = 0;
    item.SetCaps(caps);
    EXPECT_EQ(item.CapsRadius(), 0);
    caps.Radius = -1;
    item.SetCaps(caps);
    // The point (3, 4) lies 5 from the origin and its pen is 2 wide, and 5 + 2 gives the 7
    // expected here.
    EXPECT_EQ(item.CapsRadius(), 7);
    EXPECT_EQ(item.GetItems(0, 0).StateRadius(), 7);

    // The call is made for its effect on the caps, where each adjust colour in use is one bit:
    // colour 3 gives 1 << 3 = 0x08.
    item.GetColorsSet();
    EXPECT_EQ(item.Caps().AdjustColors, 0x08);
}

} // namespace
} // namespace ovl::test::item_record_test
