// The clamps of the text style's setters (their common path is in
// TopoStyleSettersTest.cpp), Assign, the property-stream,
// legacy and compact forms (with and without the offset), the hit test on
// real pixels, region to settings for every placement, conversion, and the
// text and geometry rows.

#include "exfonts/topo/TopoTextStyle.h"

#include "base/streams/PropertyStreamBinary.h"
#include "base/streams/StreamHelpers.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "controls/inspector/PropertyPlacementRows.h"
#include "controls/inspector/PropertyPointRows.h"
#include "controls/inspector/PropertyTree.h"
#include "exfonts/tests/GoldenBytes.h"
#include "exfonts/tests/RenderFixtures.h"
#include "exfonts/tests/StyleListings.h"
#include "exfonts/tests/TopoFixtures.h"
#include "geometry/primitives/Parallelograms.h"
#include "geometry/transforms/CoordinateConvertors.h"
#include "geometry/transforms/PaintTransformators.h"
#include "platform/gdi/Canvas.h"
#include "platform/io/MemoryStream.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace ovl::test::topo_text_style_test {
namespace {

constexpr double Pi = std::numbers::pi;

// Each test gets a fresh owner and style. Owner is declared before Style because Style takes its
// address: members are built in declaration order and destroyed in reverse, so the owner outlives
// the style that points at it.
class TopoTextStyleTest : public ::testing::Test {
protected:
    // Runs after Owner and Style have been constructed but before the test body, so a style built
    // as a member already exists when this is called.
    void SetUp() override { StartTopoSigns(); }

    // Counts what the style passes on: undo steps in Undo and notifications in Reports. Styles
    // built with a null owner elsewhere in these tests leave both untouched.
    TStyleOwner Owner;
    TTopoTextStyle Style{&Owner, nullptr};
};

// Compares corners 0, 1 and 2 only. Corners 0 and 2 are opposite, so these three fix a
// parallelogram and the fourth follows from them. The note names the case in a failure.
void ExpectSameRegion(const TModelParallelogram& A, const TModelParallelogram& B,
                      const std::string& Note)
{
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(A.Corners[i].X, B.Corners[i].X, 1e-6) << Note << " corner " << i;
        EXPECT_NEAR(A.Corners[i].Y, B.Corners[i].Y, 1e-6) << Note << " corner " << i;
    }
}

TEST_F(TopoTextStyleTest, ConstructionHoldsTheDefaults)
{
    // One sum checks two counters: building a style that already has an owner must neither record
    // an undo step nor send a report.
    EXPECT_EQ(Owner.Undo.GetUndoCount() + Owner.Reports, 0);
    EXPECT_EQ(Style.FontName(), "Arial");
    EXPECT_TRUE(Style.Transparent());
    EXPECT_EQ(Style.BackColor(), clWhite);
    EXPECT_EQ(Style.TextPlacement(), ptpLeftTop);
    EXPECT_EQ(Style.RatioXY(), 1);
    EXPECT_EQ(Style.Description(), "Arial_1.0");
}

TEST_F(TopoTextStyleTest, SkewRatioAndPlacementAreKeptInRange)
{
    struct TCase {
        double Given;
        double Skew;
    };
    // The slant is wrapped by whole turns into the range above -Pi up to and including Pi. 3Pi/2
    // less 2Pi gives -Pi/2, -Pi moves to the closed end Pi, and 0.5 is already inside and stays.
    for (const TCase& C : {TCase{3 * Pi / 2, -Pi / 2}, TCase{-Pi, Pi}, TCase{0.5, 0.5}}) {
        SCOPED_TRACE(C.Given);
        Style.SetSkew(C.Given);
        EXPECT_NEAR(Style.Skew(), C.Skew, 1e-12) << C.Given;
    }
    // A negative ratio and a NaN both end as 0. NaN needs its own case because every ordered
    // comparison with it is false, so a plain "less than zero" test would let it through.
    for (const double Bad : {-1.0, std::nan("")}) {
        SCOPED_TRACE(Bad);
        // Puts a good value in first, so the 0 read afterwards must come from the bad call and not
        // from the previous round of the loop.
        Style.SetRatioXY(2);
        Style.SetRatioXY(Bad);
        EXPECT_EQ(Style.RatioXY(), 0) << Bad;
    }
    // The centre is not the default placement, so this tells "kept the old one" apart from "went
    // back to the default", which would be ptpLeftTop.
    Style.SetTextPlacement(ptpCenter);
    Style.SetTextPlacement(static_cast<TPointTextPlacement>(9));
    EXPECT_EQ(Style.TextPlacement(), ptpCenter) << "an unknown placement keeps the old one";
}

