#include "exfonts/render/SignPictures.h"

#include "exfonts/figures/ArcFigure.h"
#include "exfonts/figures/CircleFigure.h"
#include "exfonts/figures/LineFigure.h"
#include "exfonts/figures/PointFigure.h"
#include "exfonts/figures/PolyLineFigure.h"
#include "exfonts/fonts/ExFontManager.h"
#include "exfonts/fonts/Symbol.h"
#include "exfonts/render/ExRendererState.h"
#include "exfonts/render/SymbolRenderer.h"
#include "exfonts/tests/FontFixtures.h"
#include "exfonts/tests/RenderFixtures.h"
#include "platform/gdi/metafiles/RecordingDC.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace ovl::test::sign_pictures_test {
namespace {

/// Where a sign is drawn on the 96 x 64 sheet: the first place draws it
/// figure by figure, the later ones from its picture; the last hangs over
/// the sheet's edge.
const std::vector<TPoint> Places{{20, 20}, {51, 33}, {70, 41}, {92, 60}};

/// A symbol font (handle 0) with one item of one state, and two sheets: one
/// drawn through DrawExSymbol, one figure by figure as the reference.
class SignPicturesTest : public ::testing::Test {
protected:
    ExFontManager Manager;
    TExFont* Font = nullptr;
    TPixelSheet Signs{96, 64};
    TPixelSheet Reference{96, 64};
    TExDrawParams Params;
    double DS = 1.0;

    void SetUp() override
    {
        Font = Manager.AddNew();
        TExFontCaps caps = MakeFont(ExFontTypeSymbols, "S", {})->Caps();
        caps.Flag = 1; // items made in memory: nothing to load
        Font->SetCaps(caps);
        Font->SetItem(0, MakeItem(ExFontTypeSymbols, "sign"));
        InitExDrawParams(Params);
        Params.Size = 10;
        Pictures().Clear();
    }
    void TearDown() override { Pictures().Clear(); }

    static TSignPictures& Pictures() { return TExRendererState::Current().SignPictures(); }
    TFigures& Figures() { return static_cast<TSymbol&>(Font->Items(0)->GetItems(0, 0)).Figures(); }

    /// Draws the sign at `At` on both sheets: through the renderer, and as
    /// DrawExSymbol draws it without pictures.
    void DrawAt(TPoint At, bool Selected = false)
    {
        DrawExSymbol(Signs.DC, Manager, 0, At.X, At.Y, Params, Selected, DS, false, 0, false);
        for (const bool Pass : {true, false}) {
            if (Pass && !Selected)
                continue;
            for (int I = 0; I < Figures().Count(); ++I)
                DrawExFigure(Reference.DC, At.X, At.Y, Figures().Item(I), Params, Pass, DS, 0, -1);
        }
    }

