// Items kept as the record bytes they were read from: they must read to the
// same end, write what decoding them would write, and give up the bytes once
// anything of them is edited.

#include "base/streams/StreamHelpers.h"
#include "exfonts/figures/ArcFigure.h"
#include "exfonts/figures/CharFigure.h"
#include "exfonts/figures/FigureFactory.h"
#include "exfonts/figures/LineFigure.h"
#include "exfonts/figures/PolyLineFigure.h"
#include "exfonts/figures/RectangleTextFigure.h"
#include "exfonts/fonts/CustomExFontItem.h"
#include "exfonts/fonts/ExFontReadError.h"
#include "exfonts/fonts/Line.h"
#include "exfonts/fonts/Polygon.h"
#include "exfonts/fonts/StateFactory.h"
#include "exfonts/fonts/Symbol.h"
#include "exfonts/tests/FontFixtures.h"
#include "exfonts/tests/GoldenBytes.h"
#include "platform/io/FileStream.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Cp1251.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace ovl::test::kept_record_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

/// Every byte but 0 once, as a name in the stored code page.
std::string EveryByteName()
{
    std::string bytes;
    for (int c = 1; c < 256; ++c)
        bytes.push_back(static_cast<char>(c));
    return Cp1251ToUtf8(bytes);
}

/// Fills `list` with a figure of every kind that has a body, with values off
/// their defaults; with `picture` the picture too.
void AddFigures(TFigures& list, bool picture)
{
    for (int k = fkPoint; k <= MaxKnownFigureKind; ++k) {
        const auto kind = static_cast<TFigureKind>(k);
        if (kind == fkBitmap && !picture)
            continue;
        auto figure = NewFigure(kind);
        figure->SetAdjustColor(static_cast<std::uint8_t>(k % 4));
        figure->SetPenWidth(0.25F * float(k));
        if (auto* poly = dynamic_cast<TPolyLineFigure*>(figure.get()))
            poly->SetPoints({{1, 2}, {3, -4}, {5.5F, 6}});
        if (auto* line = dynamic_cast<TLineFigure*>(figure.get())) {
            line->SetPos(0, {-1, -2});
            line->SetPos(1, {3, 4});
        }
        if (auto* arc = dynamic_cast<TArcFigure*>(figure.get()))
            arc->SetAngle2({0.5F, -0.5F});
        if (auto* symbol = dynamic_cast<TCharFigure*>(figure.get())) {
            symbol->SetSymbol(u'Ж');
            symbol->SetFontName("Arial");
        }
        if (auto* text = dynamic_cast<TRectangleTextFigure*>(figure.get())) {
            text->SetFixText(EveryByteName());
            text->SetNumber(3);
        }
        list.AddFigure(std::move(figure));
    }
}

/// An item of `fontType` with two scales of two states, its figures in every
/// list a state of the type has.
Bytes ItemOf(std::int32_t fontType, bool picture)
{
    TCustomExFontItem item;
    item.SetDescription(EveryByteName());
    item.SetColorNames({"Красный", ""});
    item.SetContactNames({"a"});
    item.SetMapScaleLinked(true);
    item.SetRullerPos({1, 2, 3, 4});
    item.AddNew(fontType, "первое", 0);
    item.AddNew(fontType, "второе", 1);
    item.AddNewScale(fontType, 2.5);
    for (int scale = 0; scale < 2; ++scale) {
        for (int state = 0; state < 2; ++state) {
            TCustomSymbol& s = item.GetItems(scale, state);
            s.SetStateRadius(static_cast<std::int16_t>(10 * scale + state));
            if (auto* symbol = dynamic_cast<TSymbol*>(&s)) {
                AddFigures(symbol->Figures(), picture);
            } else if (auto* line = dynamic_cast<TLine*>(&s)) {
                AddFigures(line->BeginFigures(), false);
                AddFigures(line->PeriodFigures(), picture);
                line->SetOs_line(true);
            } else if (auto* fill = dynamic_cast<TPolygon*>(&s)) {
                AddFigures(fill->Figures(), picture);
                fill->SetFixBkColor(true);
            }
        }
    }
    return ItemRecord(item);
}