TEST_F(TopoTextStyleTest, AssignTakesTextSettingsOnlyFromATextStyle)
{
    // The source has no owner, so its own setters add nothing to Owner.Undo and the count below
    // belongs to Assign alone.
    TTopoTextStyle Source(nullptr, nullptr);
    Source.SetFontParameters("Courier New", 3, clRed, 1, 204);
    Source.SetRotation(1);
    Source.SetOffset({4, 5});
    Source.SetMirrored(true);
    // The second argument names the properties to leave out, not those to copy: rotation and
    // mirroring come across while the offset {4, 5} does not.
    Style.Assign(Source, TextOffsetProperties);
    EXPECT_EQ(Style.FontName(), "Courier New");
    EXPECT_EQ(Style.Rotation(), 1);
    EXPECT_TRUE(Style.Mirrored());
    EXPECT_EQ(Style.OffsetX(), 0) << "left out";
    // Font, rotation and mirroring all changed, yet Assign records them as a single undo step.
    EXPECT_EQ(Owner.Undo.GetUndoCount(), 1);

    TTopoFontStyle Font(nullptr, nullptr);
    Font.SetFontSize(7);
    // The mask 0 leaves nothing out, so it is the type of the source that limits the copy: the
    // size 7 arrives and the rotation 1 from the first Assign survives.
    Style.Assign(Font, 0);
    EXPECT_EQ(Style.FontSize(), 7);
    EXPECT_EQ(Style.Rotation(), 1) << "a font style has no text settings";
}

std::vector<std::string> StoredNames(const TTopoTextStyle& Style, bool SaveOffset)
{
    // Saves under an empty directory name and lists the item names that were written. The tests
    // compare whole vectors, so an extra, missing or reordered key fails.
    return StoredItemNames([&](TPropertyStream& Stream) { Style.SaveTo(Stream, "", SaveOffset); });
}

TEST_F(TopoTextStyleTest, StoredKeysWithAndWithoutTheOffset)
{
    // A style at its defaults writes no keys at all, even with the offset asked for. A missing key
    // therefore stands for the default, and changing a default would change how stored styles
    // read.
    EXPECT_TRUE(StoredNames(Style, true).empty());
    // Four settings leave their defaults and give five keys, since the offset is stored as two.
    // Rotation, ratio and the colours are still at their defaults and do not appear.
    Style.SetTransparent(false);
    Style.SetTextPlacement(ptpCenter);
    Style.SetOffset({1, 2});
    Style.SetSkew(0.1);
    EXPECT_EQ(StoredNames(Style, true),
              (std::vector<std::string>{"OffsetX", "OffsetY", "Placement", "Skew", "Transparent"}));
    EXPECT_EQ(StoredNames(Style, false),
              (std::vector<std::string>{"Placement", "Skew", "Transparent"}));

    TPropertyStreamBinary Stream("");
    Style.SaveTo(Stream, "Text", true);
    // Saving went into the "Text" directory; loading looks that name up again starting from the
    // root.
    Stream.OpenRoot();
    TTopoTextStyle Loaded(nullptr, nullptr);
    // {7, 8} differs from both the stored {1, 2} and the default zero, so reading 7 afterwards
    // proves that the load left the offset alone instead of reading or resetting it.
    Loaded.SetOffset({7, 8});
    Loaded.LoadFrom(Stream, "Text", false);
    EXPECT_EQ(Loaded.OffsetX(), 7) << "not loaded";
    EXPECT_EQ(Loaded.TextPlacement(), ptpCenter);
    EXPECT_FALSE(Loaded.Transparent());
}

