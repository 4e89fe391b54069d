/*
 * Checks the binary records of font figures against byte strings spelled out by hand. One table
 * pairs figure builders with their expected current bytes and feeds the tests for writing, reading
 * back, truncation and buffered files; a second pairs records of older item versions with checks
 * on the fields read from them. Figures are compared through their saved bytes, so a faulty writer
 * could hide a faulty reader; the hand-written bytes guard against that. The remaining tests cover
 * counts the stream cannot satisfy, the error texts, the ordering of text corners and bitmap
 * pixels.
 */
#include "base/streams/StreamHelpers.h"
#include "exfonts/figures/ArcFigure.h"
#include "exfonts/figures/BitmapFigure.h"
#include "exfonts/figures/CharFigure.h"
#include "exfonts/figures/FigureFactory.h"
#include "exfonts/figures/PolyLineFigure.h"
#include "exfonts/figures/RectangleTextFigure.h"
#include "exfonts/fonts/ExFontReadError.h"
#include "exfonts/tests/GoldenBytes.h"
#include "platform/gdi/Bitmap.h"
#include "platform/io/FileStream.h"
#include "platform/io/MemoryStream.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ovl::test::figure_record_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Takes a non-const figure because saving may change it: a text rectangle comes out with its
// corners put in order.
Bytes Save(TExFontFigure& figure)
{
    TBytesStream s;
    figure.SaveToStream(s);
    return s.Bytes();
}

/// Reads one figure of item version `version`; `consumed` gets the bytes read.
std::unique_ptr<TExFontFigure> Load(const Bytes& bytes, std::int32_t version,
                                    std::int64_t* consumed = nullptr)
{
    TBytesStream s(bytes);
    auto figure = LoadFigureFromStream(s, version);
    // Set only after a successful load; when the reader throws, the caller's variable keeps its
    // old value.
    if (consumed)
        *consumed = s.Position();
    return figure;
}

/// The 10-byte header of the current form.
GoldenBytes Header(std::uint8_t kind, std::uint8_t adjust = 0, std::int32_t color = 0,
                   float pen = 1.0F)
{
    // Fields are appended in stored order: kind, adjust, colour, pen width, that is 1 + 1 + 4 + 4
    // bytes.
    GoldenBytes b;
    b.U8(kind).U8(adjust).I32(color).F32(pen);
    return b;
}

/// The 7-byte header of item versions before 7 (pen width as one byte).
GoldenBytes OldHeader(std::uint8_t kind, std::uint8_t pen)
{
    // Adjust and colour are fixed at zero here; only the pen differs in size, so 1 + 1 + 4 + 1
    // bytes.
    GoldenBytes b;
    b.U8(kind).U8(0).I32(0).U8(pen);
    return b;
}

using XY = std::pair<float, float>;

// Turns a point into a std::pair, which compares with == and which gtest prints as two numbers
// when a check fails.
XY Coords(TSinglePoint p)
{
    return {p.x, p.y};
}

std::vector<XY> Coords(const TSinglePointDynArray& points)
{
    std::vector<XY> result;
    for (const TSinglePoint& p : points)
        result.push_back(Coords(p));
    return result;
}

// The reference form of dynamic_cast throws std::bad_cast on a wrong class, so a reader that
// builds the wrong figure type fails the test instead of running into undefined behaviour.
template <class T> T& As(TExFontFigure& figure)
{
    return dynamic_cast<T&>(figure);
}

// T must be named at each call, since it cannot be deduced from a lambda passed as a
// std::function. It has to be a class that NewFigure really returns for the kind, or As throws.
template <class T>
std::unique_ptr<TExFontFigure> Make(TFigureKind kind, std::function<void(T&)> set)
{
    auto figure = NewFigure(kind);
    set(As<T>(*figure));
    return figure;
}

// One row of the current format: how to build a figure and the exact bytes it must save as.
struct GoldenCase {
    const char* Name;
    // A builder rather than a finished figure, so that each call gives a fresh one; the buffered
    // file test calls it hundreds of times.
    std::function<std::unique_ptr<TExFontFigure>()> MakeFigure;
    // Starts with the kind byte, which tests read as Expected[0]. Left empty only by the long
    // polyline added in the buffered file test.
    Bytes Expected;
};

