// The spatial index of a set of polylines after every way the model moves
// them: point edits through the figures' own setters and handles, moves
// and transforms of whole figures, undo and redo of those, and changes of
// the set's figures. Each state is checked against a scan of the figures'
// bounds.

#include "figures/FigureBase.h"
#include "figures/FigurePack.h"
#include "figures/FigureSet.h"
#include "figures/FigureView.h"
#include "figures/UndoManager.h"
#include "geometry/primitives/RectMath.h"
#include "geometry/transforms/CoordinateConvertors.h"
#include "shapes/figures/ShapeMultipart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace ovl::test::shape_figure_index_test {
namespace {

// A figure list that holds only polylines, so that the tests can reach their setters without a
// cast at each call.
class TPolylineList : public TFigureList {
public:
    explicit TPolylineList(TFigureBase* ABase) : TFigureList(ABase)
    {
        // Add() has to create polylines, because Line() and Fill() cast its figures without a
        // check.
        FFigureClass = &TShapePolyline::StaticClass();
    }
    // Index is not checked here; it must be below the present Count().
    TShapePolyline& Line(int Index) { return *static_cast<TShapePolyline*>(GetItem(Index)); }
};

// A base of one polyline list with its own undo manager.
class TPolylineBase : public TFigureBase {
public:
    TPolylineBase() : TFigureBase(nullptr)
    {
        // Undo() dereferences the manager, so the base is given its own before the list is created
        // on it.
        SetOwnUndoManager(true);
        FList = std::make_unique<TPolylineList>(this);
    }
    ~TPolylineBase() override
    {
        // Called here, while the object is still a TPolylineBase: in the base class's destructor
        // the virtual FigureSetCount() and GetFigureSet() would no longer reach these overrides.
        // The list is freed only afterwards, with the TFigureBase part still alive.
        BeforeDestruction();
        FList.reset();
    }
    int FigureSetCount() const override { return 1; }
    TFigureSet* GetFigureSet(int Index) const override
    {
        return Index == 0 ? FList.get() : nullptr;
    }
    TPolylineList& List() { return *FList; }
    TUndoManager& Undo() { return *GetUndoManager(); }

private:
    std::unique_ptr<TPolylineList> FList;
};

// The index and the scan may find the same figures in a different order; sorting by address makes
// the two results comparable. Duplicates are kept.
std::vector<TFigure*> Sorted(std::vector<TFigure*> Figures)
{
    std::sort(Figures.begin(), Figures.end());
    return Figures;
}

std::vector<TFigure*> IndexFinds(TPolylineList& List, const TModelRect& Region)
{
    TFigurePack Found;
    // The index is asked for anew on each call, so the answer reflects the list as it stands after
    // the latest edit, undo or redo.
    List.SpatialIndex().FindFiguresAt(Region, &Found, nullptr, nullptr);
    std::vector<TFigure*> Result;
    for (int I = 0; I < Found.Count(); ++I)
        Result.push_back(Found.GetFigure(I));
    return Sorted(Result);
}

// The figures whose bounds touch Region, by a scan of the set.
std::vector<TFigure*> ScanFinds(TPolylineList& List, const TModelRect& Region)
{
    std::vector<TFigure*> Result;
    for (int I = 0; I < List.Count(); ++I) {
        // Bounds() is read from the figure itself, which makes the scan independent of the index.
        // Touching is enough, so a region that shares just an edge or a corner with the bounds
        // counts.
        if (RectInRectMode(List.GetItem(I)->Bounds(), Region, rrmTouch))
            Result.push_back(List.GetItem(I));
    }
    return Sorted(Result);
}

// Regions that ask for each figure where it is now (its bounds, their
// corners, a window that grazes them) and windows over the whole field.
void ExpectIndexFollowsTheBounds(TPolylineList& List, const char* Stage)
{
    SCOPED_TRACE(Stage);
    std::vector<TModelRect> Regions;
    for (int I = 0; I < List.Count(); ++I) {
        const TModelRect B = List.GetItem(I)->Bounds();
        // A figure without points has no place to ask about. It remains in the list, and both
        // searches still have to agree on it in the other regions.
        if (IsEmptyModelRect(B))
            continue;
        Regions.push_back(B);
        Regions.push_back(ModelRect(B.Xmin, B.Ymin, B.Xmin, B.Ymin));
        Regions.push_back(ModelRect(B.Xmax, B.Ymax, B.Xmax, B.Ymax));
        // Shares only the corner (Xmax, Ymin) with the bounds, which tests the touching rule at
        // its limit.
        Regions.push_back(ModelRect(B.Xmax, B.Ymin - 1, B.Xmax + 1, B.Ymin));
    }
    // A grid of 15 by 15 windows of side 60 with gaps of 40. It also asks at places that figures
    // have left, which regions taken from the present bounds would miss. Figures moved beyond the
    // grid are covered by their own bounds above.
    for (int X = -200; X <= 1200; X += 100)
        for (int Y = -200; Y <= 1200; Y += 100)
            Regions.push_back(ModelRect(X, Y, X + 60, Y + 60));
    for (const TModelRect& Region : Regions) {
        // A mismatch ends this call only; the caller goes on with its next stage.
        ASSERT_EQ(IndexFinds(List, Region), ScanFinds(List, Region))
            << Stage << ": region " << Region.Xmin << " " << Region.Ymin << " " << Region.Xmax
            << " " << Region.Ymax;
    }
}

// Forty polylines of one or two parts over (0, 0) - (1000, 1000).
void Fill(TPolylineList& List)
{
    // The fixed seed repeats the same sequence on each run. The distributions may differ between
    // standard libraries, so the edits below rely on numbers of parts and points, not on
    // positions.
    std::mt19937 Random(7);
    std::uniform_real_distribution<double> At(0, 1000), Step(-40, 40);
    for (int I = 0; I < 40; ++I) {
        TModelPointDynMatrix Parts(I % 4 == 0 ? 2 : 1);
        for (TModelPointDynArray& Piece : Parts) {
            // Whole coordinates are exact in a double, so adding the steps brings in no rounding
            // error.
            TModelPoint P{std::round(At(Random)), std::round(At(Random))};
            for (int K = 0; K < 4; ++K) {
                Piece.push_back(P);
                P = {P.X + std::round(Step(Random)), P.Y + std::round(Step(Random))};
            }
        }
        static_cast<TShapePolyline*>(List.Add())->SetAllPoints(Parts);
    }
}

// One way of changing the list. Apply receives a freshly filled list of forty lines, so edits do
// not build on each other and indices up to 39 are valid.
struct TEdit {
    const char* Name;
    std::function<void(TPolylineList&)> Apply;
};

TEST(ShapeFigureIndex, FindsFiguresWhereverEditsUndoAndRedoLeaveThem)
{
    // Outside both the filled field and the window grid, so a line that receives this point has
    // its bounds stretched or moved.
    const TModelPoint Far{1500, -300};
    const TEdit Edits[] = {
        // Points through the figure's own setters.
        {"set a point", [&](TPolylineList& L) { L.Line(3).SetPoint(0, 1, Far); }},
        {"set a plain point", [&](TPolylineList& L) { L.Line(4).SetPlainPoint(6, Far); }},
        {"insert a point", [&](TPolylineList& L) { L.Line(5).InsertPoint(0, 2, Far); }},
        {"add a point", [&](TPolylineList& L) { L.Line(6).AddPoint(Far); }},
        {"delete a point",
         [](TPolylineList& L) {
             for (int I = 0; I < 3; ++I)
                 L.Line(7).DeletePoint(0, 0);
         }},
        {"delete the last point", [](TPolylineList& L) { L.Line(9).DeleteLastPoint(); }},
        {"set all points",
         [&](TPolylineList& L) {
             // The type is named because SetAllPoints also takes a matrix of parts.
             L.Line(10).SetAllPoints(TModelPointDynArray{Far, {1400, 0}});
         }},
        {"set a part's points",
         [&](TPolylineList& L) {
             L.Line(8).SetPartPoints(1, {Far, {0, 0}});
         }},
        {"add a part",
         [&](TPolylineList& L) {
             L.Line(11).AddPart({Far, {-100, -100}});
         }},
        {"delete a part", [](TPolylineList& L) { L.Line(12).DeletePart(0); }},
        {"delete every point", [](TPolylineList& L) { L.Line(13).SetPartNumber(0); }},
        {"several edits in one update",
         [&](TPolylineList& L) {
             // Two moves within one BeginUpdate and EndUpdate pair: the index has to be right
             // after the pair, not after each setter.
             TShapePolyline& F = L.Line(14);
             F.BeginUpdate(TUndoCaption("moves"));
             F.SetPoint(0, 0, Far);
             F.SetPoint(0, 3, {-50, 1100});
             F.EndUpdate();
         }},
        // Handles, as a drag and a deletion in the editor.
        {"drag a handle",
         [&](TPolylineList& L) {
             TShapePolyline& F = L.Line(15);
             F.MoveAdjustPoint(0, F.GetPoint(0, 0), Far, mppSimple, nullptr, nullptr);
         }},
        {"delete handles",
         [](TPolylineList& L) {
             const int Handles[] = {0, 1};
             L.Line(17).DeleteAdjustPoints(Handles);
         }},
        // Whole figures.
        {"transform a figure",
         [](TPolylineList& L) { L.Line(18).TransformCoordinates(2, 0, 300, 0, 0.5, -200); }},
        {"transform figures of the set",
         [](TPolylineList& L) {
             // Every third line, 14 of the 40, moves by (250, 400) in one call while its
             // neighbours stay.
             TFigurePack Pack;
             for (int I = 0; I < L.Count(); I += 3)
                 Pack.Add(L.GetItem(I), false);
             TAffineConvertor Shift(1, 0, 250, 0, 1, 400);
             L.TransformCoordinates(Pack, Shift);
         }},
        {"assign another figure", [](TPolylineList& L) { L.Line(19).Assign(&L.Line(33)); }},
        // The set's figures.
        {"add a figure",
         [&](TPolylineList& L) {
             // The figure enters the list first and gets its points afterwards, so the index must
             // take in the change of bounds too.
             static_cast<TShapePolyline*>(L.Add())->SetAllPoints(
                 TModelPointDynArray{Far, {1600, -200}});
         }},
        {"clone a figure", [](TPolylineList& L) { L.GetItem(20)->Clone(true); }},
        {"delete a figure", [](TPolylineList& L) { L.Delete(21); }},
        {"move and exchange figures",
         [](TPolylineList& L) {
             // No bounds change here, only the places of the figures in the list.
             L.Move(22, 2);
             L.Exchange(23, 1);
         }},
        {"count down", [](TPolylineList& L) { L.SetCount(25); }},
        {"clear", [](TPolylineList& L) { L.Clear(); }},
    };
    for (const TEdit& Edit : Edits) {
        SCOPED_TRACE(Edit.Name);
        TPolylineBase Base;
        TPolylineList& List = Base.List();
        Fill(List);
        // Querying before the edit is essential: an index first built after the edit would match
        // the bounds without ever having followed a change.
        ExpectIndexFollowsTheBounds(List, "built"); // the index is built here
        // Drops the steps left by Fill(), so that the count taken below belongs to the edit alone
        // and undoing it stops at the filled list.
        Base.Undo().Clear();

        Edit.Apply(List);
        ExpectIndexFollowsTheBounds(List, "edited");
        // An edit may leave more than one step, so the number is read and not assumed.
        const int Steps = Base.Undo().GetUndoCount();
        // With no steps, the undo and redo stages below would compare an unchanged list and prove
        // nothing.
        EXPECT_GT(Steps, 0) << Edit.Name << ": the edit left no undo step";
        // The undone state is held against its own bounds, not against the state before the edit:
        // the index is under test here, not the undo.
        Base.Undo().Undo(Steps);
        ExpectIndexFollowsTheBounds(List, "undone");
        Base.Undo().Redo(Steps);
        ExpectIndexFollowsTheBounds(List, "redone");
    }
}

} // namespace
} // namespace ovl::test::shape_figure_index_test