TEST_F(TopoTextStyleTest, LegacyKeysReadFromTheCurrentDirectory)
{
    // Write puts the old keys of one case into the stream; the other fields are what the style
    // must hold after loading them.
    struct TCase {
        std::function<void(TPropertyStream&)> Write;
        double Size;
        TPointTextPlacement Placement;
        double Rotation;
    };
    // "Size" is rescaled on reading (10 becomes 6.71) while "Size1" is taken as it is (4 stays 4).
    // "A" is in degrees, so 90 gives Pi/2, and "TA" is in radians. With no alignment key the
    // placement is ptpLeftBottom, which is not the ptpLeftTop of a new style. The last argument of
    // each write is a default chosen to differ from the value, so that even the alignment 0 is
    // stored.
    const TCase Cases[] = {
        {[](TPropertyStream& S) {
             S.WriteDouble("Size", 10, 0);
             S.WriteInteger("Align", 6, 99);
             S.WriteDouble("A", 90, 0);
         },
         6.71, ptpBottom, Pi / 2},
        {[](TPropertyStream& S) {
             S.WriteDouble("Size1", 4, 0);
             S.WriteInteger("Align", 0, 99);
             S.WriteDouble("TA", 0.25, 99);
         },
         4, ptpLeftBottom, 0.25},
        {[](TPropertyStream& S) { S.WriteInteger("Align", 3, 99); }, 1, ptpRightBottom, 0},
        {[](TPropertyStream&) {}, 1, ptpLeftBottom, 0},
        {[](TPropertyStream& S) { S.WriteInteger("Align1", 4, 2); }, 1, ptpCenter, 0},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Size);
        TPropertyStreamBinary Stream("");
        C.Write(Stream);
        Stream.WriteString("FN", "Times New Roman", "Arial");
        Stream.WriteBoolean("TranspEx2", false, true);
        Stream.WriteInteger("BkColor", 0xFF, 0);
        TTopoTextStyle Loaded(nullptr, nullptr);
        // No slant key is written below, so this value shows whether the reader resets what the
        // old form does not hold.
        Loaded.SetSkew(0.5);
        // The directory does not exist in the stream, and that is what sends the reader to the old
        // keys in the current directory.
        Loaded.LoadFrom(Stream, "NoSuchDir", true);
        EXPECT_NEAR(Loaded.FontSize(), C.Size, 1e-12) << C.Size;
        EXPECT_EQ(Loaded.TextPlacement(), C.Placement) << C.Size;
        EXPECT_NEAR(Loaded.Rotation(), C.Rotation, 1e-12) << C.Size;
        EXPECT_EQ(Loaded.FontName(), "Times New Roman");
        // No charset key was written; the loaded style must report 204 all the same.
        EXPECT_EQ(Loaded.FontCharset(), 204);
        EXPECT_FALSE(Loaded.Transparent());
        EXPECT_EQ(Loaded.BackColor(), 0xFF);
        EXPECT_EQ(Loaded.Skew(), 0.5) << "the slant stays";
    }
}

