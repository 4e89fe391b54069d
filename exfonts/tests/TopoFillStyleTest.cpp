// The fill style's unknown kinds (its setters and the clamp of its sign size
// are in TopoStyleSettersTest.cpp), the kind's two Boolean views, Assign,
// its property-stream, legacy and compact forms (both versions), and
// drawing: solid fills on the recording device context, sign fills on
// pixels, the renderer's fill origin handed back.

#include "exfonts/topo/TopoFillStyle.h"

#include "base/streams/PropertyStreamBinary.h"
#include "base/streams/StreamHelpers.h"
#include "exfonts/render/FillRenderer.h"
#include "exfonts/tests/GoldenBytes.h"
#include "exfonts/tests/RenderFixtures.h"
#include "exfonts/tests/StyleListings.h"
#include "exfonts/tests/TopoFixtures.h"
#include "geometry/transforms/PaintTransformators.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/metafiles/RecordingDC.h"
#include "platform/io/MemoryStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ovl::test::topo_fill_style_test {
namespace {

// Changes a fill style through its setters and checks the resulting state together with the undo
// steps and reports that reach its owner. Stored forms are written from one style, read into
// another and compared with EqualTo, or built by hand where an older layout is wanted. The drawing
// fixture adds a canvas on a recording device context, so tests can look at the calls made; where
// the resulting colours matter, they draw on a pixel sheet. SetUp starts the sign fonts first,
// since descriptions and sign fills depend on them.
class TopoFillStyleTest : public ::testing::Test {
protected:
    void SetUp() override { StartTopoSigns(); }

    // Oldest step first. Comparing the whole list also catches a step too many.
    std::vector<std::string> Steps() const
    {
        std::vector<std::string> Result;
        for (int i = 0; i < Owner.Undo.GetUndoCount(); ++i)
            Result.push_back(Owner.Undo.GetUndoCaption(i));
        return Result;
    }