// Builds the table anew on each call. The stored builders outlive this function, so whatever they
// use from it is captured by value; the setters inside them may capture by reference because Make
// runs them at once.
std::vector<GoldenCase> GoldenCases()
{
    // Five arbitrary bytes, not a whole image: the records match only if picture data is stored as
    // given, without being decoded.
    const Bytes picture{0x42, 0x4D, 0x01, 0x02, 0x03};
    auto withPicture = [picture](TFigurePictureType type) {
        return [picture, type] {
            return Make<TBitmapFigure>(fkBitmap, [&](TBitmapFigure& f) {
                f.SetPos({-1.0F, 1.0F});
                f.SetBitmapScale(0.25);
                f.Picture().SetData(type, picture);
            });
        };
    };
    // The point list is copied into the builder, as the argument is gone by the time the builder
    // runs.
    auto points = [](TFigureKind kind, TSinglePointDynArray p) {
        return [kind, p] { return Make<TPolyLineFigure>(kind, [&](auto& f) { f.SetPoints(p); }); };
    };
    // The second point has the smaller y. The expected bytes keep 0.5 before -5, so lines and
    // plain rectangles are stored in the order set, unlike the text rectangle below.
    auto line = [](TFigureKind kind) {
        return [kind] {
            return Make<TLineFigure>(kind, [](auto& f) {
                f.SetPos(0, {0.0F, 0.5F});
                f.SetPos(1, {10.0F, -5.0F});
            });
        };
    };
    auto lineBytes = [](std::uint8_t kind) {
        return Header(kind).F32(0.0F).F32(0.5F).F32(10.0F).F32(-5.0F).Bytes();
    };
    // The two angles are points, not degrees. With centre (1, 2) and radius 5, (6, 2) lies 5 along
    // x and (1, 7) lies 5 along y. The record holds centre, radius, then both points: 10 + 7 * 4 =
    // 38 bytes.
    auto arc = [](TFigureKind kind) {
        return [kind] {
            return Make<TArcFigure>(kind, [](auto& f) {
                f.SetPos({1.0F, 2.0F});
                f.SetRadius(5.0F);
                f.SetAngle1({6.0F, 2.0F});
                f.SetAngle2({1.0F, 7.0F});
            });
        };
    };
    auto arcBytes = [](std::uint8_t kind) {
        return Header(kind)
            .F32(1.0F)
            .F32(2.0F)
            .F32(5.0F)
            .F32(6.0F)
            .F32(2.0F)
            .F32(1.0F)
            .F32(7.0F)
            .Bytes();
    };
    auto circle = [](TFigureKind kind) {
        return [kind] {
            return Make<TCircleFigure>(kind, [](auto& f) {
                f.SetPos({1.0F, 2.0F});
                f.SetRadius(3.5F);
            });
        };
    };
    // The picture kinds differ in how they store their size. A bitmap has a 32-bit count of the
    // data, 5; a metafile's 32-bit count includes its own four bytes, 4 + 5 = 9; an icon has a
    // 64-bit count, 5; an empty picture ends after its type byte. Kind 20 has no fields of its own
    // and is a bare header.
    return {
        {"point",
         [] {
             return Make<TPointFigure>(fkPoint, [](auto& f) {
                 f.SetAdjustColor(2);
                 f.SetPos({1.5F, -2.25F});
             });
         },
         Header(0, 2).F32(1.5F).F32(-2.25F)},
        {"contact",
         [] {
             return Make<TPointFigure>(fkContact, [](auto& f) {
                 f.SetAdjustColor(255);
                 f.SetFixedColor(0x00112233);
                 f.SetPenWidth(0.5F);
                 f.SetPos({3.0F, 4.0F});
             });
         },
         Header(14, 255, 0x00112233, 0.5F).F32(3.0F).F32(4.0F)},
        {"line", line(fkLine), lineBytes(1)},
        {"rectangle", line(fkRectangle), lineBytes(5)},
        {"fill rectangle", line(fkFillRectangle), lineBytes(6)},
        {"polyline", points(fkPolyline, {{0, 0}, {1, 2}, {-3, 4}}),
         Header(2).I32(3).F32(0).F32(0).F32(1).F32(2).F32(-3).F32(4)},
        {"polygon without points", points(fkPolygon, {}), Header(3).I32(0)},
        {"bezier", points(fkBezier, {{0, 0}, {1, 1}, {2, 1}, {3, 0}}),
         Header(4).I32(4).F32(0).F32(0).F32(1).F32(1).F32(2).F32(1).F32(3).F32(0)},
        {"fill bezier", points(fkFillBezier, {{0, 0}, {1, 1}, {2, 1}, {0, 0}}),
         Header(16).I32(4).F32(0).F32(0).F32(1).F32(1).F32(2).F32(1).F32(0).F32(0)},
        {"circle", circle(fkCircle), Header(7).F32(1).F32(2).F32(3.5F)},
        {"fill circle", circle(fkFillCircle), Header(8).F32(1).F32(2).F32(3.5F)},
        {"arc", arc(fkArc), arcBytes(9)},
        {"pie", arc(fkPie), arcBytes(10)},
        {"chord", arc(fkChord), arcBytes(11)},
        {"char",
         [] {
             return Make<TCharFigure>(fkChar, [](auto& f) {
                 f.SetPos({1.0F, 1.0F});
                 // U+0416, which goes out low byte first as 16 04.
                 f.SetSymbol(u'Ж');
                 f.SetSize(12);
                 // The two flags combine into the single style byte 3.
                 f.SetFontStyles(ffsBold | ffsItalic);
                 f.SetFontName("Шрифт");
             });
         },
         // "Шрифт" in Windows-1251; the character as its UTF-16 code unit.
         Header(12)
             .F32(1)
             .F32(1)
             .U16(0x0416)
             .I32(12)
             .U8(3)
             .Str({0xD8, 0xF0, 0xE8, 0xF4, 0xF2})
             .U8(204)},
        {"text in rectangle",
         [] {
             return Make<TRectangleTextFigure>(fkTextInRect, [](auto& f) {
                 // Corners are set from high to low on both axes, so the expected bytes, low to
                 // high, show the reordering.
                 f.SetPos(0, {10.0F, 5.0F});
                 f.SetPos(1, {-10.0F, -5.0F});
                 f.SetNumber(2);
                 f.SetFontStyles(ffsUnderline);
                 f.SetFontName("Arial");
                 f.SetFixText("Ок");
                 f.SetTextAlignment(1);
             });
         },
         // The corners go out ordered.
         Header(15)
             .F32(-10)
             .F32(-5)
             .F32(10)
             .F32(5)
             .I32(2)
             .U8(4)
             .Ascii("Arial")
             .Str({0xCE, 0xEA})
             .U8(204)
             .U8(1)},
        {"empty picture", withPicture(fptEmpty), Header(13).F32(-1).F32(1).F64(0.25).U8(0)},
        {"bitmap", withPicture(fptBitmap),
         Header(13).F32(-1).F32(1).F64(0.25).U8(1).I32(5).Append(picture)},
        {"metafile", withPicture(fptMetafile),
         Header(13).F32(-1).F32(1).F64(0.25).U8(2).I32(9).Append(picture)},
        {"icon", withPicture(fptIcon),
         Header(13).F32(-1).F32(1).F64(0.25).U8(3).I64(5).Append(picture)},
        {"kind 20", [] { return NewFigure(static_cast<TFigureKind>(20)); }, Header(20)},
    };
}