// The compact form, spelled out, with and without the offset.
TEST_F(TopoTextStyleTest, CompactFormWithAndWithoutTheOffset)
{
    // The values differ from one another and from the defaults where the type allows, so two
    // swapped fields would show in the bytes. The fractions are exact in binary, which lets the
    // doubles be compared byte by byte.
    Style.SetFontParameters("Arial", 2, clRed, 1, 204);
    Style.SetTransparent(false);
    Style.SetBackColor(0x00ABCDEF);
    Style.SetTextPlacement(ptpCenter);
    Style.SetRotation(0.5);
    Style.SetSkew(0.25);
    Style.SetRatioXY(1.5);
    Style.SetMirrored(true);
    Style.SetOffset({-1, 2});
    // The stored order differs from the argument order of SetFontParameters: the charset comes
    // straight after the name, then size, colour and style. Red is 0x0000FF because a GDI colour
    // keeps red in its lowest byte.
    const GoldenBytes Font = GoldenBytes().I32(1).Ascii("Arial").U8(204).F64(2).I32(0x0000FF).U8(1);
    // After the font come the transparency, back colour, placement, rotation, slant, ratio and, as
    // the last byte, the mirroring. The version 1 case below relies on that byte being last.
    const GoldenBytes Body =
        GoldenBytes().U8(0).I32(0x00ABCDEF).U8(ptpCenter).F64(0.5).F64(0.25).F64(1.5).U8(1);
    for (const bool WithOffset : {true, false}) {
        SCOPED_TRACE(WithOffset ? "with the offset" : "without");
        TBytesStream Bytes;
        Style.SaveToStream(Bytes, WithOffset);
        // The version, font and body are the same with and without the offset; only two doubles at
        // the end differ. Nothing in the bytes tells whether they follow, so the reader must be
        // given the same flag as the writer, or whatever comes next in the stream is misread.
        GoldenBytes Expected = GoldenBytes().I32(2).Append(Font).Append(Body);
        if (WithOffset)
            Expected.F64(-1).F64(2);
        EXPECT_EQ(Bytes.Bytes(), Expected.Bytes()) << WithOffset;
        // Writing left the position at the end; reading has to start from the first byte.
        Bytes.SetPosition(0);
        TTopoTextStyle Loaded(nullptr, nullptr);
        // Differs from the stored {-1, 2}. With the offset it is replaced, without it 9 must
        // remain.
        Loaded.SetOffset({9, 9});
        Loaded.LoadFromStream(Bytes, WithOffset);
        EXPECT_TRUE(Loaded.Mirrored());
        EXPECT_EQ(Loaded.RatioXY(), 1.5);
        EXPECT_EQ(Loaded.FontColor(), clRed);
        EXPECT_EQ(Loaded.OffsetX(), WithOffset ? -1 : 9) << WithOffset;
    }

    // Version 1 has no mirroring: the reader keeps its own.
    std::vector<std::uint8_t> Body1 = Body.Bytes();
    // Dropping the final byte removes the mirroring flag and leaves exactly the version 1 body.
    Body1.pop_back();
    TBytesStream Version1(GoldenBytes().I32(1).Append(Font).Append(Body1).Bytes());
    TTopoTextStyle Older(nullptr, nullptr);
    Older.LoadFromStream(Version1, false);
    EXPECT_FALSE(Older.Mirrored());
    // The slant lies in the middle of the body, so a right value here shows that the fields of the
    // older version are still read in step.
    EXPECT_EQ(Older.Skew(), 0.25);
}

