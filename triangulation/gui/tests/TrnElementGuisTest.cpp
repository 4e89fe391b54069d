// The inspector rows of the triangulation's elements: which rows, their
// captions from the map view's axis names, their ids, read-only model rows
// and the edits that the source, line, region and modifier rows make; and a
// region's rows in a real property tree.

#include "triangulation/gui/TrnElementGuis.h"

#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyComboRows.h"
#include "controls/inspector/PropertyContainer.h"
#include "controls/inspector/PropertyControlRows.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "controls/inspector/PropertyPointRows.h"
#include "controls/inspector/PropertyStyleRows.h"
#include "controls/inspector/PropertyTree.h"
#include "figures/FigureStartup.h"
#include "figures/UndoManager.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "testsupport/gui/WidgetDriver.h"
#include "testsupport/units/LinkedUnits.h"
#include "triangulation/edits/TrnBreaks.h"
#include "triangulation/edits/TrnModifiers.h"
#include "triangulation/edits/TrnRegions.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnStartup.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace ovl::test {

namespace {

void StartUnits()
{
    StartLinkedUnits();
}

// A transformator of a degree model, so that the captions show its axis names.
class TDegreeTransformator : public TCoordinateTransformator {
public:
    // The expected captions with "Долгота" and "Шир" depend on this unit.
    TModelUnit ModelUnit() override { return muDegrees; }
};

// A map view that offers only its transformator.
class TFakeContainer : public IContainer {
public:
    void HighlightModelPoint(const TModelPoint&, const void*) override {}
    void FlashModelPoints(std::span<const TModelPoint>, const void*, bool, TFlashDrawProc,
                          const void*, TFlashPointsMode) override
    {
    }
    // Gives the same transformator whatever the argument, so rows built through this view share
    // one set of axis names.
    TCoordinateTransformator* CurrentTransformator(const void*) override { return &Transformator; }
    int Cursor() override { return 0; }
    TModelPoint TrackModelPoint(const void*) override { return {}; }
    void SetCursor(int) override {}

    TDegreeTransformator Transformator;
};

// What the tests compare of a row. The second id is left out, so two point rows of one line differ
// here by their captions alone.
struct TRow {
    std::string Name;
    std::int32_t Id;
    bool ReadOnly;
    friend bool operator==(const TRow&, const TRow&) = default;
};

// Lets a failed comparison print readable rows, for instance "Цвет #7 ro" for a read-only row
// whose id is 7.
std::ostream& operator<<(std::ostream& S, const TRow& R)
{
    return S << R.Name << " #" << R.Id << (R.ReadOnly ? " ro" : "");
}

// Every row, group rows followed by their sub-rows.
std::vector<TRow> RowsOf(const TProperties& Rows)
{
    std::vector<TRow> Result;
    for (int i = 0; i < Rows.Count(); ++i) {
        TProperty* P = Rows.Properties(i);
        Result.push_back({P->Name(), P->Id(), P->ReadOnly()});
        // The recursion puts a heading directly before its own rows, so the flat list checks both
        // the order and the grouping.
        if (P->HasSubProperties())
            for (const TRow& Sub : RowsOf(*P->GetSubProperties()))
                Result.push_back(Sub);
    }
    return Result;
}

class TrnElementGuisTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartUnits();
        // The tests count and undo steps through the triangulation's own manager, so it must exist
        // before the first edit.
        Trn.SetOwnUndoManager(true);
    }
    // For rows that must be present: the result is dereferenced even after the expectation fails.
    // Absence is tested with Find instead. Id2 tells apart rows sharing an id, such as the points
    // of a line, and counts from zero.
    TProperty& Row(TRootProperties& Root, std::int32_t Id, std::int32_t Id2 = 0)
    {
        TProperty* P = Root.Find(TPropertyIds{Id, Id2}, nullptr, false, true);
        EXPECT_NE(P, nullptr) << Id;
        return *P;
    }
    // Writes the fields directly, so the node has its coordinates without an edit through a
    // setter.
    TTrnNode& Node(std::int32_t X, std::int32_t Y, std::int32_t Z)
    {
        TTrnNode& N = Trn.NewNode();
        N.FX = X;
        N.FY = Y;
        N.FZ = Z;
        return N;
    }

    // Bound when the fixture is constructed, which is before SetUp starts the units. Being a
    // reference, it would still show ids assigned during that start.
    const TTrnPropertyIds& Id = TrnPropertyIds();
    TFakeContainer View;
    // Built with no event receiver, so rows are not refreshed after an edit; a test that wants the
    // new state calls GetProperties again.
    TTriangulation Trn{nullptr};
};

} // namespace