    TStyleOwner Owner;
    TTopoFillStyle Style{&Owner, nullptr};
};

// A setting left at its default gives no name here, so the list shows which settings differ from
// the default fill.
std::vector<std::string> StoredNames(const TTopoFillStyle& Style)
{
    return StoredItemNames([&](TPropertyStream& Stream) { Style.SaveTo(Stream, ""); });
}

TEST_F(TopoFillStyleTest, ConstructionIsSilentAndCopiesTheDefaultFill)
{
    // Neither count can be below zero, so a sum of 0 means no undo step and no report.
    EXPECT_EQ(Owner.Undo.GetUndoCount() + Owner.Reports, 0);
    EXPECT_EQ(Style.Kind(), tfkSolid);
    EXPECT_EQ(Style.BackColor(), 0xC0C0C0);
    EXPECT_EQ(Style.Scale(), 100);
    EXPECT_EQ(Style.OffsetX(), 0);
    EXPECT_EQ(Style.OffsetY(), 0);
    EXPECT_EQ(Style.Sign(), FirstTopoSign);
    // The first sign is group 0, item 0 of the test fill font; the description is that sign's name
    // in the font.
    EXPECT_EQ(Style.Description(), "Лес");
    EXPECT_TRUE(EmptyTopoFillStyle().IsNone());
}

TEST_F(TopoFillStyleTest, UnknownKindIgnored)
{
    Style.SetKind(static_cast<TTopoFillKind>(4));
    EXPECT_EQ(Style.Kind(), tfkSolid);
}

// The two Boolean views of the kind, each set keeping the other.
TEST_F(TopoFillStyleTest, TransparentAndSignFillFollowTheKindTable)
{
    Style.SetNoneStyle();
    struct TStep {
        std::function<void(TTopoFillStyle&)> Set;
        TTopoFillKind Kind;
        bool Transparent;
        bool SignFill;
    };
    // The order matters, as a step starts from the kind the one before it left: none, solid, sign
    // over solid, sign, none. The last step asks for what already holds and must change nothing,
    // so the undo count stays at 1 + 4 = 5.
    const TStep Steps[] = {
        {[](auto& S) { S.SetTransparent(false); }, tfkSolid, false, false},
        {[](auto& S) { S.SetSignFill(true); }, tfkSignOverSolid, false, true},
        {[](auto& S) { S.SetTransparent(true); }, tfkSign, true, true},
        {[](auto& S) { S.SetSignFill(false); }, tfkNone, true, false},
        {[](auto& S) { S.SetTransparent(true); }, tfkNone, true, false},
    };
    for (const TStep& S : Steps) {
        SCOPED_TRACE(S.Kind);
        S.Set(Style);
        EXPECT_EQ(Style.Kind(), S.Kind);
        EXPECT_EQ(Style.Transparent(), S.Transparent) << int(S.Kind);
        EXPECT_EQ(Style.SignFill(), S.SignFill) << int(S.Kind);
    }
    EXPECT_EQ(Owner.Undo.GetUndoCount(), 5) << "none, then four changes; the same value no step";
}

TEST_F(TopoFillStyleTest, AssignCopiesAllButTexts)
{
    // Without an owner there is no undo manager, so preparing the source adds no step to the list
    // checked below.
    TTopoFillStyle Source(nullptr, nullptr);
    Source.SetSignOverSolidStyle(MakeTopoSignCode(0, 1), clRed, clBlue, 250);
    Source.SetOffset({2, 3});
    // Index 3 is the last of the four sign colours; the copy has to cover the array to its end.
    Source.SetColors(3, clGreen);
    Style.Assign(Source);
    EXPECT_TRUE(Style.EqualTo(Source));
    EXPECT_EQ(Steps(), (std::vector<std::string>{"Изменение параметров заливки"}));
    Owner.Undo.Undo(1);
    EXPECT_TRUE(Style.EqualTo(DefaultTopoFillStyle()));
}

TEST_F(TopoFillStyleTest, EachWholeStyleSetterIsOneStepOfItsOwnCaption)
{
    const TTopoSignCode Sign = MakeTopoSignCode(0, 1);
    const std::function<void(TTopoFillStyle&)> Setters[] = {
        [&](TTopoFillStyle& S) { S.SetSignStyle(Sign, clBlue, 250); },
        [&](TTopoFillStyle& S) { S.SetSignOverSolidStyle(Sign, clRed, clGreen, 300); },
        [&](TTopoFillStyle& S) { S.SetStyle(tfkSign, Sign, clWhite, clRed, 120); },
        [](TTopoFillStyle& S) { S.SetSolidStyle(clYellow); },
        [](TTopoFillStyle& S) { S.SetNoneStyle(); },
    };
    // Grows by one caption per setter, so a setter that records no step, or one for each field it
    // changes, fails at its own turn.
    std::vector<std::string> Expected;
    for (const auto& Set : Setters) {
        Set(Style);
        Expected.push_back("Изменение параметров заливки");
        EXPECT_EQ(Steps(), Expected);
    }
    EXPECT_TRUE(Style.IsNone());
    // Takes back the none style alone and lands on the yellow solid fill of the setter before it.
    Owner.Undo.Undo(1);
    EXPECT_EQ(Style.Kind(), tfkSolid);
    EXPECT_EQ(Style.BackColor(), clYellow);
}

TEST_F(TopoFillStyleTest, StoredKeysAndRoundTrip)
{
    EXPECT_TRUE(StoredNames(Style).empty());
    Style.SetSignStyle(MakeTopoSignCode(0, 1), clBlue, 30);
    Style.SetBackColor(clWhite);
    // Both numbers are exact in binary, so they can be compared for equality after the round trip.
    Style.SetOffset({0.5, -0.25});
    EXPECT_EQ(StoredNames(Style), (std::vector<std::string>{"BackColor", "Color", "Kind", "OffsetX",
                                                            "OffsetY", "Scale", "Sign"}));
    TPropertyStreamBinary Stream("");
    Style.SaveTo(Stream, "Fill");
    Stream.OpenRoot();
    TStyleOwner Other;
    TTopoFillStyle Loaded(&Other, nullptr);
    Loaded.LoadFrom(Stream, "Fill");
    EXPECT_TRUE(Loaded.EqualTo(Style));
    EXPECT_EQ(Loaded.OffsetY(), -0.25);
    EXPECT_EQ(Other.Reports + Other.Undo.GetUndoCount(), 0);

    TPropertyStreamBinary Empty("");
    // Settings missing from the stream go back to their defaults; what Loaded held from the first
    // stream must not survive.
    Loaded.LoadFrom(Empty, "");
    EXPECT_TRUE(Loaded.EqualTo(DefaultTopoFillStyle()));
}

TEST_F(TopoFillStyleTest, LegacyKeysSwapTheColoursOfSignFills)
{
    struct TCase {
        int Code;
        int State;
        int BStyle;
        bool TranspEx2;
        TTopoFillKind Kind;
        TColor Back;
        TColor Colour0;
    };
    // BColor is 255 and FColor 0 in these cases. With FCode 2 the fill has signs: FColor becomes
    // the background and BColor the sign colour, and TranspEx2 decides whether the background is
    // painted. With FCode -1 there is no sign and the two colours keep their places: 255 is the
    // background.
    for (const TCase& C :
         {TCase{2, 0, 0, true, tfkSign, 0, 255}, TCase{2, 0, 0, false, tfkSignOverSolid, 0, 255},
          TCase{-1, 0, 1, true, tfkNone, 255, 0}, TCase{-1, -1, 0, false, tfkSolid, 255, 0}}) {
        SCOPED_TRACE(testing::Message() << "FCode " << C.Code << " BStyle " << C.BStyle
                                        << (C.TranspEx2 ? " transparent" : ""));
        TPropertyStreamBinary Stream("");
        Stream.WriteInteger("FCode", C.Code, -1);
        Stream.WriteInteger("FState", C.State, -1);
        Stream.WriteInteger("BStyle", C.BStyle, 0);
        Stream.WriteBoolean("TranspEx2", C.TranspEx2, false);
        Stream.WriteInteger("BColor", 255, 0);
        Stream.WriteInteger("FColor", 0, 0xC0C0C0);
        // Read back as a scale of 100 + 50 = 150.
        Stream.WriteInteger("PFill", 50, 0);
        TTopoFillStyle Loaded(nullptr, nullptr);
        Loaded.SetOffset({7, 8});
        // The directory does not exist, which sends the reader to the old keys written above at
        // the root.
        Loaded.LoadFrom(Stream, "NoSuchDir");
        EXPECT_EQ(Loaded.Kind(), C.Kind) << C.Code;
        EXPECT_EQ(Loaded.BackColor(), C.Back) << C.Code;
        EXPECT_EQ(Loaded.ColorsArray(), (TColor4Array{C.Colour0, 0, 0, 0})) << C.Code;
        // A negative code or state counts as 0, so -1 and -1 give the sign of group 0, item 0.
        EXPECT_EQ(Loaded.Sign(), MakeTopoSignCode(std::max(C.Code, 0), std::max(C.State, 0)));
        EXPECT_EQ(Loaded.Scale(), 150);
        EXPECT_EQ(Loaded.OffsetX(), 7) << "the offset stays";
    }
}

// The compact form of version 2, built from its table; version 1 is the
// same without the offset, which then stays as it was.
TEST_F(TopoFillStyleTest, CompactFormsOfBothVersions)
{
    Style.SetSignOverSolidStyle(0x80030014u, 0x00A0B0C0, 0x00112233, 250);
    Style.SetOffset({0.5, -2});
    TBytesStream Bytes;
    Style.SaveToStream(Bytes);
    // One byte of kind, then the sign, four sign colours and the background at 4 bytes each, and a
    // 4-byte scale: 29 bytes. With the 4-byte version in front that is 33, and the two 8-byte
    // offsets of version 2 make it 49.
    const GoldenBytes Version1Body = GoldenBytes()
                                         .U8(tfkSignOverSolid)
                                         .I32(static_cast<std::int32_t>(0x80030014u))
                                         .I32(0x00112233)
                                         .I32(0x00112233)
                                         .I32(0x00112233)
                                         .I32(0x00112233)
                                         .I32(0x00A0B0C0)
                                         .F32(250);
    const std::vector<std::uint8_t> Expected =
        GoldenBytes().I32(2).Append(Version1Body).F64(0.5).F64(-2).Bytes();
    EXPECT_EQ(Bytes.Bytes(), Expected);
    // Saving left the position at the end; reading has to start from the version.
    Bytes.SetPosition(0);
    TStyleOwner Own;
    TTopoFillStyle Loaded(&Own, nullptr);
    Loaded.LoadFromStream(Bytes);
    EXPECT_TRUE(Loaded.EqualTo(Style));
    EXPECT_EQ(Own.Undo.GetUndoCount() + Own.Reports, 0);

    TBytesStream Version1(GoldenBytes().I32(1).Append(Version1Body).Bytes());
    TTopoFillStyle Older(nullptr, nullptr);
    // Neither the default offset nor the one saved above, so a reset or a misread would both show.
    Older.SetOffset({9, 10});
    Older.LoadFromStream(Version1);
    EXPECT_EQ(Older.Kind(), tfkSignOverSolid);
    EXPECT_EQ(Older.BackColor(), 0x00A0B0C0);
    EXPECT_EQ(Older.Scale(), 250);
    EXPECT_EQ(Older.OffsetX(), 9);
    EXPECT_EQ(Older.OffsetY(), 10);
}

// Canvas draws through DC and is declared after it, so it is destroyed while its handle still
// exists.
class TopoFillStyleDrawTest : public TopoFillStyleTest {
protected:
    void SetUp() override
    {
        TopoFillStyleTest::SetUp();
        Canvas.SetHandle(&DC);
    }
    // Leaves out other recorded calls. The results are copies that keep the pen and brush state of
    // their call, and they stay valid after DC.Clear().
    std::vector<TRecordedCall> Polygons() const
    {
        std::vector<TRecordedCall> Result;
        for (const TRecordedCall& C : DC.Calls())
            if (C.Call.Kind == TDrawCall::dcPolygon || C.Call.Kind == TDrawCall::dcFillPath)
                Result.push_back(C);
        return Result;
    }