// Region to settings and back, for every placement, with an offset, a
// turn, a slant and a vertical scale: what the style is set from is what it
// then gives.
TEST_F(TopoTextStyleTest, SetTextRegionInvertsGetTextRegionForEveryPlacement)
{
    const TModelPoint Base{100, 50};
    // Two lines of unequal length, so that the region depends on the line break and on the longer
    // line.
    const std::string Text = "Река\r\nОка";
    // Runs over the numeric values of the enumeration, which relies on ptpRightBottom being the
    // lowest and ptpLeftTop the highest. A placement added outside these ends would go untested.
    for (int P = ptpRightBottom; P <= ptpLeftTop; ++P) {
        SCOPED_TRACE(P);
        TTopoTextStyle Source(nullptr, nullptr);
        Source.SetFontSize(2);
        Source.SetTextPlacement(static_cast<TPointTextPlacement>(P));
        Source.SetOffset({3, -2});
        Source.SetRotation(0.3);
        Source.SetSkew(0.1);
        Source.SetRatioXY(1.5);
        const TModelParallelogram Region = Source.GetTextRegion(Base, Text);

        TStyleOwner Own;
        TTopoTextStyle Target(&Own, nullptr);
        // The placement is given beforehand because the same region can belong to any placement
        // with a suitable offset. Size, rotation, slant and ratio stay at their defaults and must
        // be worked out from the region.
        Target.SetTextPlacement(static_cast<TPointTextPlacement>(P));
        // A wrong offset on purpose: SetTextRegion has to replace it with {3, -2}, not add to it.
        Target.SetOffset({-7, 7});
        // The two setters above may have recorded steps of their own; clearing them leaves only
        // what SetTextRegion adds.
        Own.Undo.Clear();
        Target.SetTextRegion(Base, Text, Region);
        ExpectSameRegion(Target.GetTextRegion(Base, Text), Region, std::to_string(P));
        EXPECT_NEAR(Target.OffsetX(), 3, 1e-6) << P;
        EXPECT_NEAR(Target.OffsetY(), -2, 1e-6) << P;
        EXPECT_NEAR(Target.FontSize(), 2, 1e-9) << P;
        EXPECT_NEAR(Target.RatioXY(), 1.5, 1e-9) << P;
        // Size, turn, slant, ratio and offset all change, but the user must be able to take them
        // back in one step.
        ASSERT_EQ(Own.Undo.GetUndoCount(), 1) << P;
        EXPECT_EQ(Own.Undo.GetUndoCaption(0), "Изменение положения текста");
    }
    TTopoTextStyle Unchanged(nullptr, nullptr);
    // The region is a real one, taken from another text, so only the empty string can be the
    // reason for changing nothing.
    Unchanged.SetTextRegion(Base, "", Style.GetTextRegion(Base, "x"));
    EXPECT_TRUE(Unchanged.EqualTo(DefaultTopoTextStyle())) << "an empty text changes nothing";
}

TEST_F(TopoTextStyleTest, ConvertCarriesSizeTurnAndOffset)
{
    Style.SetFontSize(2);
    Style.SetOffset({1, 0});
    Style.SetTextPlacement(ptpCenter);
    // Twice as large, a quarter turn, moved: the move does not count.
    TAffineConvertor TurnAndGrow(0, -2, 500, 2, 0, -300);
    // The convertor maps (x, y) to (-2y + 500, 2x - 300). The offset is a vector, so the shifts
    // drop out and {1, 0} becomes {0, 2}. The size doubles from 2 to 4, and the ratio stays 1
    // because both axes grow alike.
    Style.Convert(TurnAndGrow, "Лес");
    EXPECT_NEAR(Style.FontSize(), 4, 1e-9);
    EXPECT_NEAR(Style.Rotation(), Pi / 2, 1e-9);
    EXPECT_NEAR(Style.RatioXY(), 1, 1e-9);
    EXPECT_NEAR(Style.OffsetX(), 0, 1e-6);
    EXPECT_NEAR(Style.OffsetY(), 2, 1e-6);
}

// Adds one fixed view, so that drawing and hit testing in a test go through the same mapping. Its
// 300 by 200 rectangle matches the pixel sheet used below.
class TopoTextStyleHitTest : public TopoTextStyleTest {
protected:
    // One model unit is ten pixels; model (x, y) is device (10x, 10(20 - y)).
    TPaintTransformator View{TRect{0, 0, 300, 200}, TFlatPoint{0, 20}, 10, 1, 1, nullptr};
};