TEST_F(TrnElementGuisTest, ModelRowsAreReadOnlyAndNamedByTheView)
{
    Trn.SetupDataFormat(tfInteger);
    // The three corners have different heights, 1, 2 and 3, so a row that took its height from the
    // wrong node would show.
    TTrnNode& A = Node(0, 0, 1);
    TTrnNode& B = Node(0, 4, 2);
    TTrnNode& C = Node(3, 0, 3);
    A.FKind = tpkBoundary;
    TTrnRib& Rib = Trn.NewRib();
    Rib.P = {&A, &B};
    Rib.SetSmooth(true);
    TTrnTriangle& T = Trn.NewTriangle();
    T.P = {&A, &B, &C};

    TRootProperties NodeRows;
    A.GetProperties(&View, NodeRows, 0);
    // Headings are expected as not read-only even though the value rows under them are.
    EXPECT_EQ(RowsOf(NodeRows), (std::vector<TRow>{{"Геометрия", Id.PropIdGeometry, false},
                                                   {"Долгота, Шир, Выс", Id.PropIdPoint0, true},
                                                   {"Параметры", Id.PropIdParameters, false},
                                                   {"Ошибка Z", Id.PropIdZError, true},
                                                   {"Тип узла", Id.PropIdKind, true}}));
    EXPECT_EQ(Row(NodeRows, Id.PropIdKind).AsInteger(), tpkBoundary);
    EXPECT_EQ(static_cast<TPropertyPoint3D&>(Row(NodeRows, Id.PropIdPoint0)).Point().Z, 1);

    TRootProperties RibRows;
    Rib.GetProperties(&View, RibRows, 0);
    // The cut-off row is expected although the flag was never set here: the row shows the state
    // and does not depend on it.
    EXPECT_EQ(RowsOf(RibRows), (std::vector<TRow>{{"Параметры", Id.PropIdParameters, false},
                                                  {"Отсечено", Id.PropIdCutOff, true},
                                                  {"Сохраняет гладкость", Id.PropIdSmooth, true},
                                                  {"Геометрия", Id.PropIdGeometry, false},
                                                  {"Положение начала", Id.PropIdPoint0, true},
                                                  {"Положение конца", Id.PropIdPoint1, true}}));
    EXPECT_TRUE(Row(RibRows, Id.PropIdSmooth).AsBoolean());

    // A flat triangle shows its common height and plan corners.
    for (TTriangleKind Kind : {trkNormal, trkEqualZ}) {
        // The same triangle is shown twice, and its kind alone decides the difference in rows.
        SCOPED_TRACE(static_cast<int>(Kind));
        T.SetKind(Kind);
        TRootProperties Rows;
        T.GetProperties(&View, Rows, 0);
        std::vector<TRow> Want = {{"Параметры", Id.PropIdParameters, false},
                                  {"Тип треугольника", Id.PropIdKind, true}};
        // The extra row belongs directly after the kind. A flat triangle thus has nine rows in all
        // and a normal one eight.
        if (Kind == trkEqualZ)
            Want.push_back({"Общая высота", Id.PropIdCommonZ, true});
        Want.push_back({"Не строить изолинии", Id.PropIdNoIsolines, true});
        Want.push_back({"Цвет", Id.PropIdColor, true});
        Want.push_back({"Геометрия", Id.PropIdGeometry, false});
        Want.push_back({"Положение вершины 0", Id.PropIdPoint0, true});
        Want.push_back({"Положение вершины 1", Id.PropIdPoint1, true});
        Want.push_back({"Положение вершины 2", Id.PropIdPoint2, true});
        EXPECT_EQ(RowsOf(Rows), Want);
        TProperty& Corner = Row(Rows, Id.PropIdPoint2);
        // The captions and ids of the corners are the same for both kinds, so the class of the row
        // is what tells a corner with height from a plan one.
        EXPECT_EQ(dynamic_cast<TPropertyPoint3D*>(&Corner) != nullptr, Kind != trkEqualZ);
        EXPECT_EQ(Row(Rows, Id.PropIdKind).AsInteger(), Kind);
    }
}

