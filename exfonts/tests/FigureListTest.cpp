#include "exfonts/figures/BitmapFigure.h"
#include "exfonts/figures/FigureFactory.h"
#include "exfonts/figures/Figures.h"
#include "exfonts/figures/PolyLineFigure.h"
#include "exfonts/fonts/ExFontReadError.h"
#include "exfonts/tests/GoldenBytes.h"
#include "platform/io/MemoryStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ovl::test::figure_list_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::unique_ptr<TExFontFigure> Point(TFigureKind kind, float x, float y, std::uint8_t adjust = 0)
{
    auto figure = NewFigure(kind);
    auto& point = dynamic_cast<TPointFigure&>(*figure);
    point.SetPos({x, y});
    point.SetAdjustColor(adjust);
    return figure;
}

std::unique_ptr<TExFontFigure> Figure(TFigureKind kind, std::uint8_t adjust = 0)
{
    auto figure = NewFigure(kind);
    figure->SetAdjustColor(adjust);
    return figure;
}

/// The kinds of the list in order.
std::vector<int> Kinds(const TFigures& list)
{
    std::vector<int> kinds;
    for (int i = 0; i < list.Count(); ++i)
        kinds.push_back(list.Item(i).FigureKind());
    return kinds;
}

/// The x of every figure that has a position, in order.
std::vector<float> Xs(const TFigures& list)
{
    std::vector<float> xs;
    for (int i = 0; i < list.Count(); ++i)
        xs.push_back(dynamic_cast<const TPointFigure&>(list.Item(i)).Pos().x);
    return xs;
}

Bytes Save(TFigures& list)
{
    TBytesStream s;
    list.SaveToStream(s);
    return s.Bytes();
}

/// The 10-byte figure header of the current form, kind first.
GoldenBytes Header(std::uint8_t kind, std::uint8_t adjust = 0)
{
    GoldenBytes b;
    b.U8(kind).U8(adjust).I32(0).F32(1.0F);
    return b;
}

/// [point (1.5, -2.25) in colour 2, polyline (0, 0)-(4, 1), contact (3, 4)].
void FillSample(TFigures& list)
{
    list.AddFigure(Point(fkContact, 3.0F, 4.0F));
    list.AddFigure(Point(fkPoint, 1.5F, -2.25F, 2));
    auto poly = NewFigure(fkPolyline);
    dynamic_cast<TPolyLineFigure&>(*poly).SetPoints({{0, 0}, {4, 1}});
    list.AddFigure(std::move(poly));
}

Bytes SampleBytes()
{
    return GoldenBytes()
        .U8(1)
        .I32(3)
        .Append(Header(fkPoint, 2).F32(1.5F).F32(-2.25F))
        .Append(Header(fkPolyline).I32(2).F32(0).F32(0).F32(4).F32(1))
        .Append(Header(fkContact).F32(3).F32(4))
        .Bytes();
}

TEST(FigureList, RecordIsWrittenAsItsTableSaysAndReadsBackEqual)
{
    TFigures list;
    FillSample(list);
    const Bytes expected = SampleBytes();
    EXPECT_EQ(Save(list), expected);

    TFigures read;
    TBytesStream s(expected);
    read.LoadFromStream(s, CurrentItemVersion);
    EXPECT_EQ(s.Position(), static_cast<std::int64_t>(expected.size()));
    EXPECT_EQ(Kinds(read), (std::vector<int>{fkPoint, fkPolyline, fkContact}));
    EXPECT_EQ(read.Item(0).AdjustColor(), 2);
    EXPECT_TRUE(read.OnlyLines());
    EXPECT_EQ(Save(read), expected);
}

TEST(FigureList, ReadingAppendsAndKeepsTheStoredOnlyLines)
{
    // A writer may have stored OnlyLines false for a list of lines: it is
    // kept, and written back, until something recomputes it.
    const Bytes bytes =
        GoldenBytes().U8(0).I32(1).Append(Header(fkLine).F32(0).F32(0).F32(1).F32(1)).Bytes();
    TFigures list;
    list.AddFigure(Point(fkPoint, 7, 0));
    TBytesStream s(bytes);
    list.LoadFromStream(s, CurrentItemVersion);
    EXPECT_EQ(Kinds(list), (std::vector<int>{fkPoint, fkLine}));
    EXPECT_FALSE(list.OnlyLines());
    EXPECT_EQ(Save(list)[0], 0);
    list.CheckOnlyLines();
    EXPECT_TRUE(list.OnlyLines());
}