TEST_F(TopoTextStyleHitTest, OutsideMissesAndSmallTextsHitInside)
{
    Style.SetFontSize(1); // 10 pixels: below the pixel test
    const TModelPoint Base{5, 10};
    const TModelParallelogram Region = Style.GetTextRegion(Base, "Ш");
    // The middle of two opposite corners is the centre of the parallelogram, whatever its turn or
    // slant.
    const TModelPoint Inside{(Region.Corners[0].X + Region.Corners[2].X) / 2,
                             (Region.Corners[0].Y + Region.Corners[2].Y) / 2};
    // A hit returns the distance passed in as the last argument, here 0.5, and not a measured one.
    EXPECT_EQ(Style.DistanceTo(Base, Inside, "Ш", &View, 0.5), 0.5);
    // Without a view there is no pixel size to judge by, and a point inside the region still
    // counts as a hit.
    EXPECT_EQ(Style.DistanceTo(Base, Inside, "Ш", nullptr, 0.5), 0.5);
    EXPECT_EQ(Style.DistanceTo(Base, {Inside.X + 50, Inside.Y}, "Ш", &View, 0.5), TextMissDistance);
    // Now 100 pixels high, large enough for the pixel test. Model y grows upwards and the default
    // placement puts the text to the right of and below the base, so a point one unit left and one
    // up lies outside it.
    Style.SetFontSize(10);
    EXPECT_EQ(Style.DistanceTo(Base, {Base.X - 1, Base.Y + 1}, "Ш", &View, 0.5), TextMissDistance)
        << "outside, whatever the pixels";
}

// A large text is tested on its pixels: the oracle is the text drawn on a
// sheet through the same view.
TEST_F(TopoTextStyleHitTest, LargeTextsAreTestedOnTheirPixels)
{
    Style.SetFontSize(6); // 60 pixels
    const TModelPoint Base{2, 18};
    const std::string Text = "Ш";
    TPixelSheet Sheet(300, 200);
    TCanvas Canvas(&Sheet.DC);
    // Draws the letter once; the sheet then says where the ink is, independently of how DistanceTo
    // finds it.
    Style.DrawAtPoint(Canvas, Base, Text, View, 0, false);
    const TModelParallelogram Region = Style.GetTextRegion(Base, Text);
    int Hits = 0;
    int Misses = 0;
    for (int y = 1; y < 199; y += 3)
        for (int x = 1; x < 299; x += 3) {
            const TModelPoint At = View.PointDeviceToModel(TPoint{x, y});
            // Points outside the region miss for another reason, covered by the test above.
            // Skipping them leaves only real gaps within the letter's box to count as misses.
            if (!PointInModelParallelogram(Region, At))
                continue;
            bool Ink = false;
            bool Near = false;
            // Looks at a 5 by 5 block. Ink on the pixel itself or one of its four direct
            // neighbours demands a hit, and no ink in the whole block demands a miss. Anything
            // between is not judged: with ink only at (1, 1), |dx| + |dy| is 2, so Near is set but
            // Ink is not. This keeps rounding and edge pixels from deciding the test.
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const bool Inked = Sheet.Pixel(x + dx, y + dy) != RGB(255, 255, 255);
                    Near = Near || Inked;
                    if (std::abs(dx) + std::abs(dy) <= 1)
                        Ink = Ink || Inked;
                }
            const double D = Style.DistanceTo(Base, At, Text, &View, 0.25);
            if (Ink) {
                EXPECT_EQ(D, 0.25) << x << "," << y;
                ++Hits;
            } else if (!Near) {
                EXPECT_EQ(D, TextMissDistance) << x << "," << y;
                ++Misses;
            }
        }
    // Guards against an empty pass: if nothing were drawn, or the region were wrong, the loop
    // could finish without checking a single hit or miss.
    EXPECT_GT(Hits, 20);
    EXPECT_GT(Misses, 20);
}

