/*
 * Checks the stored form of a single font state, be it a symbol, a line or a fill, and the values
 * worked out from its figures. Save and Load pass a state through a memory stream, and GoldenCases
 * pairs states built in code with records spelled out field by field; the round trip and the
 * truncation test share those pairs. Records of older versions are written out by hand in their
 * own test, since SaveToStream is given no version to write for. The remaining tests build states
 * directly, without a stream, and check the radius, the bounds and the colour set.
 */
#include "exfonts/figures/ArcFigure.h"
#include "exfonts/figures/CharFigure.h"
#include "exfonts/figures/FigureFactory.h"
#include "exfonts/fonts/ExFontReadError.h"
#include "exfonts/fonts/Line.h"
#include "exfonts/fonts/Polygon.h"
#include "exfonts/fonts/StateFactory.h"
#include "exfonts/fonts/Symbol.h"
#include "exfonts/tests/GoldenBytes.h"
#include "platform/io/MemoryStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ovl::test::state_record_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The cast to a reference throws std::bad_cast when the kind does not make a TPointFigure, so a
// wrong kind fails the test at once.
std::unique_ptr<TExFontFigure> Point(TFigureKind kind, float x, float y, float pen = 1,
                                     std::uint8_t adjust = 0)
{
    auto figure = NewFigure(kind);
    auto& point = dynamic_cast<TPointFigure&>(*figure);
    point.SetPos({x, y});
    point.SetPenWidth(pen);
    point.SetAdjustColor(adjust);
    return figure;
}

/// The record of a figure list of one point figure of the current form.
GoldenBytes OnePointList(float x, float y)
{
    GoldenBytes b;
    // The I32 after the first byte is the number of figures; an empty list appears in the records
    // below as U8(1), I32(0). The pen width of 1 is Point's default, so a golden state whose point
    // has another pen needs its own bytes.
    b.U8(1).I32(1).U8(fkPoint).U8(0).I32(0).F32(1.0F).F32(x).F32(y);
    return b;
}

Bytes Save(TCustomSymbol& state)
{
    TBytesStream s;
    state.SaveToStream(s);
    return s.Bytes();
}

// The caller passes the font type because it selects the kind of state to create. When given,
// consumed receives the stream position after the read; it keeps its old value if the loader
// throws.
std::unique_ptr<TCustomSymbol> Load(const Bytes& bytes, std::int32_t version, std::int32_t fontType,
                                    std::int64_t* consumed = nullptr)
{
    TBytesStream s(bytes);
    auto state = LoadStateFromStream(nullptr, s, version, fontType);
    if (consumed)
        *consumed = s.Position();
    return state;
}

// Expected is the record, in the current version, of exactly what Make builds, including the
// fields Make leaves at their defaults.
struct GoldenCase {
    const char* Name;
    std::int32_t FontType;
    std::function<std::unique_ptr<TCustomSymbol>()> Make;
    Bytes Expected;
};