// Compares whole byte vectors, so a wrong field size, order or value anywhere in a record shows
// up.
TEST(FigureRecord, EveryKindIsWrittenAsItsTableSays)
{
    for (const GoldenCase& c : GoldenCases()) {
        SCOPED_TRACE(c.Name);
        auto figure = c.MakeFigure();
        EXPECT_EQ(Save(*figure), c.Expected) << c.Name;
    }
}

// Reads the hand-written bytes rather than freshly saved ones, which keeps the reader's check
// independent of the writer.
TEST(FigureRecord, EveryKindReadsBackWholeAndEqual)
{
    for (const GoldenCase& c : GoldenCases()) {
        SCOPED_TRACE(c.Name);
        std::int64_t consumed = 0;
        auto figure = Load(c.Expected, CurrentItemVersion, &consumed);
        // Records follow each other in a stream with no separator, so reading one byte too few or
        // too many would spoil the next record.
        EXPECT_EQ(consumed, static_cast<std::int64_t>(c.Expected.size())) << c.Name;
        EXPECT_EQ(figure->FigureKind(), c.Expected[0]) << c.Name;
        // Saving again stands in for comparing each field: a value lost on reading changes the
        // bytes.
        EXPECT_EQ(Save(*figure), c.Expected) << c.Name;
    }
}

