/*
 * Checks the COM twins of the elements a user edits: sources, structural lines, regions, flips and
 * modifiers. A test adds an element to an empty triangulation, writes through its twin or through
 * a point object the twin handed out, and reads the kernel element to see what arrived. Point
 * objects here stay bound to their element, so a change to one edits the input data. What happens
 * after the element or point has gone depends on the case: some writes succeed without effect and
 * others fail. The last test destroys the triangulation and checks the neutral answers of the
 * twins that remain.
 */
#include "triangulation/automation/TrnInputTwins.h"

#include "geometry/automation/ValueWrappers.h"
#include "triangulation/automation/tests/TrnTwinTestSupport.h"
#include "triangulation/edits/TrnBreaks.h"
#include "triangulation/edits/TrnFlips.h"
#include "triangulation/edits/TrnModifiers.h"
#include "triangulation/edits/TrnRegions.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace ovl::test::trn_input_twins_test {
namespace {

class TrnInputTwinsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartTrnTwins(); }

    // The set creates the element and the cast is unchecked, so T must be the type that this set
    // holds.
    template <class T> T& Add(TFigureSet& Set) { return *static_cast<T*>(Set.Add()); }
    TTrnSource& Source(double X, double Y, double Z)
    {
        auto& S = Add<TTrnSource>(Trn->GetSources());
        S.SetPosition3D({X, Y, Z});
        return S;
    }
    // Three sources, so that a build makes a model that an edit drops.
    void BuildModel()
    {
        Source(0, 0, 0);
        Source(100, 0, 0);
        Source(0, 100, 0);
        Trn->Build(false);
        ASSERT_TRUE(Trn->Built());
    }

    // Starts empty for each test, and a test can reset it to detach the twins it still holds.
    std::unique_ptr<TTriangulation> Trn = std::make_unique<TTriangulation>(nullptr);
};

template <class TIntf> ComPtr<TIntf> Twin(TFigure& Element)
{
    return Com(Element).As<TIntf>();
}

TEST_F(TrnInputTwinsTest, SourceForwardsAndItsPositionWritesBack)
{
    TTrnSource& S = Source(1, 2, 3);
    ComPtr<ITrnSource> Tw = Twin<ITrnSource>(S);
    ASSERT_TRUE(Tw);
    EXPECT_EQ(Tw->GetElementKind().Value(), 1);
    EXPECT_EQ(CallByName(*Tw, "Y").Value().AsDouble(), 2);
    PutByName(*Tw, "Z", {Variant(4.0)}).Check();
    PutByName(*Tw, "Id", {Variant(9)}).Check();
    Tw->SetWithoutZ(true).Check();
    EXPECT_EQ(S.GetZ(), 4);
    EXPECT_EQ(S.Id(), 9);
    EXPECT_TRUE(CallByName(*Tw, "WithoutZ").Value().AsBoolean());
    // Values the storage cannot hold fail and change nothing.
    Trn->SetDataFormat(tfSingle);
    TTrnSource& Single = Source(1, 2, 3);
    EXPECT_LT(Twin<ITrnSource>(Single)->SetX(1e300).Code(), 0);
    EXPECT_EQ(Single.GetX(), 1);

    BuildModel();
    ComPtr<IPoint3D> Pos = Twin<ITrnSource>(Single)->GetPosition().Value();
    // Writing one coordinate of the point object changes that coordinate in the source, keeps Z at
    // 3 and drops the built model, just as an edit of the source itself would.
    Pos->SetX(50).Check();
    EXPECT_EQ(Single.GetX(), 50);
    EXPECT_EQ(Single.GetZ(), 3);
    EXPECT_FALSE(Trn->Built());

    ComPtr<ITrnSource> SingleTwin = Twin<ITrnSource>(Single);
    // A null position is accepted and reported as success.
    SingleTwin->SetPosition(nullptr).Check();
    PutByName(*SingleTwin, "Position", {VariantFromInterface(MakePoint3DIntf({7, 8, 9}))}).Check();
    EXPECT_EQ(Single.GetPosition3D().Y, 8);
    // Clients may assign an object property by reference, so this kind of call must set the
    // position like the ordinary assignment above.
    TDispArgs Ref{VariantFromInterface(MakePoint3DIntf({5, 6, 7}))};
    InvokeByName(*SingleTwin, "Position", DISPATCH_PROPERTYPUTREF, Ref).Check();
    EXPECT_EQ(Single.GetPosition3D().X, 5);

    // Once the source is gone its point objects change nothing.
    Trn->GetSources().Delete(Single.Index());
    EXPECT_EQ(Pos->SetX(70).Code(), S_OK);
    EXPECT_EQ(IntfToPoint3D(Pos).X, 70);
    EXPECT_EQ(SingleTwin->GetX().Value(), 0);
}