std::vector<GoldenCase> GoldenCases()
{
    return {
        {"symbol", ExFontTypeSymbols,
         [] {
             auto state = std::make_unique<TSymbol>(nullptr);
             state->SetStateDescription("Вид");
             state->SetStateRadius(12);
             state->Figures().AddFigure(Point(fkPoint, 1, 2));
             return state;
         },
         // "Вид" in Windows-1251.
         GoldenBytes().Str({0xC2, 0xE8, 0xE4}).I16(12).Append(OnePointList(1, 2))},
        {"line", ExFontTypeLines,
         [] {
             // The state radius is not set, and the record holds I16(0) for it although the line
             // has figures: saving writes the stored radius, not a computed one. The period length
             // is not set either and shows up as its default, 40.
             auto state = std::make_unique<TLine>(nullptr);
             state->SetBeginLength(5);
             state->BeginFigures().AddFigure(Point(fkPoint, 0, 1));
             state->PeriodFigures().AddFigure(Point(fkPoint, 2, 3));
             state->SetEndLength(-7);
             state->SetOs_line(true);
             state->SetEmptyDlin(9);
             state->SetScaleByWholePeriod(true);
             return state;
         },
         GoldenBytes()
             .Ascii("")
             .I16(0)
             .I16(5)
             .Append(OnePointList(0, 1))
             .I16(40)
             .Append(OnePointList(2, 3))
             .I16(-7)
             .U8(1)
             .I32(0)
             .U8(1)
             .I16(9)
             .U8(0)
             .U8(1)},
        {"fill", ExFontTypeFills,
         [] {
             auto state = std::make_unique<TPolygon>(nullptr);
             state->Figures().AddFigure(Point(fkPoint, 4, 4));
             // Only the X period is set; the I16(20) that follows it in the record is the default
             // Y period.
             state->SetXPeriod(30);
             state->SetDX(-5);
             state->SetFixBkColor(true);
             state->SetBkColor(0x00ABCDEF);
             // The point at (4, 4) lies outside this rectangle, so the bytes match only if the
             // bounds are saved as set and not worked out again from the figures.
             state->SetBoundsRect({1, 2, 3, -4});
             return state;
         },
         GoldenBytes()
             .Ascii("")
             .I16(0)
             .Append(OnePointList(4, 4))
             .I16(30)
             .I16(20)
             .I16(-5)
             .U8(1)
             .I32(0x00ABCDEF)
             .F32(1)
             .F32(2)
             .F32(3)
             .F32(-4)},
    };
}

TEST(StateRecord, EveryKindIsWrittenAsItsTableSaysAndReadsBackEqual)
{
    for (const GoldenCase& c : GoldenCases()) {
        SCOPED_TRACE(c.Name);
        auto state = c.Make();
        EXPECT_EQ(Save(*state), c.Expected) << c.Name;
        std::int64_t consumed = 0;
        auto read = Load(c.Expected, CurrentItemVersion, c.FontType, &consumed);
        // A loader can fill the fields correctly and still stop early, which would shift
        // everything read after it from the same stream.
        EXPECT_EQ(consumed, static_cast<std::int64_t>(c.Expected.size())) << c.Name;
        // Equality is judged by saving the state that was read: a field lost or misread on the way
        // in changes the bytes on the way out.
        EXPECT_EQ(Save(*read), c.Expected) << c.Name;
    }
}

TEST(StateRecord, CutAtEveryOffsetRaisesAnErrorNamingTheState)
{
    for (const GoldenCase& c : GoldenCases()) {
        SCOPED_TRACE(c.Name);
        // The full length is left out because the whole record must load; n = 0 is an empty
        // stream. Every shorter prefix must throw, so in the current version not even the last
        // field may be treated as optional.
        for (std::size_t n = 0; n < c.Expected.size(); ++n) {
            SCOPED_TRACE(n);
            const Bytes cut(c.Expected.begin(),
                            c.Expected.begin() + static_cast<std::ptrdiff_t>(n));
            // Only EExFontReadError is accepted: another exception type passes this catch and
            // fails the test. ADD_FAILURE does not return, so one offset that reads without an
            // error does not hide the others.
            try {
                Load(cut, CurrentItemVersion, c.FontType);
                ADD_FAILURE() << c.Name << " cut at " << n << " read without an error";
            } catch (const EExFontReadError& e) {
                EXPECT_NE(e.Message().find("записи состояния"), std::string::npos)
                    << c.Name << " cut at " << n << ": " << e.Message();
            }
        }
    }
}