TEST_F(TopoTextStyleTest, RowsShowAndEdit)
{
    TRootProperties Rows;
    Rows.Clear();
    // Starts with a visible background, so that the edit further down really changes the setting.
    Style.SetTransparent(false);
    Style.GetTextProperties(Rows, true, false, false, false, plsMain);
    // Finds a row by its property id, so the test does not depend on where in the tree the row
    // stands.
    auto Find = [](TProperties& In, TTopoPropertyIdIndex Index) {
        return In.Find(TPropertyIds{TopoPropertyId(Index)}, nullptr, false, true);
    };
    ASSERT_NE(Find(Rows, tpiTextBackColor), nullptr);
    EXPECT_EQ(Find(Rows, tpiTextBackColor)->Name(), "Цвет фона под текстом");
    EXPECT_NE(Find(Rows, tpiFontSize), nullptr);
    auto* Back = dynamic_cast<TPropertyBoolean*>(Find(Rows, tpiTextBack));
    ASSERT_NE(Back, nullptr);
    // The row asks whether there is a background, the opposite of the stored setting: false here
    // makes Transparent true.
    Back->SetValue(false);
    EXPECT_TRUE(Style.SetProperty(*Back, true));
    EXPECT_TRUE(Style.Transparent());

    TRootProperties Geometry;
    Geometry.Clear();
    Style.SetOffset({2, 3});
    Style.GetGeometryProperties(Geometry, true, true, false);
    EXPECT_EQ(Geometry.Count(), 5);
    auto* Ratio = dynamic_cast<TPropertyDouble*>(Find(Geometry, tpiTextRatio));
    ASSERT_NE(Ratio, nullptr);
    EXPECT_EQ(Ratio->Name(), "Масштаб по вертикали, %");
    // The row is in percent and the style holds a factor, so 150 becomes 1.5.
    Ratio->SetValue(150);
    EXPECT_TRUE(Style.SetProperty(*Ratio, false));
    EXPECT_EQ(Style.RatioXY(), 1.5);
    auto* Placement = dynamic_cast<TPropertyPointText*>(Find(Geometry, tpiTextPlacement));
    ASSERT_NE(Placement, nullptr);
    // A placement row can hold this value when the selected texts differ. SetProperty still
    // accepts the row but must not store the marker as a placement.
    Placement->SetPlacement(MixedPlacement);
    EXPECT_TRUE(Style.SetProperty(*Placement, false));
    EXPECT_EQ(Style.TextPlacement(), ptpLeftTop) << "a mixed placement keeps the old one";
    Placement->SetPlacement(ptpRight);
    EXPECT_TRUE(Style.SetProperty(*Placement, false));
    EXPECT_EQ(Style.TextPlacement(), ptpRight);
    auto* Offset = dynamic_cast<TPropertyPoint*>(Find(Geometry, tpiTextOffset));
    ASSERT_NE(Offset, nullptr);
    EXPECT_EQ(Offset->Point().X, 2);
    Offset->SetPoint({5, 0});
    // Marks Y as having no value. X takes the new 5, while the 0 given for Y is ignored and the
    // old 3 stays.
    Offset->SetNoneY(true);
    EXPECT_TRUE(Style.SetProperty(*Offset, false));
    EXPECT_EQ(Style.OffsetX(), 5);
    EXPECT_EQ(Style.OffsetY(), 3);
}

// A selection of texts: the rows they share, a mixed turn empty, an edit of
// the vertical scale given to every text.
TEST_F(TopoTextStyleTest, SelectionShowsCommonRows)
{
    TTopoTextStyle Second(&Owner, nullptr);
    Style.SetRotation(0.5);
    Second.SetRotation(1);
    // Each style fills its own tree, in the same order and with the same flags; CompoundWith then
    // merges the second into the first.
    TRootProperties Rows;
    TRootProperties SecondRows;
    Rows.Clear();
    SecondRows.Clear();
    Style.GetTextProperties(Rows, true, true, false, false, plsMain);
    Second.GetTextProperties(SecondRows, true, true, false, false, plsMain);
    Style.GetGeometryProperties(Rows, true, false, false);
    Second.GetGeometryProperties(SecondRows, true, false, false);
    Rows.CompoundWith({&SecondRows});
    EXPECT_EQ(Rows.Properties(0)->Name(), "Оформление текстов");
    auto* Turn = dynamic_cast<TPropertyAngle*>(
        Rows.Find(TPropertyIds{TopoPropertyId(tpiTextRotation)}, nullptr, false, true));
    ASSERT_NE(Turn, nullptr);
    EXPECT_TRUE(Turn->None()) << "turns differ";
    auto* Ratio = dynamic_cast<TPropertyDouble*>(
        Rows.Find(TPropertyIds{TopoPropertyId(tpiTextRatio)}, nullptr, false, true));
    ASSERT_NE(Ratio, nullptr);
    // Both ratios are still 1, so the merged row shows a value, unlike the turn with 0.5 and 1.
    EXPECT_FALSE(Ratio->None());
    // One merged row is edited and handed to each style in turn, so SetProperty must go by the
    // row's id and value and not by which style made the row.
    Ratio->SetValue(150);
    for (TTopoTextStyle* S : {&Style, &Second}) {
        SCOPED_TRACE(S == &Style ? "first" : "second");
        EXPECT_TRUE(S->SetProperty(*Ratio, false));
    }
    EXPECT_EQ(Style.RatioXY(), 1.5);
    EXPECT_EQ(Second.RatioXY(), 1.5);
}

