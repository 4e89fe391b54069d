/*
 * Feeds sources, modifiers, areas and structural lines into a model through its adding calls and
 * reads back what was stored. The model has an undo manager of its own, and the tests count its
 * steps and compare the caption of the newest one, so a call is judged by its data and by its undo
 * record together. Refused input matters as much: some calls return null or throw before a step is
 * recorded, while a coordinate that fails midway leaves one closed step that can be undone.
 * Rounding and the storage format decide which values come back.
 */
#include "figures/UndoManager.h"
#include "shapes/figures/ShapeMultipart.h"
#include "triangulation/edits/TrnBreaks.h"
#include "triangulation/edits/TrnModifiers.h"
#include "triangulation/edits/TrnRegions.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnFigureSets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ovl::test {
namespace {

class TrnInputTest : public ::testing::Test {
protected:
    // Undo() dereferences the manager without a check, so the model needs one before a test body
    // runs.
    void SetUp() override { Trn.SetOwnUndoManager(true); }

    const TUndoManager& Undo() { return *Trn.UndoManager(); }
    // The newest step has the highest index, so at least one step must exist when this is called.
    std::string LastStep() { return Undo().GetUndoCaption(Undo().GetUndoCount() - 1); }

    TTriangulation Trn{nullptr};
    const std::vector<TModelPoint> Square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
};

TEST_F(TrnInputTest, AddSourceRoundsFlatAndIsOneStep)
{
    // A value of -3 rounds to three decimals: X 1.23456 becomes 1.235 and Y 2.0004 becomes 2.0.
    // The height 7.77777 stays as given, because only the flat coordinates are rounded.
    Trn.SetRoundFlatDigits(-3);
    TModelPoint Pos{1.23456, 2.0004};
    TTrnSource* S = Trn.AddSource(Pos, 7.77777, 42, true);
    // The point is passed by reference and comes back rounded, so the caller sees the stored
    // position.
    EXPECT_EQ(Pos.X, 1.235);
    EXPECT_EQ(S->GetPosition3D().X, 1.235);
    EXPECT_EQ(S->GetPosition3D().Y, 2.0);
    EXPECT_EQ(S->GetPosition3D().Z, 7.77777);
    EXPECT_EQ(S->Id(), 42);
    EXPECT_TRUE(S->WithoutZ());
    EXPECT_EQ(Undo().GetUndoCount(), 1);
    EXPECT_EQ(LastStep(), "Добавление новой исходной точки");

    // A value the storage cannot hold adds nothing.
    Trn.SetDataFormat(tfSingle);
    // The largest float is about 3.4e38, so 1e39 has no finite value in single format.
    TModelPoint Far{1e39, 0};
    EXPECT_THROW(Trn.AddSource(Far, 0, 0, false), ETrnCoordinateRange);
    // The expected count is zero, not one: the source added before the change of format is gone as
    // well.
    EXPECT_EQ(Trn.GetSources().Count(), 0);
}

TEST_F(TrnInputTest, AddModifierKeepsPointsUnroundedWithTheKindsCaption)
{
    Trn.SetRoundFlatDigits(-3);
    const std::vector<TModelPoint> Points{{1.23456, 2.0004}, {3, 4}, {5, 6}, {7, 8}};
    const std::vector<int> Counts{2, 2};
    // Parts tells how many entries of Counts are used. With 1 only the first two points form a
    // line, and with 2 all four points form two lines; the caption switches from singular to
    // plural accordingly.
    struct TCase {
        TTrnModifierKind Kind;
        int Parts;
        const char* Step;
    };
    const TCase Cases[] = {
        {tmkPainter, 1, "Добавление новой красящей линии"},
        {tmkCutter, 2, "Добавление новых отсекающих линий"},
        {tmkNoIsoline, 1, "Добавление новой линии, запрещающей изолинии"},
        {tmkIsolineLabel, 2, "Добавление новых линий, расставляющих высотные отметки на изолиниях"},
        {tmkBergstrich, 1, "Добавление новой линии, расставляющей бергштрихи на изолиниях"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Step);
        const int Before = Trn.GetModifiers().Count();
        TTrnModifier* M = Trn.AddModifier(Points, Counts, C.Parts, C.Kind, 0x123);
        ASSERT_EQ(Trn.GetModifiers().Count(), Before + C.Parts);
        // Each part becomes a modifier of its own, and the call returns the last: with 2 parts
        // that is the second of the new ones.
        EXPECT_EQ(M, Trn.GetModifiers().ModifierAt(Before + C.Parts - 1));
        EXPECT_EQ(M->Kind(), C.Kind);
        EXPECT_EQ(M->Color(), 0x123);
        EXPECT_EQ(LastStep(), C.Step);
    }
    EXPECT_EQ(Trn.GetModifiers().ModifierAt(0)->GetPoint(0).X, 1.23456);

    const int Steps = Undo().GetUndoCount();
    EXPECT_EQ(Trn.AddModifier(Points, Counts, 0, tmkPainter, 0), nullptr);
    EXPECT_THROW(Trn.AddModifier(Points, static_cast<TTrnModifierKind>(5), 0), ETrnException);
    auto Line = TShapeMultipart::CreateNew<TShapePolyline>(Square);
    EXPECT_EQ(Trn.AddModifierFigure(Line.get(), tmkCutter, 1)->GetPointCount(), 4);
    EXPECT_THROW(Trn.AddModifierFigure(nullptr, tmkCutter, 1), ETrnException);
    // Only the figure with four points added a step. Zero parts, the unknown kind and the null
    // figure recorded nothing.
    EXPECT_EQ(Undo().GetUndoCount(), Steps + 1);
}

TEST_F(TrnInputTest, AddPolygonTakesPartsHeightsAndCaptions)
{
    const std::vector<TModelPoint> Points{{0, 0}, {4, 0}, {4, 4}, {10, 10}, {12, 10}, {12, 12}};
    const std::vector<int> Counts{3, 3};
    const std::vector<double> Zs{1, 2, 3, 4, 5, 6};
    // SecondZ is the height expected at the second point of the first part: the common 9.5 when no
    // heights are given, or Zs[1] = 2 when they are.
    struct TCase {
        const char* Name;
        int Parts;
        std::vector<double> Zs;
        const char* Step;
        double SecondZ;
    };
    const TCase Cases[] = {
        {"one part, equal height", 1, {}, "Добавление нового региона", 9.5},
        {"two parts with heights", 2, Zs, "Добавление новых регионов", 2},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const int Before = Undo().GetUndoCount();
        TTrnArea* A = Trn.AddPolygon(Points, Counts, C.Parts, 9.5, C.Zs);
        ASSERT_NE(A, nullptr);
        EXPECT_EQ(A->Index(), Trn.GetAreas().Count() - 1);
        EXPECT_EQ(A->GetPartNumber(), C.Parts);
        // The common height is kept even when the points bring heights of their own.
        EXPECT_EQ(A->CommonZ(), 9.5);
        EXPECT_EQ(A->GetPoint3D(0, 1).Z, C.SecondZ);
        EXPECT_EQ(Undo().GetUndoCount(), Before + 1);
        EXPECT_EQ(LastStep(), C.Step);
    }
    // Zero parts still create an area, just an empty one, while AddModifier and AddPolyline return
    // null for the same count. A negative count gives null here too.
    TTrnArea* Empty = Trn.AddPolygon(Points, Counts, 0, 3, {});
    ASSERT_NE(Empty, nullptr);
    EXPECT_EQ(Empty->GetPartNumber(), 0);
    EXPECT_EQ(Trn.AddPolygon(Points, Counts, -1, 3, {}), nullptr);

    // Arrays shorter than the counts ask are refused before anything changes.
    const int Areas = Trn.GetAreas().Count();
    // The three calls ask for a third count where two exist, for 4 + 3 = 7 points out of 6, and
    // for six heights out of 2.
    EXPECT_THROW(Trn.AddPolygon(Points, Counts, 3, 0, {}), EListError);
    EXPECT_THROW(Trn.AddPolygon(Points, std::vector<int>{4, 3}, 2, 0, {}), EListError);
    EXPECT_THROW(Trn.AddPolygon(Points, Counts, 2, 0, std::vector<double>{1, 2}), EListError);
    EXPECT_EQ(Trn.GetAreas().Count(), Areas);
}

TEST_F(TrnInputTest, AddPolylineMakesOneLinePerPartInOneStep)
{
    const std::vector<TModelPoint> Points{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
    const std::vector<int> Counts{2, 2, 2};
    TTrnBreak* Last = Trn.AddPolyline(Points, Counts, 3, true, 4, {});
    ASSERT_EQ(Trn.GetBreaks().Count(), 3);
    EXPECT_EQ(Last, Trn.GetBreaks().BreakAt(2));
    // The last of the three lines holds points 4 and 5, so its second point has X = 5.
    EXPECT_EQ(Last->GetPointXY(1).X, 5);
    EXPECT_EQ(Last->GetPoint3D(0).Z, 4);
    EXPECT_TRUE(Last->Smooth());
    EXPECT_EQ(Undo().GetUndoCount(), 1);
    EXPECT_EQ(LastStep(), "Добавление новых структурных линий");

    TTrnBreak* One = Trn.AddPolyline(Square, false, 2, std::vector<double>{1, 2, 3, 4});
    EXPECT_EQ(One->GetPointCount(), 4);
    // Heights given per point win over the common height, which is 2 in this call.
    EXPECT_EQ(One->GetPoint3D(3).Z, 4);
    EXPECT_EQ(LastStep(), "Добавление новой структурной линии");
    EXPECT_EQ(Trn.AddPolyline(Points, Counts, 0, false, 0, {}), nullptr);
}

TEST_F(TrnInputTest, ALinesPointsReadWholeAreTheStoredPoints)
{
    // The build reads a line whole: what it gets must be what the storage
    // format of the model holds, point by point and height by height.
    const std::vector<TDoublePoint3D> Points{{1.25, -2.75, 0.1}, {1e6 + 0.4, 3.6, -7.3}, {0, 0, 0}};
    struct TCase {
        TTriangulationFormat Format;
        double (*Stored)(double);
    };
    const TCase Cases[] = {
        {tfInteger, [](double V) { return std::round(V); }},
        {tfSingle, [](double V) { return double(float(V)); }},
        {tfDouble, [](double V) { return V; }},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(int(Case.Format));
        TTriangulation Model(nullptr);
        Model.SetDataFormat(Case.Format);
        auto& Line = *static_cast<TTrnBreak*>(Model.GetBreaks().Add());
        Line.SetAllPoints(Points);
        TModelPointDynArray XY;
        TDoubleDynArray Z;
        Line.GetAllPoints(XY, &Z);
        ASSERT_EQ(XY.size(), Points.size());
        ASSERT_EQ(Z.size(), Points.size());
        for (std::size_t i = 0; i < Points.size(); ++i) {
            EXPECT_EQ(XY[i].X, Case.Stored(Points[i].X)) << i;
            EXPECT_EQ(XY[i].Y, Case.Stored(Points[i].Y)) << i;
            EXPECT_EQ(Z[i], Case.Stored(Points[i].Z)) << i;
        }
        TModelPointDynArray OnlyXY;
        // The heights are optional: a null pointer asks for X and Y alone.
        Line.GetAllPoints(OnlyXY, nullptr);
        EXPECT_EQ(OnlyXY.size(), Points.size());
    }
}

TEST_F(TrnInputTest, PointsTheStorageCannotHoldEndTheCall)
{
    Trn.SetDataFormat(tfSingle);
    // The first point fits and the second does not, so the calls fail after storing has begun.
    const std::vector<TModelPoint> Points{{0, 0}, {1e39, 0}, {2, 2}};
    EXPECT_THROW(Trn.AddPolyline(Points, false, 0, {}), ETrnCoordinateRange);
    // The step closed with what was stored before the bad point.
    ASSERT_EQ(Trn.GetBreaks().Count(), 1);
    EXPECT_EQ(Undo().GetUndoCount(), 1);
    EXPECT_THROW(Trn.AddPolygon(Points, 0, {}), ETrnCoordinateRange);
    EXPECT_EQ(Trn.GetAreas().Count(), 1);
    // The failed call still left a complete step, and undoing it removes the partly filled area.
    Trn.UndoManager()->Undo(1);
    EXPECT_EQ(Trn.GetAreas().Count(), 0);
}

TEST_F(TrnInputTest, FigureFormsTakeTheFiguresHeights)
{
    const std::vector<double> Zs{1, 2, 3, 4};
    auto WithZ = TShapeMultipart::CreateNewZ<TShapePolygon_Z>(Square, Zs);
    auto Plain = TShapeMultipart::CreateNew<TShapePolygon>(Square);

    // Heights in the figure take precedence over the argument 8, which applies only to a figure
    // without them, as the next call shows.
    TTrnArea* A = Trn.AddPolygonFigure(WithZ.get(), 8, true);
    EXPECT_EQ(A->GetPoint3D(0, 2).Z, 3);
    TTrnArea* B = Trn.AddPolygonFigure(Plain.get(), 8, true);
    EXPECT_EQ(B->GetPoint3D(0, 2).Z, 8);
    EXPECT_EQ(B->CommonZ(), 8);

    // With false the area stays outside the model: the count remains 2, its index is -1, and the
    // caller owns it, hence the unique_ptr.
    std::unique_ptr<TTrnArea> Free(Trn.AddPolygonFigure(Plain.get(), 8, false));
    EXPECT_EQ(Trn.GetAreas().Count(), 2);
    EXPECT_EQ(Free->Index(), -1);
    EXPECT_EQ(Free->GetPartNumber(), 1);

    auto Line = TShapeMultipart::CreateNewZ<TShapePolyline_Z>(Square, Zs);
    EXPECT_EQ(Trn.AddPolylineFigure(Line.get(), true, 0)->GetPoint3D(3).Z, 4);

    const int Steps = Undo().GetUndoCount();
    // The try block lets the message be compared, and ADD_FAILURE reports the case in which
    // nothing is thrown.
    try {
        Trn.AddPolygonFigure(nullptr, 0, true);
        ADD_FAILURE();
    } catch (const ETrnException& E) {
        EXPECT_EQ(E.Message(), "Полигон не задан");
    }
    try {
        Trn.AddPolylineFigure(nullptr, false, 0);
        ADD_FAILURE();
    } catch (const ETrnException& E) {
        EXPECT_EQ(E.Message(), "Полилиния не задана");
    }
    EXPECT_EQ(Undo().GetUndoCount(), Steps);
}

} // namespace
} // namespace ovl::test