TEST(StateRecord, OlderVersionsReadTheirGatedFields)
{
    // Version 8: no state radius, int16 coordinates; a fill's bounds as int32.
    const Bytes fill8 = GoldenBytes()
                            .Ascii("")
                            .U8(1)
                            .I32(1)
                            .U8(fkPoint)
                            .U8(0)
                            .I32(0)
                            .F32(2)
                            .I16(-3)
                            .I16(4)
                            .I16(10)
                            .I16(11)
                            .I16(1)
                            .U8(0)
                            .I32(5)
                            .I32(-1)
                            .I32(2)
                            .I32(3)
                            .I32(-4);
    std::int64_t consumed = 0;
    auto read = Load(fill8, 8, ExFontTypeFills, &consumed);
    EXPECT_EQ(consumed, static_cast<std::int64_t>(fill8.size()));
    auto& fill = dynamic_cast<TPolygon&>(*read);
    EXPECT_EQ(fill.XPeriod(), 10);
    EXPECT_EQ(fill.BkColor(), 5);
    // An int32 and a float are both four bytes long, so the consumed count cannot tell which one
    // was read; these values can.
    EXPECT_EQ(fill.BoundsRect(), (TSingleRect{-1, 2, 3, -4}));
    EXPECT_EQ(dynamic_cast<const TPointFigure&>(fill.Figures().Item(0)).Pos().x, -3.0F);

    // Version 4: no bounds at all; any font type other than 1 and 2 is a fill.
    const Bytes fill4 = GoldenBytes().Ascii("").U8(1).I32(0).I16(10).I16(11).I16(1).U8(0).I32(5);
    // The assignment destroys the version 8 state, so the reference fill must not be used from
    // here on.
    read = Load(fill4, 4, 3, &consumed);
    EXPECT_EQ(consumed, static_cast<std::int64_t>(fill4.size()));
    EXPECT_EQ(dynamic_cast<TPolygon&>(*read).YPeriod(), 11);

    // Version 11: a line without the segment and whole-period flags.
    const Bytes line11 = GoldenBytes()
                             .Ascii("")
                             .I16(3)
                             .I16(0)
                             .U8(1)
                             .I32(0)
                             .I16(25)
                             .U8(1)
                             .I32(0)
                             .I16(0)
                             .U8(1)
                             .I32(0)
                             .U8(1)
                             .I16(4);
    read = Load(line11, 11, ExFontTypeLines, &consumed);
    EXPECT_EQ(consumed, static_cast<std::int64_t>(line11.size()));
    auto& line = dynamic_cast<TLine&>(*read);
    EXPECT_EQ(line.PeriodLength(), 25);
    EXPECT_TRUE(line.Os_line());
    EXPECT_EQ(line.EmptyDlin(), 4);
    // The version 11 record ends before this flag, so the value is the one a state has when
    // nothing is read for it.
    EXPECT_FALSE(line.SegmentSeparate());
}

TEST(StateRecord, StateRadiusIsRecomputedOnlyWhenNotPositive)
{
    TSymbol symbol(nullptr);
    symbol.Figures().AddFigure(Point(fkPoint, 3, 4, 2));
    // No radius has been set yet, so it is computed: the point is 5 from the origin, half the pen
    // adds 1, and one more unit makes 7. A positive value, such as the 50 below, is returned as it
    // stands.
    EXPECT_EQ(symbol.StateRadius(), 7);
    symbol.SetStateRadius(50);
    EXPECT_EQ(symbol.StateRadius(), 50);
    symbol.SetStateRadius(-1);
    EXPECT_EQ(symbol.StateRadius(), 7);
}

TEST(StateRecord, LineRadiusIsTheWidestOfItsThreeLists)
{
    TLine line(nullptr);
    // The distance along the line does not count: x = 100 leaves the result at 7, which comes from
    // the end figure's y.
    line.PeriodFigures().AddFigure(Point(fkPoint, 100, 2));
    line.EndFigures().AddFigure(Point(fkPoint, 0, -6));
    // |-6| + 0.5, then one more.
    EXPECT_EQ(line.CalcRadius(), 7);
    // With no figures the extra unit is not added either.
    EXPECT_EQ(TLine(nullptr).CalcRadius(), 0);
}