TEST_F(TrnInputTwinsTest, LinePointsAreRangeCheckedAndWriteBack)
{
    auto& Line = Add<TTrnBreak>(Trn->GetBreaks());
    Line.SetAllPoints(std::vector<TDoublePoint3D>{{0, 0, 1}, {10, 0, 2}, {10, 0, 3}});
    ComPtr<ITrnBreak> Tw = Twin<ITrnBreak>(Line);
    EXPECT_EQ(Tw->GetElementKind().Value(), 2);
    EXPECT_EQ(CallByName(*Tw, "PointCount").Value().AsInteger(), 3);
    // The line has three points, so 3 is the first index past the end. Negative indexes get the
    // same message as those that are too large, with the offending number in brackets.
    for (std::int32_t Bad : {-1, 3, 1 << 20}) {
        SCOPED_TRACE(Bad);
        auto Got = Tw->GetPoint(Bad);
        EXPECT_LT(Got.Code(), 0);
        EXPECT_EQ(Got.Message(), "Индекс списка слишком велик (" + std::to_string(Bad) + ")");
        EXPECT_LT(Tw->SetPoint(Bad, MakePoint3DIntf({})).Code(), 0);
    }
    ComPtr<IPoint3D> P =
        InterfaceFromVariant<IPoint3D>(CallByName(*Tw, "Point", {Variant(1)}).Value());
    // The object is bound to point 1 and must change its Y alone, so the Z of 2 has to survive.
    P->SetY(5).Check();
    EXPECT_EQ(Line.GetPoint3D(1).Y, 5);
    EXPECT_EQ(Line.GetPoint3D(1).Z, 2);
    // Null leaves the point as it was and counts as success, so Z is still 3.
    Tw->SetPoint(2, nullptr).Check();
    EXPECT_EQ(Line.GetPoint3D(2).Z, 3);
    PutByName(*Tw, "Point", {Variant(2), VariantFromInterface(MakePoint3DIntf({20, 0, 4}))})
        .Check();
    EXPECT_EQ(Line.GetPoint3D(2).X, 20);

    // A point object of a point that went fails instead of writing past the line.
    ComPtr<IPoint3D> Last = Tw->GetPoint(2).Value();
    // A line keeps at least two points, so asking for 1 leaves 2. Point 2 disappears all the same,
    // and the object bound to it must now report failure.
    Tw->SetPointCount(1).Check();
    EXPECT_EQ(Tw->GetPointCount().Value(), 2);
    EXPECT_LT(Last->SetX(1).Code(), 0);

    for (const char* Flag : {"Smooth", "WithoutZ", "CutTriangles"}) {
        SCOPED_TRACE(Flag);
        PutByName(*Tw, Flag, {Variant(true)}).Check();
        EXPECT_TRUE(CallByName(*Tw, Flag).Value().AsBoolean()) << Flag;
    }
    EXPECT_TRUE(Line.Smooth() && Line.WithoutZ() && Line.CutTriangles());
    Tw->SetId(4).Check();
    EXPECT_EQ(Line.Id(), 4);
    // The first two points share X and Y and differ in height alone. Validate still merges them,
    // so three points become two.
    Line.SetAllPoints(std::vector<TDoublePoint3D>{{0, 0, 1}, {0, 0, 2}, {5, 5, 3}});
    CallByName(*Tw, "Validate").Check();
    EXPECT_EQ(Line.GetPointCount(), 2);
}