/// The head of an item record of `version` with `states` states, up to the
/// scale count.
GoldenBytes Head(std::int32_t version, std::uint8_t exist, std::uint8_t states,
                 std::uint8_t linked = 0)
{
    GoldenBytes b;
    b.I32(version).U8(exist).U8(0).U8(states).U8(0).I16(7).Ascii("item").I32(0).I32(0).U8(linked);
    b.F32(0).F32(0).F32(1).F32(1).F64(1);
    return b;
}

/// The header of a figure record of the current form.
GoldenBytes& Figure(GoldenBytes& b, TFigureKind kind)
{
    return b.U8(kind).U8(0).I32(0).F32(1);
}

/// A symbol item of one scale and one state whose figure list is `list`
/// (OnlyLines and count first).
Bytes SymbolItem(const GoldenBytes& list, std::uint8_t exist = 1)
{
    return Head(15, exist, 1).I32(1).F64(1).Ascii("s").I16(0).Append(list);
}

GoldenBytes TextList(float x0, float y0, float x1, float y1)
{
    GoldenBytes b;
    b.U8(0).I32(1);
    Figure(b, fkTextInRect).F32(x0).F32(y0).F32(x1).F32(y1).I32(0).U8(0).Ascii("f").Ascii("");
    return b.U8(204).U8(0);
}

GoldenBytes PointList(std::uint8_t onlyLines, TFigureKind kind = fkPoint)
{
    GoldenBytes b;
    b.U8(onlyLines).I32(1);
    Figure(b, kind);
    if (kind == fkPoint)
        b.F32(1).F32(2);
    return b;
}

/// A line item of one state whose three flags are as given.
Bytes LineItem(std::uint8_t axis, std::uint8_t segment, std::uint8_t whole)
{
    GoldenBytes b = Head(15, 1, 1);
    b.I32(1).F64(1).Ascii("s").I16(0);
    for (int part = 0; part < 3; ++part)
        b.I16(5).Append(PointList(1));
    return b.U8(axis).I16(0).U8(segment).U8(whole);
}

/// A fill item of one state with the background flag as given.
Bytes FillItem(std::uint8_t fixBackground)
{
    GoldenBytes b = Head(15, 1, 1);
    b.I32(1).F64(1).Ascii("s").I16(0).Append(PointList(1));
    return b.I16(10).I16(10).I16(0).U8(fixBackground).I32(0xFF).F32(0).F32(0).F32(1).F32(1);
}

struct RecordCase {
    const char* Name;
    std::int32_t FontType;
    Bytes Record;
    /// Written back byte for byte when untouched (true for every record in
    /// the form the writer writes).
    bool Canonical;
};

std::vector<RecordCase> RecordCases()
{
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    return {
        {"symbols, every figure", ExFontTypeSymbols, ItemOf(ExFontTypeSymbols, false), true},
        {"lines, every figure", ExFontTypeLines, ItemOf(ExFontTypeLines, false), true},
        {"fills, every figure", ExFontTypeFills, ItemOf(ExFontTypeFills, false), true},
        {"symbols with a picture", ExFontTypeSymbols, ItemOf(ExFontTypeSymbols, true), true},
        {"lines with a picture", ExFontTypeLines, ItemOf(ExFontTypeLines, true), true},
        {"fills with a picture", ExFontTypeFills, ItemOf(ExFontTypeFills, true), true},
        {"a font type without states of its own", 3, FillItem(1), true},
        {"a figure of an unknown kind", ExFontTypeSymbols,
         SymbolItem(PointList(0, static_cast<TFigureKind>(200))), true},
        {"text corners not comparable", ExFontTypeSymbols, SymbolItem(TextList(NaN, 0, 1, NaN)),
         true},
        {"text corners x reversed", ExFontTypeSymbols, SymbolItem(TextList(2, 0, 1, 1)), false},
        {"text corners y reversed", ExFontTypeSymbols, SymbolItem(TextList(0, 2, 1, 1)), false},
        {"Exist 2", ExFontTypeSymbols, SymbolItem(PointList(1), 2), false},
        {"Exist 0 with a state", ExFontTypeSymbols, SymbolItem(PointList(1), 0), false},
        {"Exist 1 without states", ExFontTypeSymbols, Head(15, 1, 0).I32(1).F64(1), false},
        {"no scales", ExFontTypeSymbols, Head(15, 0, 0).I32(0), false},
        {"map scale link 2", ExFontTypeSymbols, Head(15, 0, 0, 2).I32(1).F64(1), false},
        {"OnlyLines 2", ExFontTypeSymbols, SymbolItem(PointList(2)), false},
        {"line axis flag 2", ExFontTypeLines, LineItem(2, 0, 1), false},
        {"line segment flag 2", ExFontTypeLines, LineItem(0, 2, 1), false},
        {"line whole-period flag 2", ExFontTypeLines, LineItem(0, 1, 2), false},
        {"fill background flag 2", ExFontTypeFills, FillItem(2), false},
        {"version 14", ExFontTypeSymbols,
         Head(14, 1, 1).I32(1).F64(1).Ascii("s").I16(0).Append(PointList(1)), false},
    };
}