TEST(StateRecord, FillBoundsTakeInFiguresWithYUpwards)
{
    TPolygon fill(nullptr);
    fill.Figures().AddFigure(Point(fkPoint, 5, 3));
    EXPECT_EQ(fill.CalcRadius(), 1);
    // Top is raised from -3 to 0 and Bottom stays -3, as stored fonts have it.
    EXPECT_EQ(fill.BoundsRect(), (TSingleRect{5, 0, 5, -3}));

    auto arc = NewFigure(fkArc);
    auto& a = dynamic_cast<TArcFigure&>(*arc);
    // The arc's angles are given as points, here both on the circle itself, 4 units from its
    // centre.
    a.SetPos({10, -10});
    a.SetRadius(4);
    a.SetAngle1({14, -10});
    a.SetAngle2({10, -6});
    fill.Figures().AddFigure(std::move(arc));
    auto ch = NewFigure(fkChar);
    auto& c = dynamic_cast<TCharFigure&>(*ch);
    c.SetPos({20, -20});
    c.SetSize(8); // half size 5
    fill.Figures().AddFigure(std::move(ch));
    // The result is dropped; the call is made so that the bounds take in the two figures added
    // since the last one.
    fill.CalcRadius();
    // The arc's circle reaches y -14 (14 turned up), the character's box
    // x 25 and y -25.
    EXPECT_EQ(fill.BoundsRect(), (TSingleRect{5, 0, 25, 25}));
}

TEST(StateRecord, BoundsOfEveryKind)
{
    TSymbol symbol(nullptr);
    symbol.Figures().AddFigure(Point(fkPoint, 3, 4, 2));
    symbol.Figures().AddFigure(Point(fkPoint, -1, -2, 0));
    // Each side one whole unit beyond the extremes, pens included.
    EXPECT_EQ(symbol.GetBoundsRect(nullptr), (TSingleRect{-2, 6, 5, -3}));

    TSymbol turned(nullptr);
    turned.Figures().AddFigure(Point(fkPoint, 3, 4, 0));
    TExDrawParams params;
    InitExDrawParams(params);
    params.Rotation = 90;
    // Size 10 makes a design unit one pixel; turned by 90 degrees, (3, 4)
    // lies at the device offset (-4, -3).
    EXPECT_EQ(turned.GetBoundsRect(&params), (TSingleRect{-5, -2, -3, -4}));

    TLine line(nullptr);
    line.PeriodFigures().AddFigure(Point(fkPoint, 0, 3, 0));
    line.BeginFigures().AddFigure(Point(fkPoint, 0, -5, 0));
    line.SetBeginLength(6);
    line.SetEndLength(100); // no end figures: the end adds nothing
    // The beginning's 6 and the default period of 40 make the right side 46. The extra unit is
    // added to the height only: 3 + 1 = 4 and -5 - 1 = -6.
    EXPECT_EQ(line.GetBoundsRect(nullptr), (TSingleRect{0, 4, 46, -6}));

    TPolygon fill(nullptr);
    fill.SetXPeriod(30);
    // Without figures the bounds are one period cell, 30 by the default 20.
    EXPECT_EQ(fill.GetBoundsRect(nullptr), (TSingleRect{0, 20, 30, 0}));
}

TEST(StateRecord, ColoursAreGatheredFromEveryList)
{
    TLine line(nullptr);
    line.BeginFigures().AddFigure(Point(fkPoint, 0, 0, 1, 1));
    line.PeriodFigures().AddFigure(Point(fkPoint, 0, 0, 1, 2));
    line.EndFigures().AddFigure(Point(fkPoint, 0, 0, 1, 7));
    TFigureColorSet colors;
    line.GetColorsSet(colors);
    // The string starts with the highest index, so its ones stand for 7, 2 and 1. Each list holds
    // a different index, and skipping one list would lose its digit.
    EXPECT_EQ(colors, TFigureColorSet("10000110"));
}

} // namespace
} // namespace ovl::test::state_record_test