TEST_F(TrnInputTwinsTest, RegionKindsColoursAndFarPointsWriteBack)
{
    auto& Area = Add<TTrnArea>(Trn->GetAreas());
    ComPtr<ITrnArea> Tw = Twin<ITrnArea>(Area);
    EXPECT_EQ(Tw->GetElementKind().Value(), 3);
    EXPECT_EQ(Tw->GetColor().Value(), 0x1FFFFFFF);
    // takEqualZ is 9, the highest kind accepted here, which makes 10 the first bad one. Further
    // down 0x103 passes, because its low byte is 3.
    Tw->SetKind(takEqualZ).Check();
    EXPECT_EQ(Tw->GetKind().Value(), 9);
    // Kinds outside the region kinds fail and keep the kind; the low byte counts.
    auto Bad = Tw->SetKind(10);
    EXPECT_LT(Bad.Code(), 0);
    EXPECT_EQ(Bad.Message(), STrnAreaBadKind);
    EXPECT_EQ(Area.GetKind(), takEqualZ);
    PutByName(*Tw, "Kind", {Variant(0x103)}).Check();
    EXPECT_EQ(Area.GetKind(), takBoundary);

    // A region keeps at least one contour, so a count of 0 becomes 1. That contour has no points
    // yet, which is why even point 0 of it fails below.
    PutByName(*Tw, "PartCount", {Variant(0)}).Check();
    EXPECT_EQ(Tw->GetPartCount().Value(), 1);
    auto BadPart = Tw->GetPartPointCount(5);
    EXPECT_EQ(BadPart.Message(), STrnAreaBadPart);
    // The contour is tested before the point, so the message names the bad contour.
    EXPECT_EQ(Tw->GetPoint(5, 0).Message(), STrnAreaBadPart);
    EXPECT_LT(Tw->GetPoint(0, 0).Code(), 0);

    // Contour and point 70000 each: the point object keeps both whole.
    const std::int32_t Far = 70000;
    Tw->SetPartCount(Far + 1).Check();
    Tw->SetPartPointCount(Far, Far + 1).Check();
    Tw->SetPartPointCount(1, 4465).Check();
    ComPtr<IPoint3D> P = Tw->GetPoint(Far, Far).Value();
    P->SetX(12.5).Check();
    EXPECT_EQ(Area.GetPoint3D(Far, Far).X, 12.5);
    EXPECT_EQ(Area.GetPoint3D(1, 4464).X, 0); // where a packed 32-bit binding would write
    Tw->SetPoint(Far, 3, MakePoint3DIntf({1, 2, 3})).Check();
    EXPECT_EQ(Area.GetPoint3D(Far, 3).Z, 3);
    // The contour has 70001 points, so 70000 is the last valid index and 70001 must fail.
    EXPECT_LT(Tw->SetPoint(Far, Far + 1, MakePoint3DIntf({})).Code(), 0);

    Tw->SetCommonZ(7.5).Check();
    Tw->SetColor(0x00FF00).Check();
    for (const char* Flag : {"Smooth", "CutTriangles", "NoIsolines"}) {
        SCOPED_TRACE(Flag);
        PutByName(*Tw, Flag, {Variant(true)}).Check();
    }
    Tw->SetId(3).Check();
    EXPECT_EQ(Area.CommonZ(), 7.5);
    EXPECT_EQ(Area.Color(), 0x00FF00);
    EXPECT_TRUE(Area.Smooth() && Area.CutTriangles() && Area.NoIsolines());
    EXPECT_EQ(CallByName(*Tw, "Id").Value().AsInteger(), 3);
}

TEST_F(TrnInputTwinsTest, FlipAndModifierPointsAndTheirIndexMessages)
{
    auto& Flip = Add<TTrnFlip>(Trn->GetFlips());
    ComPtr<ITrnFlip> F = Twin<ITrnFlip>(Flip);
    EXPECT_EQ(F->GetElementKind().Value(), 7);
    ComPtr<IModelPoint> Corner = F->GetPoint(2).Value();
    Corner->SetX(4).Check();
    EXPECT_EQ(Flip.GetQuadranglePoint(2).X, 4);
    PutByName(*F, "Point", {Variant(3), VariantFromInterface(MakeModelPointIntf({1, 2}))}).Check();
    EXPECT_EQ(Flip.GetQuadranglePoint(3).Y, 2);
    // Unlike a source or a line, an attached flip refuses a null point instead of ignoring it. The
    // modifier below does the same.
    EXPECT_EQ(F->SetPoint(1, nullptr).Message(), SComObjectUnavailable);
    Flip.SetApplied(true);
    EXPECT_TRUE(CallByName(*F, "Applied").Value().AsBoolean());

    auto& Modifier = *Trn->AddModifier(std::vector<TModelPoint>{{0, 0}, {5, 5}}, tmkCutter, 0xFF);
    ComPtr<ITrnModifier> M = Twin<ITrnModifier>(Modifier);
    EXPECT_EQ(M->GetElementKind().Value(), 8);
    EXPECT_EQ(M->GetKind().Value(), tmkCutter);
    EXPECT_EQ(M->GetColor().Value(), 0xFF);
    // The modifier has two points, so index 2 is one past the end. Its messages carry the index
    // and differ from those of lines.
    auto Past = M->GetPoint(2);
    EXPECT_LT(Past.Code(), 0);
    EXPECT_EQ(Past.Message(), "Индекс (2) точки красящей линии выходит за допустимый диапазон");
    EXPECT_EQ(M->SetPoint(-1, MakeModelPointIntf({})).Message(),
              "Индекс (-1) точки красящей линии выходит за допустимый диапазон");
    EXPECT_EQ(M->SetPoint(0, nullptr).Message(), SComObjectUnavailable);
    M->GetPoint(1).Value()->SetY(9).Check();
    EXPECT_EQ(Modifier.GetPoint(1).Y, 9);
    EXPECT_LT(M->SetKind(5).Code(), 0);
    PutByName(*M, "Kind", {Variant(int(tmkBergstrich))}).Check();
    EXPECT_EQ(Modifier.Kind(), tmkBergstrich);
    PutByName(*M, "PointCount", {Variant(3)}).Check();
    M->SetColor(0x10).Check();
    EXPECT_EQ(Modifier.GetPointCount(), 3);
    EXPECT_EQ(Modifier.Color(), 0x10);
    // Point 1 was (5, 5) and its Y was set to 9 above, so this makes point 2 equal to it and gives
    // Validate a repeated point to remove.
    M->SetPointRef(2, MakeModelPointIntf({5, 9})).Check();
    CallByName(*M, "Validate").Check();
    EXPECT_EQ(Modifier.GetPointCount(), 2); // the last point repeated the one before
}