// Tries each proper prefix of each record. An exception of another type is not caught here and
// fails the test too.
TEST(FigureRecord, CutAtEveryOffsetRaisesAnErrorNamingTheKind)
{
    for (const GoldenCase& c : GoldenCases()) {
        SCOPED_TRACE(c.Name);
        // Stops one short of the full size, because the whole record is valid.
        for (std::size_t n = 0; n < c.Expected.size(); ++n) {
            SCOPED_TRACE(n);
            const Bytes cut(c.Expected.begin(), c.Expected.begin() + static_cast<long>(n));
            try {
                Load(cut, CurrentItemVersion);
                ADD_FAILURE() << c.Name << " cut at " << n << " was read";
            } catch (const EExFontReadError& e) {
                // With no bytes at all the kind is unknown and the message can only speak of a
                // figure record; from one byte on it must give the kind's number.
                const std::string named =
                    n == 0 ? "записи фигуры" : "вида " + std::to_string(c.Expected[0]);
                EXPECT_NE(e.Message().find(named), std::string::npos)
                    << c.Name << " cut at " << n << ": " << e.Message();
            }
        }
    }
}

// Each corner starts with one high and one low coordinate, so x and y must be ordered separately:
// (10, -5) and (-10, 5) become (-10, -5) and (10, 5). Swapping the two points whole would not do.
TEST(FigureRecord, TextRectangleKeepsItsNormalisedCorners)
{
    TRectangleTextFigure figure(fkTextInRect);
    figure.SetPos(0, {10.0F, -5.0F});
    figure.SetPos(1, {-10.0F, 5.0F});
    // Called for its effect on the figure; the bytes are not needed.
    Save(figure);
    EXPECT_EQ(Coords(figure.Pos(0)), XY(-10.0F, -5.0F));
    EXPECT_EQ(Coords(figure.Pos(1)), XY(10.0F, 5.0F));
}

// One record of an older form, the item version it is read as, and a check of the resulting
// figure.
struct OldCase {
    const char* Name;
    std::int32_t Version;
    Bytes Stored;
    std::function<void(TExFontFigure&)> Check;
};