TEST_F(TrnElementGuisTest, NewObjectsGetNoRows)
{
    auto& S = *static_cast<TTrnSource*>(Trn.GetSources().Add());
    auto& L = *static_cast<TTrnBreak*>(Trn.GetBreaks().Add());
    TTrnNode& N = Node(0, 0, 0);
    TRootProperties Rows;
    // One container serves all three objects, so a single count of zero covers the two editable
    // kinds and the read-only node.
    for (TFigure* F : std::initializer_list<TFigure*>{&S, &L, &N})
        F->GetProperties(&View, Rows, gpoNewObject);
    EXPECT_EQ(Rows.Count(), 0);
}

TEST_F(TrnElementGuisTest, SourceRowsEditThePoint)
{
    auto& S = *static_cast<TTrnSource*>(Trn.GetSources().Add());
    S.SetPosition3D({3, 4, 5});
    TRootProperties Rows;
    S.GetProperties(&View, Rows, 0);
    // The height has a row of its own, apart from the plan position, so it can be edited or left
    // out separately.
    EXPECT_EQ(RowsOf(Rows), (std::vector<TRow>{{"Геометрия", Id.PropIdGeometry, false},
                                               {"Долгота, Шир", Id.PropIdPoint0, false},
                                               {"Высота не задана", Id.PropIdNoHeight, false},
                                               {"Высота", Id.PropIdPoint2, false}}));
    // Drops the steps recorded while the point was set up, so the count below is that of the edits
    // alone.
    Trn.UndoManager()->Clear();

    auto& Position = static_cast<TPropertyPoint&>(Row(Rows, Id.PropIdPoint0));
    // This changes the row and not yet the source; the new value reaches the source when the row
    // is passed to SetProperty.
    Position.SetPoint({7, 8});
    EXPECT_TRUE(S.SetProperty(&View, Position));
    EXPECT_EQ(S.GetX(), 7);
    EXPECT_EQ(S.GetY(), 8);
    // X and Y change together in one step, so a single undo takes back the whole move.
    EXPECT_EQ(Trn.UndoManager()->GetUndoCount(), 1);
    auto& Height = static_cast<TPropertyDouble&>(Row(Rows, Id.PropIdPoint2));
    Height.SetValue(-2);
    EXPECT_TRUE(S.SetProperty(&View, Height));
    EXPECT_EQ(S.GetZ(), -2);
    auto& NoHeight = static_cast<TPropertyBoolean&>(Row(Rows, Id.PropIdNoHeight));
    NoHeight.SetState(cbChecked);
    // Set just before the edit, so that finding the triangulation not built afterwards proves that
    // the edit dropped the state.
    Trn.SetBuilt(true);
    EXPECT_TRUE(S.SetProperty(&View, NoHeight));
    EXPECT_TRUE(S.WithoutZ());
    EXPECT_FALSE(Trn.Built());
    // A heading carries no value of the source, so it must be refused rather than reported as
    // taken.
    EXPECT_FALSE(S.SetProperty(&View, Row(Rows, Id.PropIdGeometry)));

    // Without a height the height row goes.
    TRootProperties NoZ;
    // Rows already handed out keep their old shape. The missing height row can be seen only in a
    // freshly filled container.
    S.GetProperties(&View, NoZ, 0);
    EXPECT_EQ(NoZ.Find(TPropertyIds{Id.PropIdPoint2}, nullptr, false, true), nullptr);
    EXPECT_NE(NoZ.Find(TPropertyIds{Id.PropIdNoHeight}, nullptr, false, true), nullptr);
}