TEST_F(TrnInputTwinsTest, DetachedTwinsAnswerNeutralValuesAndChangeNothing)
{
    ComPtr<ITrnSource> S = Twin<ITrnSource>(Source(1, 2, 3));
    ComPtr<ITrnBreak> B = Twin<ITrnBreak>(Add<TTrnBreak>(Trn->GetBreaks()));
    ComPtr<ITrnArea> A = Twin<ITrnArea>(Add<TTrnArea>(Trn->GetAreas()));
    ComPtr<ITrnFlip> F = Twin<ITrnFlip>(Add<TTrnFlip>(Trn->GetFlips()));
    ComPtr<ITrnModifier> M = Twin<ITrnModifier>(Add<TTrnModifier>(Trn->GetModifiers()));
    // A colour is set first so that the neutral colour expected after the reset cannot be mistaken
    // for one that was there before.
    A->SetColor(5).Check();
    ComPtr<IModelPoint> Corner = F->GetPoint(0).Value();
    Trn.reset();

    // The common interface lets one loop check the shared answers, and the case number in the
    // trace tells which twin failed.
    const ComPtr<ITrnFigure> All[] = {S, B, A, F, M};
    for (int caseIndex = 0; const auto& E : All) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        EXPECT_EQ(E->GetElementKind().Value(), 0);
        EXPECT_FALSE(E->GetTriangulation().Value());
        EXPECT_EQ(E->DistanceTo(0, 0, 0).Value(), 1.7e308);
    }
    EXPECT_EQ(A->GetColor().Value(), 0x1FFFFFFF);
    EXPECT_EQ(A->GetKind().Value(), 0);
    EXPECT_EQ(S->GetX().Value(), 0);
    EXPECT_FALSE(S->GetPosition().Value());
    EXPECT_EQ(B->GetPointCount().Value(), 0);
    // The index is not tested on a detached line: point 0 of a line with no points succeeds and
    // gives null.
    EXPECT_FALSE(B->GetPoint(0).Value());
    EXPECT_EQ(M->GetColor().Value(), 0);
    EXPECT_FALSE(F->GetApplied().Value());
    // The corner object was taken while the flip existed. Writing to it now succeeds, because
    // there is no flip left to change.
    EXPECT_EQ(Corner->SetX(3).Code(), S_OK);

    // Setters do nothing and succeed; only the flip tests its corner index.
    EXPECT_EQ(S->SetX(1).Code(), S_OK);
    EXPECT_EQ(A->SetKind(99).Code(), S_OK);
    EXPECT_EQ(M->SetPoint(9, nullptr).Code(), S_OK);
    // Null is accepted here although an attached flip refuses it. Corner indexes outside 0 to 3
    // are still refused.
    EXPECT_EQ(F->SetPoint(1, nullptr).Code(), S_OK);
    auto BadCorner = F->GetPoint(5);
    EXPECT_LT(BadCorner.Code(), 0);
    EXPECT_EQ(BadCorner.Message(), STrnFlipPointIndex);
    EXPECT_LT(F->SetPoint(-1, nullptr).Code(), 0);
}

} // namespace
} // namespace ovl::test::trn_input_twins_test