// The text and geometry rows in a property tree, edited with the keys: the
// vertical scale typed in percent, the font size, each one undo step.
TEST_F(TopoTextStyleTest, RowsEditedWithTheKeysInAPropertyTree)
{
    QWidget Form;
    // The form is the parent and deletes the tree, so there is no delete here.
    auto* Tree = new TPropertyTree(&Form);
    Form.resize(520, 480);
    Tree->resize(520, 480);
    Tree->SetSourceWidth(250);
    // Makes the rows anew from the style, as a host would after an edit. Old row pointers must not
    // be used after this, which is why TypeInto looks its row up on every call.
    auto Rebuild = [&] {
        TTreeProperties& Rows = Tree->Properties();
        Rows.BeginUpdate();
        Rows.Clear();
        Style.GetTextProperties(Rows, true, false, false, false, plsMain);
        Style.GetGeometryProperties(Rows, true, true, false);
        Rows.EndUpdate();
    };
    // The tree only edits rows; this handler is what carries a finished edit into the style.
    Tree->OnPropertyChange = [&](TPropertyTree*, TProperty* Prop, bool Clicked) {
        Style.SetProperty(*Prop, Clicked);
    };
    Activate(&Form, Tree);
    Rebuild();
    Drain();
    // The first Return opens the editor of the current row, Ctrl+A selects the old text so that
    // typing replaces it, and the second Return accepts it. A failed ASSERT leaves only this
    // lambda, not the test, so the checks after each call still run.
    auto TypeInto = [&](TTopoPropertyIdIndex Index, const QString& Text) {
        TProperty* Row =
            Tree->Properties().Find(TPropertyIds{TopoPropertyId(Index)}, nullptr, false, true);
        ASSERT_NE(Row, nullptr) << Index;
        Tree->setFocus();
        Tree->SetCurrent(Row);
        Key(Tree, Qt::Key_Return);
        Drain();
        // The editor is found through the keyboard focus. If focus is still on the tree, no editor
        // opened and the keys would go to the wrong widget.
        QWidget* Editor = QApplication::focusWidget();
        ASSERT_NE(Editor, nullptr);
        ASSERT_NE(Editor, Tree) << "no editor opened";
        Key(Editor, Qt::Key_A, Qt::ControlModifier);
        Type(Editor, Text);
        Key(Editor, Qt::Key_Return);
        Drain();
        Rebuild();
        Drain();
    };
    TypeInto(tpiTextRatio, "150");
    EXPECT_EQ(Style.RatioXY(), 1.5);
    TypeInto(tpiFontSize, "2.5");
    EXPECT_EQ(Style.FontSize(), 2.5);
    ASSERT_EQ(Owner.Undo.GetUndoCount(), 2);
    // Index 0 is the older step: the ratio was typed first and the font size second.
    EXPECT_EQ(Owner.Undo.GetUndoCaption(0), "Изменение масштаба текста по вертикали");
    EXPECT_EQ(Owner.Undo.GetUndoCaption(1), "Изменение размера шрифта");
}

} // namespace
} // namespace ovl::test::topo_text_style_test