// Each row is read under a version on one side of a format change. Up to version 6 the short
// header is used; at version 9 coordinates are still int16, at 13 they are floats; at 14 a
// character is still one byte. The version is not in the bytes, so the same record read under
// another number would be taken apart differently.
std::vector<OldCase> OldCases()
{
    const Bytes bmp{0x42, 0x4D, 0x07};
    return {
        {"pen width byte and int16 points", 6,
         OldHeader(3, 3).I32(2).I16(-5).I16(7).I16(12).I16(-3),
         [](TExFontFigure& f) {
             // The stored pen is the integer byte 3 and becomes a float width.
             EXPECT_EQ(f.PenWidth(), 3.0F);
             EXPECT_EQ(Coords(As<TPolyLineFigure>(f).Points()),
                       (std::vector<XY>{{-5.0F, 7.0F}, {12.0F, -3.0F}}));
         }},
        {"int16 circle", 9, Header(7).I16(-2).I16(3).I16(4),
         [](TExFontFigure& f) {
             auto& c = As<TCircleFigure>(f);
             EXPECT_EQ(Coords(c.Pos()), XY(-2.0F, 3.0F));
             EXPECT_EQ(c.Radius(), 4.0F);
         }},
        {"int16 arc with a double radius", 9,
         Header(10).I16(1).I16(2).F64(2.5).I16(3).I16(2).I16(1).I16(4),
         [](TExFontFigure& f) {
             // Only the radius is a double here, between int16 points: 10 + 4 + 8 + 4 + 4 = 30
             // bytes.
             auto& a = As<TArcFigure>(f);
             EXPECT_EQ(Coords(a.Pos()), XY(1.0F, 2.0F));
             EXPECT_EQ(a.Radius(), 2.5F);
             EXPECT_EQ(Coords(a.Angle1()), XY(3.0F, 2.0F));
             EXPECT_EQ(Coords(a.Angle2()), XY(1.0F, 4.0F));
         }},
        {"int16 line", 9, Header(1).I16(1).I16(-1).I16(-300).I16(300),
         [](TExFontFigure& f) {
             // 300 does not fit in one byte and -300 needs its sign extended, so both halves of
             // the int16 matter.
             EXPECT_EQ(Coords(As<TLineFigure>(f).Pos(1)), XY(-300.0F, 300.0F));
         }},
        {"one-byte Cyrillic character", 14,
         Header(12).F32(0).F32(0).U8(0xC0).I32(8).U8(0).Ascii("Arial").U8(204),
         [](TExFontFigure& f) { EXPECT_EQ(As<TCharFigure>(f).Symbol(), u'А'); }},
        {"one-byte symbol character", 14,
         Header(12).F32(0).F32(0).U8(0xC0).I32(8).U8(0).Ascii("Symbol").U8(2),
         [](TExFontFigure& f) { EXPECT_EQ(As<TCharFigure>(f).Symbol(), char16_t{0xC0}); }},
        {"character without a charset", 3,
         OldHeader(12, 1).I16(4).I16(5).U8(0xC0).I32(10).U8(1).Ascii("Arial"),
         [](TExFontFigure& f) {
             // With no charset stored the figure gets 204, and the byte 0xC0 becomes the same
             // Cyrillic letter as in the row that stores 204. The character precedes the font
             // fields, so its meaning depends on what is settled after it.
             auto& c = As<TCharFigure>(f);
             EXPECT_EQ(Coords(c.Pos()), XY(4.0F, 5.0F));
             EXPECT_EQ(c.FontCharset(), 204);
             EXPECT_EQ(c.Symbol(), u'А');
             EXPECT_EQ(c.Size(), 10);
         }},
        {"text without alignment", 13,
         Header(15).F32(0).F32(0).F32(4).F32(2).I32(1).U8(0).Ascii("Arial").Ascii("").U8(0),
         [](TExFontFigure& f) {
             // The final zero byte is the charset. It must be kept as 0 and not replaced by 204,
             // which is used only when the field is absent; the absent alignment becomes 0.
             auto& t = As<TRectangleTextFigure>(f);
             EXPECT_EQ(t.FontCharset(), 0);
             EXPECT_EQ(t.TextAlignment(), 0);
             EXPECT_EQ(t.Number(), 1);
         }},
        {"int16 text without charset", 3,
         OldHeader(15, 1).I16(0).I16(0).I16(4).I16(2).I32(0).U8(0).Ascii("").Ascii("x"),
         [](TExFontFigure& f) {
             // The record ends with the fixed text, so the charset falls back to 204.
             auto& t = As<TRectangleTextFigure>(f);
             EXPECT_EQ(Coords(t.Pos(1)), XY(4.0F, 2.0F));
             EXPECT_EQ(t.FontCharset(), 204);
             EXPECT_EQ(t.FixText(), "x");
         }},
        {"flagged bitmap", 7, Header(13).I16(1).I16(1).U8(1).I32(3).Append(bmp),
         [bmp](TExFontFigure& f) {
             // This form has a flag byte in place of a picture type and no scale, which therefore
             // comes out as 1.
             auto& b = As<TBitmapFigure>(f);
             EXPECT_EQ(b.BitmapScale(), 1.0);
             EXPECT_EQ(b.Picture().Type(), fptBitmap);
             EXPECT_EQ(b.Picture().Data(), bmp);
         }},
        {"flag without bitmap", 5, OldHeader(13, 1).I16(1).I16(1).U8(0),
         [](TExFontFigure& f) { EXPECT_TRUE(As<TBitmapFigure>(f).Picture().Empty()); }},
        {"int16 icon", 8, Header(13).I16(1).I16(1).F64(3.0).U8(3).I64(3).Append(bmp),
         [](TExFontFigure& f) {
             // The scale is already stored at this version, while the position is still int16.
             auto& b = As<TBitmapFigure>(f);
             EXPECT_EQ(b.BitmapScale(), 3.0);
             EXPECT_EQ(b.Picture().Type(), fptIcon);
         }},
        {"unknown picture type", 15, Header(13).F32(0).F32(0).F64(2.0).U8(4),
         [](TExFontFigure& f) {
             // A type past the four known ones gives an empty picture instead of an error. The
             // fields read before it, such as the scale, are kept.
             auto& b = As<TBitmapFigure>(f);
             EXPECT_TRUE(b.Picture().Empty());
             EXPECT_EQ(b.BitmapScale(), 2.0);
         }},
    };
}