TEST(FigureList, OldRecordsReadTheirFiguresInTheirForm)
{
    // Version 5: headers with a one-byte pen width, int16 coordinates.
    const Bytes bytes = GoldenBytes()
                            .U8(1)
                            .I32(2)
                            .U8(fkPoint)
                            .U8(1)
                            .I32(0)
                            .U8(3)
                            .I16(4)
                            .I16(-5)
                            .U8(fkContact)
                            .U8(0)
                            .I32(0)
                            .U8(1)
                            .I16(-6)
                            .I16(7)
                            .Bytes();
    TFigures list;
    TBytesStream s(bytes);
    list.LoadFromStream(s, 5);
    ASSERT_EQ(list.Count(), 2);
    const auto& first = dynamic_cast<const TPointFigure&>(list.Item(0));
    EXPECT_EQ(first.PenWidth(), 3.0F);
    EXPECT_EQ(first.Pos().x, 4.0F);
    EXPECT_EQ(first.Pos().y, -5.0F);
    EXPECT_EQ(dynamic_cast<const TPointFigure&>(list.Item(1)).Pos().y, 7.0F);
    EXPECT_EQ(s.Position(), static_cast<std::int64_t>(bytes.size()));
}

/// Expects reading `bytes` into a list of one figure to fail with a message
/// holding `part`, leaving the list as it was.
void ExpectRefused(const Bytes& bytes, std::int32_t version, const std::string& part,
                   const std::string& label)
{
    TFigures list;
    list.AddFigure(Point(fkPoint, 9, 9));
    list.AddFigure(Figure(fkFillCircle));
    TBytesStream s(bytes);
    try {
        list.LoadFromStream(s, version);
        ADD_FAILURE() << label << ": read without an error";
    } catch (const EExFontReadError& e) {
        EXPECT_NE(e.Message().find(part), std::string::npos) << label << ": " << e.Message();
    }
    EXPECT_EQ(Kinds(list), (std::vector<int>{fkPoint, fkFillCircle})) << label;
    EXPECT_FALSE(list.OnlyLines()) << label;
}

TEST(FigureList, CutAtEveryOffsetRaisesAnErrorNamingTheListAndLeavesItAsItWas)
{
    const Bytes whole = SampleBytes();
    for (std::size_t n = 0; n < whole.size(); ++n) {
        SCOPED_TRACE(n);
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        ExpectRefused(cut, CurrentItemVersion, "списка фигур", "cut at " + std::to_string(n));
    }
}