// Every record is read to its end and no further (another record follows
// it), and an item left untouched writes what the same item decoded writes:
// the record itself when it is in the writer's form, the writer's form of it
// otherwise.
TEST(KeptRecord, UntouchedItemsWriteWhatDecodedOnesWrite)
{
    for (const RecordCase& c : RecordCases()) {
        SCOPED_TRACE(c.Name);
        const Bytes next = Head(15, 0, 0).I32(1).F64(3);
        TBytesStream in(GoldenBytes().Append(c.Record).Append(next));
        TCustomExFontItem untouched;
        untouched.LoadFromStream(in, c.FontType);
        EXPECT_EQ(in.Position(), static_cast<std::int64_t>(c.Record.size()));

        TBytesStream again(c.Record);
        TCustomExFontItem decoded;
        decoded.LoadFromStream(again, c.FontType);
        ASSERT_GE(decoded.ScaleCount(), 1); // decodes it
        const Bytes written = ItemRecord(untouched);
        EXPECT_EQ(written, ItemRecord(decoded));
        if (c.Canonical)
            EXPECT_EQ(written, c.Record);
        else
            EXPECT_NE(written, c.Record);

        TCustomExFontItem follower;
        follower.LoadFromStream(in, ExFontTypeSymbols);
        EXPECT_EQ(follower.GetScalesList(0).Scale(), 3.0);
    }
}

// Any edit, through the item or through a state or figure it hands out,
// reaches the bytes written; looking alone changes nothing.
TEST(KeptRecord, EditsAreWrittenAndLookingIsNot)
{
    const Bytes record = ItemOf(ExFontTypeSymbols, false);
    struct Edit {
        const char* Name;
        void (*Apply)(TCustomExFontItem&);
        bool Changes;
    };
    const Edit edits[] = {
        {"caps looked at", [](TCustomExFontItem& i) { (void)i.Caps(); }, false},
        {"texts counted", [](TCustomExFontItem& i) { (void)i.GetTextCount(ExFontTypeSymbols); },
         false},
        {"description", [](TCustomExFontItem& i) { i.SetDescription("другое"); }, true},
        {"map scale ratio", [](TCustomExFontItem& i) { i.SetMapScaleRatio(2); }, true},
        {"state name", [](TCustomExFontItem& i) { i.GetItems(1, 1).SetStateDescription("x"); },
         true},
        {"figure colour",
         [](TCustomExFontItem& i) {
             static_cast<TSymbol&>(i.GetItems(0, 0)).Figures().Item(2).SetAdjustColor(9);
         },
         true},
        {"state deleted", [](TCustomExFontItem& i) { i.Delete(0); }, true},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.Name);
        TCustomExFontItem item;
        TBytesStream in(record);
        item.LoadFromStream(in, ExFontTypeSymbols);
        e.Apply(item);
        const Bytes written = ItemRecord(item);
        EXPECT_EQ(written != record, e.Changes);
        TCustomExFontItem back;
        TBytesStream again(written);
        back.LoadFromStream(again, ExFontTypeSymbols);
        EXPECT_EQ(ItemRecord(back), written);
    }
}

// A record cut anywhere is refused with the reader's error, and leaves a
// kept item as it was.
TEST(KeptRecord, CutRecordsAreRefusedAndLeaveTheItemAsItWas)
{
    const Bytes kept = ItemOf(ExFontTypeSymbols, false);
    const Bytes whole = ItemOf(ExFontTypeLines, false);
    TCustomExFontItem item;
    TBytesStream first(kept);
    item.LoadFromStream(first, ExFontTypeSymbols);
    for (std::size_t n = 0; n < whole.size(); ++n) {
        TBytesStream in(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)));
        try {
            item.LoadFromStream(in, ExFontTypeLines);
            ADD_FAILURE() << "read when cut at " << n;
        } catch (const EExFontReadError& e) {
            EXPECT_EQ(e.Message().rfind("Ошибка чтения записи знака", 0), 0U)
                << n << ": " << e.Message();
        }
    }
    EXPECT_EQ(ItemRecord(item), kept);
}