    TRecordingDC DC{TSize{200, 200}};
    TCanvas Canvas;
    // Ten pixels to a model unit, with model (0, 20) at the top left and Y turned over: model (1,
    // 19) falls on pixel (1 * 10, (20 - 19) * 10) = (10, 10).
    TPaintTransformator View{TRect{0, 0, 200, 200}, TFlatPoint{0, 20}, 10, 1, 1, nullptr};
};

TEST_F(TopoFillStyleDrawTest, SolidFillIsOnePolygonSetWithoutOutline)
{
    Style.SetSolidStyle(clRed);
    const std::vector<TPoint> Points{{10, 10}, {90, 10}, {90, 90}, {10, 90},
                                     {30, 30}, {60, 30}, {60, 60}};
    // Splits the seven points into a square of 4 and a triangle of 3; the counts must add up to
    // the number of points.
    const std::vector<int> Counts{4, 3};
    Style.DrawPolyPolygon(Canvas, Points, Counts, &View, 500, false);
    const std::vector<TRecordedCall> Got = Polygons();
    ASSERT_EQ(Got.size(), 1u);
    EXPECT_EQ(Got[0].Call.Kind, TDrawCall::dcPolygon);
    EXPECT_EQ(Got[0].Call.Points, Points);
    EXPECT_EQ(Got[0].Call.Counts, Counts);
    EXPECT_EQ(Got[0].State.Pen.Style, PS_NULL);
    EXPECT_EQ(Got[0].State.Brush.Color, RGB(255, 0, 0));

    // Bezier rings: one filled path.
    DC.Clear();
    Style.DrawPolyPolygon(Canvas, Points, Counts, &View, 500, true);
    ASSERT_EQ(Polygons().size(), 1u);
    EXPECT_EQ(Polygons()[0].Call.Kind, TDrawCall::dcFillPath);

    // Two points: still handed over as a polygon; a sign fill draws nothing.
    DC.Clear();
    const std::vector<TPoint> Two{{10, 10}, {50, 50}};
    Style.DrawPolygon(Canvas, Two, &View, 500, false);
    EXPECT_EQ(Polygons().size(), 1u);
    DC.Clear();
    Style.SetSignOverSolidStyle(MakeTopoSignCode(0, 0), clBlue, clRed, 100);
    Style.DrawPolygon(Canvas, Two, &View, 500, false);
    // Stricter than looking at Polygons(): the canvas must not be touched at all.
    EXPECT_TRUE(DC.Calls().empty());

    DC.Clear();
    Style.SetNoneStyle();
    Style.DrawPolygon(Canvas, Points, &View, 500, false);
    Style.DrawModelPolygon(Canvas, std::vector<TModelPoint>{{1, 1}, {5, 1}, {5, 5}}, View, 500,
                           false);
    EXPECT_TRUE(DC.Calls().empty());
}

TEST_F(TopoFillStyleDrawTest, ModelRingsAreTurnedIntoDevicePoints)
{
    Style.SetSolidStyle(clRed);
    // Two rings of three points come out as one list of six, ring after ring.
    const TModelPointDynMatrix Rings{{{1, 19}, {9, 19}, {9, 11}}, {{2, 18}, {3, 18}, {3, 17}}};
    Style.DrawModelPolyPolygon(Canvas, Rings, View, 500, false);
    ASSERT_EQ(Polygons().size(), 1u);
    EXPECT_EQ(Polygons()[0].Call.Points,
              (std::vector<TPoint>{{10, 10}, {90, 10}, {90, 90}, {20, 20}, {30, 20}, {30, 30}}));
}

// Sign fills on pixels: the test fills hold no figures, so a sign over
// solid shows its background and a sign alone lets the sheet show through.
TEST_F(TopoFillStyleDrawTest, SignFillsPaintTheirBackgroundAndKeepTheFillOrigin)
{
    const std::vector<TPoint> Square{{10, 10}, {60, 10}, {60, 60}, {10, 60}};
    // The origin is shared by the whole process. A value other than zero shows whether drawing
    // gives it back, and the last line of the test resets it for other tests.
    SetExFillOrigin(TPoint{3, 4});
    for (const bool WithTransformator : {true, false}) {
        SCOPED_TRACE(WithTransformator ? "with a transformator" : "without");
        TPixelSheet Sheet(80, 80);
        TCanvas On(&Sheet.DC);
        // Sets the kind again on the second pass, since the transparent part below leaves the
        // style a plain sign fill.
        Style.SetSignOverSolidStyle(MakeTopoSignCode(0, 0), clBlue, clRed, 100);
        Style.DrawPolygon(On, Square, WithTransformator ? &View : nullptr, 500, false);
        // The square covers about 50 * 50 = 2500 pixels; the lower bound leaves room for its
        // edges.
        EXPECT_GT(Sheet.CountColour(RGB(0, 0, 255)), 2000) << WithTransformator;
        EXPECT_EQ(Sheet.Pixel(70, 70), RGB(255, 255, 255));

        // Transparent: the plain fill of a tile without figures is masked
        // with what lies under it, so green under blue comes out black.
        TPixelSheet Clear(80, 80);
        Clear.Image.fill(Qt::green);
        TCanvas ClearCanvas(&Clear.DC);
        Style.SetTransparent(true);
        Style.DrawPolygon(ClearCanvas, Square, WithTransformator ? &View : nullptr, 500, false);
        EXPECT_EQ(Clear.CountColour(RGB(0, 0, 255)), 0) << WithTransformator;
        EXPECT_EQ(Clear.Pixel(70, 70), RGB(0, 255, 0));
    }
    EXPECT_EQ(GetExFillOrigin(), (TPoint{3, 4}));
    SetExFillOrigin(TPoint{0, 0});
}

TEST_F(TopoFillStyleDrawTest, FixedBackColourOfASignTheFontLacks)
{
    Style.SetSignOverSolidStyle(MakeTopoSignCode(0, 1), clBlue, clRed, 100);
    EXPECT_FALSE(Style.IsFixedBackColor()) << "the test fills keep no colour of their own";
    EXPECT_EQ(Style.GetFixedBackColor(), clBlue);
    // The test font has no group 4, so white takes over from the style's own blue; with the sign
    // before it, which the font has, the blue was given back.
    Style.SetSign(MakeTopoSignCode(4, 0));
    EXPECT_TRUE(Style.IsFixedBackColor());
    EXPECT_EQ(Style.GetFixedBackColor(), clWhite);
    // A solid fill shows no sign, so the missing one set before no longer fixes the background.
    Style.SetSolidStyle(clBlue);
    EXPECT_FALSE(Style.IsFixedBackColor());
}

TEST_F(TopoFillStyleDrawTest, PreviewFillsTheRow)
{
    Style.SetSolidStyle(clRed);
    TPixelSheet Row(60, 30);
    TCanvas RowCanvas(&Row.DC);
    Style.PaintPreview(RowCanvas, TRect{0, 0, 60, 30}, true);
    EXPECT_EQ(Row.Pixel(30, 15), RGB(255, 0, 0));
    TPixelSheet Faded(60, 30);
    TCanvas FadedCanvas(&Faded.DC);
    Style.PaintPreview(FadedCanvas, TRect{0, 0, 60, 30}, false);
    // Red has no green and the white sheet has 255, so an even blend gives about 127: the faded
    // preview is half red, half sheet.
    EXPECT_NEAR(GetGValue(Faded.Pixel(30, 15)), 127, 2);
}

} // namespace
} // namespace ovl::test::topo_fill_style_test