TEST_F(TrnElementGuisTest, LineRowsEditOptionsCountAndPoints)
{
    auto& L = *static_cast<TTrnBreak*>(Trn.GetBreaks().Add());
    L.SetAllPoints(std::vector<TDoublePoint3D>{{0, 0, 0}, {10, 0, 10}});
    TRootProperties Rows;
    L.GetProperties(&View, Rows, 0);
    // Both point rows have the id PropIdPoint0. Captions count from one and the second id from
    // zero, so "Точка 2" is found as {PropIdPoint0, 1}.
    EXPECT_EQ(RowsOf(Rows),
              (std::vector<TRow>{{"Параметры", Id.PropIdParameters, false},
                                 {"Сохраняет гладкость", Id.PropIdSmooth, false},
                                 {"Разбивать треугольники", Id.PropIdCutTriangles, false},
                                 {"Высота не задана", Id.PropIdNoHeight, false},
                                 {"Геометрия", Id.PropIdGeometry, false},
                                 {"Число точек", Id.PropIdPointCount, false},
                                 {"Точка 1: Дол, Шир, Выс", Id.PropIdPoint0, false},
                                 {"Точка 2: Дол, Шир, Выс", Id.PropIdPoint0, false}}));

    auto& Second = static_cast<TPropertyPoint3D&>(Row(Rows, Id.PropIdPoint0, 1));
    Second.SetPoint({4, 5, 6});
    EXPECT_TRUE(L.SetProperty(&View, Second));
    EXPECT_EQ(L.GetPoint3D(1).Z, 6);
    auto& Count = static_cast<TPropertyInteger&>(Row(Rows, Id.PropIdPointCount));
    // The added point goes into the last segment, which now runs from X = 0 to X = 4. Point 1
    // therefore gets X = (0 + 4) / 2 = 2, and the old end moves on to index 2.
    Count.SetValue(3);
    EXPECT_TRUE(L.SetProperty(&View, Count));
    EXPECT_EQ(L.GetPointCount(), 3);
    EXPECT_EQ(L.GetPoint3D(1).X, 2); // the last segment divided
    // The rows date from before the point was added, but the option rows are still usable, as they
    // are matched by id and not by position.
    for (std::int32_t Option : {Id.PropIdSmooth, Id.PropIdCutTriangles, Id.PropIdNoHeight}) {
        SCOPED_TRACE(Option);
        auto& Check = static_cast<TPropertyBoolean&>(Row(Rows, Option));
        Check.SetState(cbChecked);
        EXPECT_TRUE(L.SetProperty(&View, Check));
    }
    EXPECT_TRUE(L.Smooth() && L.CutTriangles() && L.WithoutZ());

    // Without heights the point rows are plan rows.
    TRootProperties Plan;
    L.GetProperties(&View, Plan, 0);
    // The no-height option set above changes the class and caption of the point rows, so the cast
    // is checked before the row is used.
    auto* First = dynamic_cast<TPropertyPoint*>(&Row(Plan, Id.PropIdPoint0, 0));
    ASSERT_NE(First, nullptr);
    EXPECT_EQ(First->Name(), "Точка 1: Дол, Шир");
    First->SetPoint({-1, -2});
    EXPECT_TRUE(L.SetProperty(&View, *First));
    EXPECT_EQ(L.GetPointXY(0).Y, -2);
    // The plan edit moves X and Y, and the stored height stays at 0.
    EXPECT_EQ(L.GetPoint3D(0).Z, 0);
}