TEST(FigureRecord, OlderFormsReadTheirGatedFields)
{
    for (const OldCase& c : OldCases()) {
        SCOPED_TRACE(c.Name);
        std::int64_t consumed = 0;
        auto figure = Load(c.Stored, c.Version, &consumed);
        // A field wrongly read or skipped for the version usually shows here first, as a wrong
        // length.
        EXPECT_EQ(consumed, static_cast<std::int64_t>(c.Stored.size()));
        c.Check(*figure);
    }
}

// A size that cannot fit the rest of the stream must raise a read error naming both the figure
// kind and the field at fault.
TEST(FigureRecord, CountsBeyondTheBytesLeftAreRefusedBeforeAllocating)
{
    struct Case {
        const char* Name;
        Bytes Stored;
        const char* Named;
    };
    // All rows are read as the current version, where a point takes 8 bytes. The "old points" row
    // thus asks for 3 * 8 = 24 bytes with 8 left, though its coordinates are written as int16. The
    // metafile's count of 2 is smaller than the four bytes it must itself cover. The icon's 1 <<
    // 62 needs the full 64-bit count.
    const Case cases[] = {
        {"points", Header(2).I32(0x7FFFFFFF).F32(0).F32(0), "число точек"},
        {"negative points", Header(3).I32(-1), "число точек"},
        {"old points", Header(2).I32(3).I16(0).I16(0).I16(0).I16(0), "число точек"},
        {"bitmap", Header(13).F32(0).F32(0).F64(1).U8(1).I32(0x7FFFFFFF).U8(0), "размер рисунка"},
        {"metafile shorter than its count", Header(13).F32(0).F32(0).F64(1).U8(2).I32(2),
         "размер рисунка"},
        {"icon", Header(13).F32(0).F32(0).F64(1).U8(3).I64(std::int64_t{1} << 62),
         "размер рисунка"},
        {"font name", Header(12).F32(0).F32(0).U16(65).I32(8).U8(0).I32(0x7FFFFF00), "имя шрифта"},
        {"fixed text", Header(15).F32(0).F32(0).F32(1).F32(1).I32(0).U8(0).Ascii("").I32(100),
         "текст"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            Load(c.Stored, CurrentItemVersion);
            ADD_FAILURE() << c.Name << " was read";
        } catch (const EExFontReadError& e) {
            // Taken from the record's own first byte, so a row cannot disagree with its expected
            // kind.
            const std::string kind = "вида " + std::to_string(c.Stored[0]);
            EXPECT_NE(e.Message().find(kind), std::string::npos) << c.Name << ": " << e.Message();
            EXPECT_NE(e.Message().find(c.Named), std::string::npos)
                << c.Name << ": " << e.Message();
        }
    }
}