TEST(FigureList, CountsTheBytesCannotHoldAreRefusedBeforeReading)
{
    const struct {
        const char* Name;
        std::int32_t Version;
        Bytes Record;
    } cases[] = {
        {"huge count", CurrentItemVersion,
         GoldenBytes().U8(1).I32(0x7FFFFFFF).Append(Header(fkPoint).F32(0).F32(0))},
        {"negative count", CurrentItemVersion, GoldenBytes().U8(1).I32(-1)},
        // Two ten-byte headers need 20 bytes; 19 are left.
        {"one byte short of two headers", CurrentItemVersion,
         GoldenBytes().U8(1).I32(2).Append(Header(30)).Raw({0, 0, 0, 0, 0, 0, 0, 0, 0})},
        // Old headers are seven bytes: three of them do not fit in 20.
        {"old headers", 6, GoldenBytes().U8(1).I32(3).Raw({0, 0, 0, 0, 0, 0, 1, 0, 0, 0,
                                                           0, 0, 0, 0, 1, 0, 0, 0, 0, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectRefused(c.Record, c.Version, "число фигур", c.Name);
    }
}

TEST(FigureList, AddFigureKeepsTheContactsAtTheEnd)
{
    // [point, contact A, contact B] as stored: A was added first and is the
    // last figure.
    TFigures list;
    list.AddFigure(Point(fkPoint, 0, 0));
    list.AddFigure(Point(fkContact, 2, 0)); // B's position, added first: number 0
    list.AddFigure(Point(fkContact, 1, 0)); // added second, goes before: number 1
    EXPECT_EQ(Xs(list), (std::vector<float>{0, 1, 2}));

    auto poly = NewFigure(fkPolyline);
    dynamic_cast<TPolyLineFigure&>(*poly).SetPoints({{5, 0}});
    EXPECT_EQ(list.AddFigure(std::move(poly)), 1);
    EXPECT_EQ(Kinds(list), (std::vector<int>{fkPoint, fkPolyline, fkContact, fkContact}));
    EXPECT_EQ(list.GetContactNumber(), 2);

    EXPECT_EQ(list.AddFigure(Point(fkContact, 3, 0)), 2);
    EXPECT_EQ(list.GetContactNumber(), 3);
    // Contact number k is the figure at Count - 1 - k: the new one is number 2.
    EXPECT_EQ(dynamic_cast<const TPointFigure&>(list.Item(list.Count() - 1 - 2)).Pos().x, 3.0F);
}

TEST(FigureList, ContactsBeforeOtherFiguresDoNotCount)
{
    TFigures list;
    list.AddFigure(Point(fkContact, 0, 0));
    EXPECT_EQ(list.GetContactNumber(), 1);
    // A stored list may hold a contact before other figures; only the run at
    // the end counts.
    const Bytes bytes = GoldenBytes()
                            .U8(1)
                            .I32(2)
                            .Append(Header(fkPoint).F32(0).F32(0))
                            .Append(Header(fkContact).F32(0).F32(0))
                            .Bytes();
    TBytesStream s(bytes);
    list.LoadFromStream(s, CurrentItemVersion);
    EXPECT_EQ(Kinds(list), (std::vector<int>{fkContact, fkPoint, fkContact}));
    EXPECT_EQ(list.GetContactNumber(), 1);
    EXPECT_EQ(TFigures().GetContactNumber(), 0);
}

TEST(FigureList, OnlyLinesFollowsTheKindsAdded)
{
    const struct {
        TFigureKind Kind;
        bool OnlyLines;
    } cases[] = {
        {fkPoint, true},       {fkLine, true},           {fkPolyline, true},
        {fkRectangle, true},   {fkContact, true},        {fkPolygon, false},
        {fkBezier, false},     {fkFillRectangle, false}, {fkCircle, false},
        {fkFillCircle, false}, {fkArc, false},           {fkPie, false},
        {fkChord, false},      {fkChar, false},          {fkBitmap, false},
        {fkTextInRect, false}, {fkFillBezier, false},    {static_cast<TFigureKind>(20), false},
    };
    EXPECT_TRUE(TFigures().OnlyLines());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Kind);
        TFigures list;
        list.AddFigure(Figure(fkLine));
        list.AddFigure(Figure(c.Kind));
        EXPECT_EQ(list.OnlyLines(), c.OnlyLines) << int(c.Kind);
    }
}

TEST(FigureList, DeleteAndClearFreeTheirFigures)
{
    TFigures list;
    list.AddFigure(Figure(fkCircle));
    list.AddFigure(Figure(fkLine));
    list.AddFigure(Figure(fkLine));
    const TExFontFigure* second = &list.Item(1);
    const TExFontFigure* third = &list.Item(2);
    list.DeleteFigure(second);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(&list.Item(1), third);
    // OnlyLines is left as it was until something recomputes it.
    list.DeleteFigure(&list.Item(0));
    EXPECT_FALSE(list.OnlyLines());
    list.DeleteFigure(second); // no longer in the list: nothing happens
    EXPECT_EQ(list.Count(), 1);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

// Figures read from a record live in a pool of their list, figures added
// on the heap; a list holding both frees each as it was made (the sanitizers
// see a figure freed the wrong way, or a pool gone before its figures).
TEST(FigureList, FiguresReadAndAddedLiveAndDieWithTheirList)
{
    const Bytes sample = SampleBytes();
    auto readSample = [&sample](TFigures& list) {
        TBytesStream s(sample);
        list.LoadFromStream(s, CurrentItemVersion);
    };
    auto copy = std::make_unique<TFigures>();
    {
        TFigures list;
        list.AddFigure(Point(fkPoint, 10, 0));
        readSample(list); // a pool: [point, polyline, contact]
        readSample(list); // another pool, after the first contact
        list.AppendFigure(Point(fkContact, 20, 0));
        EXPECT_EQ(Kinds(list), (std::vector<int>{fkPoint, fkPoint, fkPolyline, fkContact, fkPoint,
                                                 fkPolyline, fkContact, fkContact}));

        // Pooled figures deleted alone, one of them holding points of its own.
        list.DeleteFigure(&list.Item(2));
        list.DeleteFigure(&list.Item(4));
        list.MoveFigure(0, 4); // a heap figure among pooled ones
        EXPECT_EQ(Kinds(list),
                  (std::vector<int>{fkPoint, fkContact, fkPoint, fkContact, fkPoint, fkContact}));
        EXPECT_EQ(Xs(list), (std::vector<float>{1.5F, 3, 1.5F, 3, 10, 20}));

        // The figures go to another list through their record, as a copy.
        TBytesStream s;
        list.SaveToStream(s);
        s.SetPosition(0);
        copy->LoadFromStream(s, CurrentItemVersion);

        list.Clear(); // the pools go with the figures; the list reads again
        readSample(list);
        EXPECT_EQ(Save(list), sample);
    }
    EXPECT_EQ(Xs(*copy), (std::vector<float>{1.5F, 3, 1.5F, 3, 10, 20}));
    copy->AddFigure(Figure(fkLine));
    copy->DeleteFigure(&copy->Item(0));
    EXPECT_EQ(copy->Count(), 6);
    copy.reset();
}

TEST(FigureList, ColorsSetTakesTheReplaceableColoursOfDrawnFigures)
{
    TFigures list;
    list.AddFigure(Figure(fkLine, 0));
    list.AddFigure(Figure(fkCircle, 3));
    list.AddFigure(Figure(fkPolygon, 8)); // construction line
    list.AddFigure(Figure(fkChar, 255));  // fixed colour
    list.AddFigure(Figure(fkBitmap, 1));  // pictures keep their colours
    list.AddFigure(Figure(fkContact, 2)); // contacts are not drawn
    list.AddFigure(Figure(static_cast<TFigureKind>(20), 5));
    TFigureColorSet colors;
    colors.set(6); // what the caller had stays
    list.GetColorsSet(colors);
    EXPECT_EQ(colors, TFigureColorSet("01001001"));
}

} // namespace
} // namespace ovl::test::figure_list_test