TEST_F(TrnElementGuisTest, RegionRowsFollowTheKindAndTheContours)
{
    auto& A = *static_cast<TTrnArea*>(Trn.GetAreas().Add());
    A.SetPartNumber(1);
    // The counts split the flat list of points among the contours; here the single contour takes
    // all three.
    A.SetAllPoints(std::vector<TModelPoint>{{0, 0}, {10, 0}, {10, 10}}, std::vector<int>{3}, {});
    // Fills a new container on each call, so the names follow the kind the region has at that
    // moment.
    const auto Names = [&] {
        TRootProperties Rows;
        A.GetProperties(&View, Rows, 0);
        std::vector<std::string> Result;
        for (const TRow& R : RowsOf(Rows))
            Result.push_back(R.Name);
        return Result;
    };
    // These three rows are expected for each kind in the table, between the height and colour rows
    // where a kind has them.
    const std::vector<std::string> Options{"Сохраняет гладкость", "Разбивать треугольники",
                                           "Не строить изолинии"};
    // Which optional rows a kind brings. No kind in the table has both a common height and heights
    // at its points: takHoleZ has three-coordinate points and no common height, takHoleComZ the
    // reverse.
    const struct {
        TTrnAreaKind Kind;
        bool CommonZ, Color, WithZ;
    } Cases[] = {
        {takRegion, false, true, false},    {takRegionZ, false, true, true},
        {takRegionComZ, true, true, false}, {takBoundaryComZ, true, true, false},
        {takHole, false, false, false},     {takHoleZ, false, false, true},
        {takHoleComZ, true, false, false},  {takEqualZ, true, true, false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(int(C.Kind));
        A.SetKind(C.Kind);
        std::vector<std::string> Want{"Параметры", "Тип региона"};
        if (C.CommonZ)
            Want.push_back("Общая высота");
        Want.insert(Want.end(), Options.begin(), Options.end());
        if (C.Color)
            Want.push_back("Цвет треугольников");
        // With one contour, its point count and points stand directly under the geometry, with no
        // "Контур 1" heading. For takRegion this makes 2 + 3 + 1 + 3 + 3 = 12 names.
        Want.insert(Want.end(), {"Геометрия", "Число контуров", "Число точек"});
        for (int i = 1; i <= 3; ++i)
            Want.push_back("Точка " + std::to_string(i) +
                           (C.WithZ ? ": Дол, Шир, Выс" : ": Дол, Шир"));
        EXPECT_EQ(Names(), Want);
    }

    // Several contours get headings of their own.
    A.SetKind(takRegion);
    // The second contour makes the rows change shape: each contour now gets a heading, with its
    // rows as sub-rows.
    A.SetPartNumber(2);
    TRootProperties Rows;
    A.GetProperties(&View, Rows, 0);
    TProperty* Second = Rows.Find(TPropertyIds{Id.PropIdContour, 1}, nullptr, false, true);
    ASSERT_NE(Second, nullptr);
    EXPECT_EQ(Second->Name(), "Контур 2");
    // The first sub-row carries the contour's index, 1 for "Контур 2", so an edit of it can be
    // told from the same row of another contour.
    EXPECT_EQ(Second->GetSubProperties()->Properties(0)->Id2(), 1);
}

TEST_F(TrnElementGuisTest, RegionRowsEditThroughUndoableSetters)
{
    // The common height row is cast to TPropertyInteger below without a check, which relies on
    // this format; the source test, which sets no format, casts its height to TPropertyDouble.
    Trn.SetDataFormat(tfInteger);
    Trn.SetOwnUndoManager(true);
    auto& A = *static_cast<TTrnArea*>(Trn.GetAreas().Add());
    A.SetPartNumber(1);
    A.SetAllPoints(std::vector<TModelPoint>{{0, 0}, {10, 0}, {10, 10}}, std::vector<int>{3}, {});
    A.SetKind(takRegionComZ);
    // The five steps counted and undone below must be those of the rows alone, without the setup
    // of the region.
    Trn.UndoManager()->Clear();
    TRootProperties Rows;
    A.GetProperties(&View, Rows, 0);

    auto& CommonZ = static_cast<TPropertyInteger&>(Row(Rows, Id.PropIdCommonZ));
    CommonZ.SetValue(12);
    EXPECT_TRUE(A.SetProperty(&View, CommonZ));
    auto& Colour = static_cast<TPropertyColor&>(Row(Rows, Id.PropIdColor));
    // A region may have no colour at all, which is also the state that the undo must bring back.
    EXPECT_TRUE(Colour.AllowNone());
    Colour.SetColor(0x00FF00);
    EXPECT_TRUE(A.SetProperty(&View, Colour));
    // Region points need three ids: the row, the point (2, the third one) and the contour (0, the
    // first). Row passes just two, hence the direct Find.
    auto& Point = static_cast<TPropertyPoint&>(
        *Rows.Find(TPropertyIds{Id.PropIdPoint0, 2, 0}, nullptr, false, true));
    Point.SetPoint({7, 8});
    EXPECT_TRUE(A.SetProperty(&View, Point));
    auto& Count = static_cast<TPropertyInteger&>(Row(Rows, Id.PropIdPointCount));
    // Adds a fourth point to the first contour. The second contour's four points, checked later,
    // come from the square made for it.
    Count.SetValue(4);
    EXPECT_TRUE(A.SetProperty(&View, Count));
    auto& Contours = static_cast<TPropertyInteger&>(Row(Rows, Id.PropIdContourCount));
    Contours.SetValue(2);
    EXPECT_TRUE(A.SetProperty(&View, Contours));

    EXPECT_EQ(A.CommonZ(), 12);
    EXPECT_EQ(A.Color(), 0x00FF00);
    EXPECT_EQ(A.GetPartPointCount(0), 4);
    EXPECT_EQ(A.GetPartNumber(), 2);
    EXPECT_EQ(A.GetPartPointCount(1), 4);
    // Five edits give five steps. An edit that recorded two, or none, would make the Undo call
    // below stop at the wrong place.
    EXPECT_EQ(Trn.UndoManager()->GetUndoCount(), 5);
    Trn.UndoManager()->Undo(5);
    EXPECT_EQ(A.CommonZ(), 0);
    EXPECT_EQ(A.Color(), clNone);
    EXPECT_EQ(A.GetPartNumber(), 1);
    // The third point is back at X = 10 from the 7 set above, so point edits are undone along with
    // the simple values.
    EXPECT_EQ(A.GetPointXY(0, 2).X, 10);
}

TEST_F(TrnElementGuisTest, ModifierRowsNameTheColourByKind)
{
    Trn.SetOwnUndoManager(true);
    auto& M = *static_cast<TTrnModifier*>(Trn.GetModifiers().Add());
    M.SetModelPoints(2, std::vector<TModelPoint>{{0, 0}, {10, 0}});
    TRootProperties Rows;
    M.GetProperties(&View, Rows, 0);
    // A new modifier is expected to be a painter, so its colour row has the caption that regions
    // use for their triangles.
    EXPECT_EQ(RowsOf(Rows), (std::vector<TRow>{{"Параметры", Id.PropIdParameters, false},
                                               {"Тип", Id.PropIdModifierKind, false},
                                               {"Цвет треугольников", Id.PropIdColor, false},
                                               {"Геометрия", Id.PropIdGeometry, false},
                                               {"Число точек", Id.PropIdPointCount, false},
                                               {"Точка 1: Дол, Шир", Id.PropIdPoint0, false},
                                               {"Точка 2: Дол, Шир", Id.PropIdPoint0, false}}));
    auto& Kind = static_cast<TPropertyIntCombo&>(Row(Rows, Id.PropIdModifierKind));
    // The kind is changed first, and the remaining edits go through rows built for a painter.
    // Their ids stay valid, because the kind affects the colour caption and not the ids used here.
    Kind.SetValue(tmkCutter);
    EXPECT_TRUE(M.SetProperty(&View, Kind));
    auto& Count = static_cast<TPropertyInteger&>(Row(Rows, Id.PropIdPointCount));
    Count.SetValue(3);
    EXPECT_TRUE(M.SetProperty(&View, Count));
    auto& Second = static_cast<TPropertyPoint&>(Row(Rows, Id.PropIdPoint0, 1));
    // After the count has grown to 3, index 1 is the middle point, no longer the end of the line.
    Second.SetPoint({4, 4});
    EXPECT_TRUE(M.SetProperty(&View, Second));
    EXPECT_EQ(M.Kind(), tmkCutter);
    EXPECT_EQ(M.GetPointCount(), 3);
    EXPECT_EQ(M.GetPoint(1).Y, 4);

    TRootProperties After;
    M.GetProperties(&View, After, 0);
    // The caption is chosen when rows are built, so the cutter's wording shows in a new container
    // and not in the old row.
    EXPECT_EQ(Row(After, Id.PropIdColor).Name(), "Цвет модификатора");
    // The undo list was not cleared after setup, so exactly three steps are taken back: that
    // returns the kind and the count and leaves the two original points.
    Trn.UndoManager()->Undo(3);
    EXPECT_EQ(M.Kind(), tmkPainter);
    EXPECT_EQ(M.GetPointCount(), 2);
}

// A region in a real property tree, driven with the keyboard and the mouse.
class TrnAreaWidgetTest : public TrnElementGuisTest, public IFigureBaseEvents {
protected:
    // Builds a region in a triangulation that reports to this fixture. An edit in the tree then
    // goes to the region, the region's change comes back through FigureBaseChanged, and that
    // queues a rebuild of the rows.
    void SetUp() override
    {
        TrnElementGuisTest::SetUp();
        Form.resize(420, 520);
        auto* Layout = new QVBoxLayout(&Form);
        Layout->setContentsMargins(0, 0, 0, 0);
        // Form is the parent and deletes the tree, so the pointer needs no cleanup of its own.
        Tree = new TPropertyTree(&Form);
        Layout->addWidget(Tree);
        Tree->SetSourceWidth(200);
        Owned.SetOwnUndoManager(true);
        Area = static_cast<TTrnArea*>(Owned.GetAreas().Add());
        Area->SetPartNumber(1);
        Area->SetAllPoints(std::vector<TModelPoint>{{0, 0}, {40, 0}, {40, 30}, {0, 30}},
                           std::vector<int>{4}, {});
        // Leaves an empty undo list, so the two steps expected in the test are those made through
        // the tree.
        Owned.UndoManager()->Clear();
        // The tree changes just the row; this call carries the new value to the region. The result
        // is not used, so a refused row would show only as an unchanged region.
        Tree->OnPropertyChange = [this](TPropertyTree*, TProperty* Prop, bool) {
            Area->SetProperty(&View, *Prop);
        };
        Activate(&Form, Tree);
        Rebuild();
        // Runs rebuilds that the setup edits may have queued, so that a later Settle does not take
        // one of them for its own.
        Drain();
    }
    // None is offered here, because the triangulation was told to own its undo manager.
    TUndoManager* GetUndoManager() override { return nullptr; }
    void FigureBaseChanged(TFigureBase*, TFiguresChanges) override
    {
        // The change is reported while the edited row is still in use by the tree, and Rebuild
        // clears the rows, so it has to wait for the event loop. With Form as context, a call
        // still pending when Form is destroyed is dropped.
        QTimer::singleShot(0, &Form, [this] { Rebuild(); });
    }
    // Replaces all rows, so pointers obtained earlier must not be used afterwards; look the row up
    // again with Find. The update brackets make the clearing and refilling one change for the
    // tree.
    void Rebuild()
    {
        TTreeProperties& Rows = Tree->Properties();
        Rows.BeginUpdate();
        Rows.Clear();
        Area->GetProperties(&View, Rows, 0);
        Rows.EndUpdate();
        ++Rebuilds;
    }
    // Waits for a rebuild that runs after this call starts, so call it directly after the edit.
    // After 2000 ms it goes on without failing; the checks that follow must notice a missing
    // change.
    void Settle()
    {
        const int Before = Rebuilds;
        WaitUntil([&] { return Rebuilds > Before; }, 2000);
        Drain();
    }
    // Returns null for an absent row, unlike Row, so it also serves to check that a row has gone.
    TProperty* Find(std::int32_t AId, std::int32_t Id2 = 0)
    {
        return Tree->Properties().Find({AId, Id2}, nullptr, false, true);
    }

    QWidget Form;
    TPropertyTree* Tree = nullptr;
    // The fixture is passed as event receiver, unlike the inherited Trn, which has none and is not
    // used by this test.
    TTriangulation Owned{this};
    TTrnArea* Area = nullptr;
    // Counts finished rebuilds; Settle compares it with an earlier value to see that a new one has
    // run.
    int Rebuilds = 0;
};

TEST_F(TrnAreaWidgetTest, ContourCountByKeysAndKindByMouseUndo)
{
    TUndoManager& Undo = *Owned.UndoManager();

    // "Число контуров" raised to 2 with the keyboard: a square appears.
    TProperty* Contours = Find(Id.PropIdContourCount);
    ASSERT_NE(Contours, nullptr);
    Tree->setFocus();
    Tree->SetCurrent(Contours);
    // Return opens the editor of the current row and moves the focus into it, which is how the
    // editor is found below.
    Key(Tree, Qt::Key_Return);
    Drain();
    QWidget* Editor = QApplication::focusWidget();
    ASSERT_NE(Editor, nullptr);
    // Selects the old "1", so that the typed digit replaces it; otherwise the two digits would
    // join into another number.
    Key(Editor, Qt::Key_A, Qt::ControlModifier);
    Type(Editor, "2");
    Key(Editor, Qt::Key_Return);
    // The value is committed by the second Return, but the rows follow later from the event loop.
    // The lookups below need the new ones.
    Settle();
    ASSERT_EQ(Area->GetPartNumber(), 2);
    EXPECT_EQ(Area->GetPartPointCount(1), 4);
    EXPECT_NE(Find(Id.PropIdContour, 1), nullptr);

    // "Тип региона": the list opened and an item clicked with the mouse.
    auto* Kind = dynamic_cast<TPropertyIntCombo*>(Find(Id.PropIdRegionKind));
    ASSERT_NE(Kind, nullptr);
    // Making the row current is enough to create its combo box, once pending events have run.
    Tree->SetCurrent(Kind);
    Drain();
    ASSERT_NE(Kind->Edit(), nullptr);
    QComboBox* Combo = Kind->Edit();
    Mouse(Combo, QEvent::MouseButtonPress, Combo->rect().center());
    Mouse(Combo, QEvent::MouseButtonRelease, Combo->rect().center());
    // The popup may appear with a delay, and its item rectangles are of use only when it is laid
    // out.
    ASSERT_TRUE(WaitUntil([&] { return Combo->view()->isVisible(); }));
    QAbstractItemView* List = Combo->view();
    // The kind's value serves as the list row, which holds as long as the list keeps the order of
    // the enumeration. The rectangle is in viewport coordinates, so the events go to the viewport
    // and not to the list.
    const QRect Item = List->visualRect(List->model()->index(takHole, 0));
    // The pointer moves over the item before the press, as a real mouse would, since a popup list
    // can take its current item from hovering.
    Mouse(List->viewport(), QEvent::MouseMove, Item.center(), Qt::NoButton);
    Mouse(List->viewport(), QEvent::MouseButtonPress, Item.center());
    Mouse(List->viewport(), QEvent::MouseButtonRelease, Item.center());
    Settle();
    EXPECT_EQ(Area->GetKind(), takHole);
    // A hole colours nothing: its colour row is gone.
    EXPECT_EQ(Find(Id.PropIdColor), nullptr);
    // Saves a picture only when the variable is set, and the result of the save does not affect
    // the test.
    if (const char* Shot = std::getenv("OVL_SCREENSHOT_DIR"))
        Form.grab().save(QString(Shot) + "/trn-region-rows.png");

    // Each gesture must be one step: raising the contour count and choosing the kind.
    ASSERT_EQ(Undo.GetUndoCount(), 2);
    // Undone one at a time to check the order: the kind, changed last, returns first, and the
    // second contour goes with the next step. The checks read the region itself, so no Settle is
    // needed.
    Undo.Undo(1);
    EXPECT_EQ(Area->GetKind(), takRegion);
    Undo.Undo(1);
    EXPECT_EQ(Area->GetPartNumber(), 1);
}

} // namespace ovl::test