TEST(FigureRecord, AStringOverItsLimitIsTheStreamsReadErrorThenWhereItFailed)
{
    // One byte over the limit fails as every stream string does, the record
    // named on the line after; at the limit the count is only too large for
    // the bytes left.
    struct Case {
        const char* Name;
        std::int32_t Count;
        // Whether the first line of the message must be the general stream error; if false, that
        // line must be something else.
        bool StreamError;
    };
    const Case cases[] = {
        {"one over the limit", MaxStreamStringLength + 1, true},
        {"the largest count", 0x7FFFFFFF, true},
        {"at the limit", MaxStreamStringLength, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The record stops right after the font name's count, so no count above zero can be
        // satisfied.
        const GoldenBytes stored = Header(12).F32(0).F32(0).U16(65).I32(8).U8(0).I32(c.Count);
        try {
            Load(stored, CurrentItemVersion);
            ADD_FAILURE() << "read";
        } catch (const EExFontReadError& e) {
            const std::string& text = e.Message();
            // A message without a line break is taken whole, since substr accepts npos as a
            // length.
            const std::string first = text.substr(0, text.find('\n'));
            EXPECT_EQ(first == "Ошибка чтения из потока", c.StreamError) << text;
            EXPECT_NE(text.find("вида 12"), std::string::npos) << text;
            EXPECT_NE(text.find("имя шрифта"), std::string::npos) << text;
        }
    }
}

// Goes through real image data, which the short picture bytes of the golden table cannot do.
TEST(FigureRecord, BitmapPictureKeepsItsPixels)
{
    TBitmap bitmap(3, 2, pf24bit);
    bitmap.ScanLine(1)[3] = 0x40; // blue of the second pixel of the bottom row
    TBitmapFigure figure(fkBitmap);
    figure.Picture().AssignBitmap(bitmap);

    auto read = Load(Save(figure), CurrentItemVersion);
    auto decoded = As<TBitmapFigure>(*read).Picture().DecodeBitmap();
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->Width(), 3);
    EXPECT_EQ(decoded->Height(), 2);
    // Byte 3 of a row is the second pixel's first byte only at three bytes per pixel, so the
    // format is fixed before looking, whatever the decoder chose.
    decoded->SetPixelFormat(pf24bit);
    EXPECT_EQ(decoded->ScanLine(1)[3], 0x40);
}

// Records move through a buffered file stream in blocks of a record's fields;
// blocks that straddle the stream's buffer, and point lists longer than it,
// must come back byte for byte.
TEST(FigureRecord, RecordsThroughBufferedFilesCrossTheBufferEdges)
{
    std::vector<GoldenCase> cases = GoldenCases();
    // 20000 points of 8 bytes make 160000 bytes of coordinates in one record. The values are whole
    // or half numbers that a float holds exactly.
    TSinglePointDynArray many(20000);
    for (std::size_t i = 0; i < many.size(); ++i)
        many[i] = {float(i), -float(i) / 2};
    // The builder refers to the local point list, which is safe because the list lives to the end
    // of the test. The empty byte vector marks this row for the skip below.
    cases.push_back({"long polyline",
                     [&] {
                         auto f = NewFigure(fkPolyline);
                         static_cast<TPolyLineFigure&>(*f).SetPoints(many);
                         return f;
                     },
                     {}});
    std::vector<std::unique_ptr<TExFontFigure>> written;
    TBytesStream expected;
    // Repeating records of many different lengths shifts where each one falls against the buffer's
    // edges.
    for (int round = 0; round < 300; ++round)
        for (const GoldenCase& c : cases) {
            if (round > 0 && c.Expected.empty())
                continue; // the long polyline once
            // The figures are kept because each is saved twice, to memory here and to the file
            // below, and both must give the same bytes.
            written.push_back(c.MakeFigure());
            written.back()->SaveToStream(expected);
        }

    TestFolder folder;
    const std::string name = folder / "figures.bin";
    {
        // The inner block destroys the stream before the file is read back.
        TFileStream out(name, fmCreate);
        for (const auto& figure : written)
            figure->SaveToStream(out);
        out.Flush();
    }
    const std::string stored = ReadText(name);
    // Must stop the test on a mismatch, since memcmp below reads this many bytes from both sides.
    ASSERT_EQ(stored.size(), expected.Bytes().size());
    EXPECT_EQ(std::memcmp(stored.data(), expected.Bytes().data(), stored.size()), 0);

    TFileStream in(name, fmOpenRead | fmShareDenyWrite);
    TBytesStream again;
    for (std::size_t i = 0; i < written.size(); ++i)
        LoadFigureFromStream(in, CurrentItemVersion)->SaveToStream(again);
    // Ending exactly at the file's end shows that the loads together consumed each record in full.
    EXPECT_EQ(in.Position(), in.Size());
    EXPECT_EQ(again.Bytes(), expected.Bytes());
}

} // namespace
} // namespace ovl::test::figure_record_test