// A count past the bytes left is refused naming the count and every record
// it failed in.
TEST(KeptRecord, CountsPastTheirBytesAreRefusedNamingWhere)
{
    GoldenBytes points;
    points.U8(1).I32(1);
    Figure(points, fkPolyline).I32(1000).F32(0).F32(0);
    GoldenBytes longText;
    longText.U8(0).I32(1);
    Figure(longText, fkChar).F32(0).F32(0).U16(65).I32(8).U8(0).I32(MaxStreamStringLength + 1);
    const struct {
        const char* Name;
        Bytes Record;
        const char* Message;
    } cases[] = {
        {"figures", SymbolItem(GoldenBytes().U8(0).I32(100000)),
         "Ошибка чтения записи знака: Ошибка чтения записи состояния: Ошибка чтения списка "
         "фигур: число фигур"},
        {"points", SymbolItem(points),
         "Ошибка чтения записи знака: Ошибка чтения записи состояния: Ошибка чтения списка "
         "фигур: фигура 1 из 1: Ошибка чтения записи фигуры вида 2: число точек"},
        {"string", SymbolItem(longText), "Ошибка чтения из потока\nОшибка чтения записи знака"},
        {"scales", Head(15, 0, 0).I32(1000).F64(1), "Ошибка чтения записи знака: число масштабов"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TCustomExFontItem item;
        TBytesStream in(c.Record);
        try {
            item.LoadFromStream(in, ExFontTypeSymbols);
            ADD_FAILURE() << "read";
        } catch (const EExFontReadError& e) {
            EXPECT_EQ(e.Message().rfind(c.Message, 0), 0U) << e.Message();
        }
    }
}

// Records read one after another through a buffered file, some larger than
// the buffer and some decoded at once, each end where the next begins.
TEST(KeptRecord, RecordsFollowEachOtherThroughAFile)
{
    TestFolder folder;
    const std::string path = folder / "items.bin";
    std::vector<Bytes> records;
    for (int i = 0; i < 60; ++i) {
        TCustomExFontItem item;
        item.AddNew(ExFontTypeSymbols, std::to_string(i), 0);
        auto& list = static_cast<TSymbol&>(item.GetItems(0, 0)).Figures();
        // Every seventh a picture; every tenth a large chain of points.
        AddFigures(list, i % 7 == 0);
        if (i % 10 == 0) {
            auto poly = NewFigure(fkPolygon);
            static_cast<TPolyLineFigure&>(*poly).SetPointCount(9000 + i);
            list.AddFigure(std::move(poly));
        }
        records.push_back(ItemRecord(item));
    }
    {
        TFileStream out(path, fmCreate);
        for (const Bytes& r : records)
            out.WriteBuffer(r.data(), static_cast<std::int64_t>(r.size()));
    }
    TFileStream in(path, fmOpenRead | fmShareDenyWrite);
    std::int64_t end = 0;
    for (const Bytes& r : records) {
        TCustomExFontItem item;
        item.LoadFromStream(in, ExFontTypeSymbols);
        end += static_cast<std::int64_t>(r.size());
        ASSERT_EQ(in.Position(), end);
        EXPECT_EQ(ItemRecord(item), r);
    }
}

// Threads that look at one kept item together decode it once and all see it.
TEST(KeptRecord, ThreadsLookingTogetherSeeOneDecodedItem)
{
    const Bytes record = ItemOf(ExFontTypeSymbols, false);
    TCustomExFontItem item;
    TBytesStream in(record);
    item.LoadFromStream(in, ExFontTypeSymbols);
    std::vector<const TCustomSymbol*> seen(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back([&item, &seen, t] { seen[t] = &item.GetItems(1, 1); });
    for (auto& thread : threads)
        thread.join();
    for (const TCustomSymbol* state : seen)
        EXPECT_EQ(state, &item.GetItems(1, 1));
    EXPECT_EQ(ItemRecord(item), record);
}

} // namespace
} // namespace ovl::test::kept_record_test