    /// The first pixel where the sheets differ; none when they are the same.
    std::string FirstDifference() const
    {
        for (int y = 0; y < Signs.Image.height(); ++y)
            for (int x = 0; x < Signs.Image.width(); ++x)
                if (Signs.Pixel(x, y) != Reference.Pixel(x, y))
                    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        return "";
    }
};

template <class F> F& AddTo(TFigures& List, TFigureKind Kind, std::uint8_t Adjust, float Pen)
{
    F& Figure = Add<F>(List, Kind);
    Figure.SetAdjustColor(Adjust);
    Figure.SetPenWidth(Pen);
    return Figure;
}

void Segment(TLineFigure& F, TSinglePoint A, TSinglePoint B)
{
    F.SetPos(0, A);
    F.SetPos(1, B);
}

struct TLookCase {
    const char* Name;
    std::function<void(TFigures&)> Make;
    float Rotation;
    bool Mirror;
    bool Selected;
    double DS;
};

// Every shape kind, thin, wide and dotted pens, turned, mirrored, selected and
// scaled: the picture's copies land on the pixels the figures would.
TEST_F(SignPicturesTest, CopiesOfThePictureMatchTheFiguresDrawnInPlace)
{
    const std::vector<TLookCase> Cases{
        {"circles and discs",
         [](TFigures& L) {
             AddTo<TCircleFigure>(L, fkCircle, 0, 1).SetRadius(60);
             AddTo<TCircleFigure>(L, fkFillCircle, 1, 1).SetRadius(25);
         },
         0, false, false, 1.0},
        {"lines and rectangles turned",
         [](TFigures& L) {
             Segment(AddTo<TLineFigure>(L, fkLine, 0, 1), {-70, -70}, {70, 40});
             Segment(AddTo<TLineFigure>(L, fkRectangle, 2, 1), {-50, -30}, {40, 50});
             Segment(AddTo<TLineFigure>(L, fkFillRectangle, 1, 1), {10, 10}, {30, 40});
         },
         30, false, false, 1.0},
        {"wide pens mirrored",
         [](TFigures& L) {
             AddTo<TPolyLineFigure>(L, fkPolyline, 0, 4)
                 .SetPoints({{-60, 20}, {-20, 60}, {20, 20}, {60, 60}});
             AddTo<TCircleFigure>(L, fkCircle, 2, 3).SetRadius(40);
             Segment(AddTo<TLineFigure>(L, fkLine, 3, 5), {0, 0}, {0, 0});
         },
         45, true, false, 1.0},
        {"arcs, pies and chords",
         [](TFigures& L) {
             auto& Arc = AddTo<TArcFigure>(L, fkArc, 0, 2);
             Arc.SetRadius(60);
             Arc.SetAngle1({10, 0});
             Arc.SetAngle2({0, 10});
             auto& Pie = AddTo<TArcFigure>(L, fkPie, 1, 1);
             Pie.SetRadius(40);
             Pie.SetAngle1({-10, 3});
             Pie.SetAngle2({4, -10});
             auto& Chord = AddTo<TArcFigure>(L, fkChord, 2, 1);
             Chord.SetRadius(30);
             Chord.SetAngle1({0, -10});
             Chord.SetAngle2({10, 10});
         },
         15, true, false, 1.0},
        {"polygons, Beziers, dots and construction lines",
         [](TFigures& L) {
             AddTo<TPolyLineFigure>(L, fkPolygon, 1, 1).SetPoints({{-60, -60}, {60, -50}, {0, 60}});
             AddTo<TPolyLineFigure>(L, fkBezier, 0, 2)
                 .SetPoints({{-60, 0}, {-30, 60}, {30, -60}, {60, 0}});
             AddTo<TPolyLineFigure>(L, fkFillBezier, 2, 1)
                 .SetPoints({{-20, -20}, {-20, 40}, {40, 40}, {-20, -20}});
             Segment(AddTo<TLineFigure>(L, fkLine, 8, 1), {-70, 70}, {70, 70});
             Segment(AddTo<TLineFigure>(L, fkLine, 9, 1), {-70, -70}, {70, -70});
             AddTo<TPointFigure>(L, fkPoint, 0, 3).SetPos({35, -35});
         },
         0, false, false, 1.0},
        {"selected", [](TFigures& L) { AddTo<TCircleFigure>(L, fkFillCircle, 0, 1).SetRadius(30); },
         0, false, true, 1.0},
        {"scaled up", [](TFigures& L) { AddTo<TCircleFigure>(L, fkCircle, 0, 1).SetRadius(40); }, 0,
         false, false, 2.7},
    };
    for (const TLookCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Figures().Clear();
        C.Make(Figures());
        Params.Rotation = C.Rotation;
        Params.Mirror = C.Mirror;
        DS = C.DS * 0.1;
        Signs.Image.fill(Qt::white);
        Reference.Image.fill(Qt::white);
        Pictures().Clear();
        for (const TPoint At : Places)
            DrawAt(At, C.Selected);
        EXPECT_EQ(FirstDifference(), "");
        EXPECT_GT(Pictures().Bytes(), 0U) << "the later places were not drawn from a picture";
    }
}

TEST_F(SignPicturesTest, AClipCutsTheCopiesAsItCutsTheFigures)
{
    AddTo<TCircleFigure>(Figures(), fkFillCircle, 0, 1).SetRadius(90);
    DS = 0.1;
    // Two rectangles: a clip of more than one run of pixels.
    const TRegion Clip =
        TRegion::Combine(TRegion(TRect{0, 0, 60, 30}), TRegion(TRect{40, 30, 96, 64}), RGN_OR);
    for (TPixelSheet* Sheet : {&Signs, &Reference})
        Sheet->DC.SelectClipRgn(&Clip);
    for (const TPoint At : Places)
        DrawAt(At);
    EXPECT_EQ(FirstDifference(), "");
}

struct TChangeCase {
    const char* Name;
    std::function<void()> Change;
};

// A picture is never shown for a sign that changed since it was made: the
// figure itself, the font's item, the colours or the scale.
TEST_F(SignPicturesTest, ASignChangedBetweenTwoDrawsIsDrawnAsItNowIs)
{
    const std::vector<TChangeCase> Cases{
        {"the figure's radius",
         [this] { static_cast<TCircleFigure&>(Figures().Item(0)).SetRadius(40); }},
        {"the figure's own colour",
         [this] {
             Figures().Item(0).SetAdjustColor(FixedAdjustColor);
             Figures().Item(0).SetFixedColor(clLime);
         }},
        {"a figure added",
         [this] {
             Segment(AddTo<TLineFigure>(Figures(), fkLine, 1, 1), {-80, 0}, {80, 0});
         }},
        {"the font's item replaced",
         [this] {
             Font->SetItem(0, MakeItem(ExFontTypeSymbols, "other"));
             Segment(AddTo<TLineFigure>(Figures(), fkRectangle, 0, 1), {-30, -30}, {30, 30});
         }},
        {"the replaceable colour", [this] { Params.Colors[0] = clBlue; }},
        {"the scale", [this] { DS = 0.13; }},
        {"the size", [this] { Params.Size = 12; }},
    };
    for (const TChangeCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Font->SetItem(0, MakeItem(ExFontTypeSymbols, "sign"));
        AddTo<TCircleFigure>(Figures(), fkFillCircle, 0, 1).SetRadius(60);
        InitExDrawParams(Params);
        DS = 0.1;
        Signs.Image.fill(Qt::white);
        Reference.Image.fill(Qt::white);
        Pictures().Clear();
        DrawAt(Places[0]);
        DrawAt(Places[1]);
        ASSERT_GT(Pictures().Bytes(), 0U);
        C.Change();
        DrawAt(Places[2]);
        DrawAt(Places[3]);
        EXPECT_EQ(FirstDifference(), "");
    }
}

TEST_F(SignPicturesTest, PicturesAreBoundedInNumberAndSize)
{
    AddTo<TCircleFigure>(Figures(), fkFillCircle, 0, 1).SetRadius(60);
    DS = 0.1;
    // Every colour is a key of its own.
    for (int Red = 0; Red < 300; ++Red) {
        Params.Colors[0] = static_cast<TColor>(
            RGB(static_cast<std::uint8_t>(Red % 256), static_cast<std::uint8_t>(Red / 256), 0));
        DrawAt(Places[0]);
        DrawAt(Places[1]);
    }
    EXPECT_EQ(FirstDifference(), "");
    EXPECT_LE(Pictures().Count(), TSignPictures::MaxCount);
    EXPECT_LE(Pictures().Bytes(),
              TSignPictures::MaxCount * TSignPictures::MaxSide * TSignPictures::MaxSide * 4);

    // A sign wider than a picture may be is drawn figure by figure.
    Pictures().Clear();
    static_cast<TCircleFigure&>(Figures().Item(0)).SetRadius(2000);
    DrawAt(Places[0]);
    DrawAt(Places[1]);
    EXPECT_EQ(Pictures().Bytes(), 0U);
    EXPECT_EQ(FirstDifference(), "");
}

// A recording keeps the figures as figures: a metafile of the map stays
// vectors, whatever was drawn before.
TEST_F(SignPicturesTest, ARecordingGetsTheFiguresNotACopy)
{
    AddTo<TCircleFigure>(Figures(), fkFillCircle, 0, 1).SetRadius(60);
    TRecordingDC Recorder({96, 64});
    for (const TPoint At : Places)
        DrawExSymbol(Recorder, Manager, 0, At.X, At.Y, Params, false, 0.1, false, 0, false);
    int Ellipses = 0;
    for (const TRecordedCall& R : Recorder.Calls())
        Ellipses += R.Call.Kind == TDrawCall::dcEllipse ? 1 : 0;
    EXPECT_EQ(Ellipses, static_cast<int>(Places.size()));
    EXPECT_TRUE(Recorder.Blits().empty());
}

} // namespace
} // namespace ovl::test::sign_pictures_test
