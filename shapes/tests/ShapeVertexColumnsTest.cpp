// The vertex columns keep every point's measure, height, selection flag and
// object with the point through each edit, alone and inside the figures'
// commands, and undo gives every column back.

#include "shapes/figures/ShapeVertexColumns.h"

#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapeMultipoint.h"
#include "shapes/tests/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace ovl::test {
namespace {

/// An object that names the point it was attached to.
class TTag : public TObject {
public:
    // The id is what a test reads back to tell which point an object belongs to, so a tag that
    // ends up on another point is noticed.
    explicit TTag(int AId) : Id(AId) {}
    int Id;
};

/// What a point with id n carries: measure 10 n, height 100 n, a flag for
/// odd n and a tag for a multiple of 3. A new point (0, 0) carries nothing.
struct TCarried {
    // The defaults equal CarriedBy(0), so a new point at X 0 can go through the same comparison as
    // the numbered ones.
    double M = 0, Z = 0;
    bool Selected = false;
    int Tag = 0;
    bool operator==(const TCarried&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages, which then
// show the values instead of raw bytes.
void PrintTo(const TCarried& c, std::ostream* os)
{
    *os << "m" << c.M << " z" << c.Z << (c.Selected ? " selected" : "") << " tag " << c.Tag;
}

TCarried CarriedBy(int Id)
{
    // Id 3 gives 30, 300, selected and tag 3; id 4 gives 40, 400, not selected and no tag. Id 0
    // gives zeros throughout, since 0 is a multiple of 3 but the tag is then 0 too.
    return {10.0 * Id, 100.0 * Id, Id % 2 == 1, Id % 3 == 0 ? Id : 0};
}

// The cast is unchecked and relies on these tests attaching nothing but TTag objects. Null becomes
// 0, the same value CarriedBy uses for no tag.
int TagId(TObject* Object)
{
    return Object ? static_cast<TTag*>(Object)->Id : 0;
}

// -- The columns alone -------------------------------------------------------------

class ShapeVertexColumnsTest : public ::testing::Test {
protected:
    // Measures and heights are switched on first because Give writes through their pointers. The
    // table is then emptied and built part by part, so a test can call this again to get the same
    // nine points back. The ids do not repeat, so a lost or swapped point shows.
    void SetUp() override
    {
        Columns.CarryMeasures();
        Columns.CarryHeights();
        const std::vector<std::vector<int>> Ids{{1, 2, 3}, {4, 5}, {6, 7, 8, 9}};
        Columns.Reset(0, 0);
        for (std::size_t i = 0; i < Ids.size(); ++i) {
            const int Part = static_cast<int>(i);
            Columns.InsertPart(Part);
            Columns.InsertPoints(Part, 0, static_cast<int>(Ids[i].size()));
            for (std::size_t k = 0; k < Ids[i].size(); ++k)
                Give(Part, static_cast<int>(k), Ids[i][k]);
        }
    }
    // Stores the id as the point's X, from which InStep later reads it back. The point must
    // already exist, as each column is written by index.
    void Give(int Part, int Index, int Id)
    {
        const TCarried c = CarriedBy(Id);
        Columns.PartPointsToWrite(Part)[static_cast<std::size_t>(Index)] = {double(Id), 0};
        (*Columns.Measures())[static_cast<std::size_t>(Part)][static_cast<std::size_t>(Index)] =
            c.M;
        (*Columns.Heights())[static_cast<std::size_t>(Part)][static_cast<std::size_t>(Index)] = c.Z;
        Columns.SetSelected(Part, Index, c.Selected);
        if (c.Tag != 0) {
            // Tags owns the object and the columns get a bare pointer. When the vector grows it
            // moves the unique_ptrs, not the tags, so pointers handed out earlier stay valid.
            Tags.push_back(std::make_unique<TTag>(c.Tag));
            Columns.SetPointObject(Part, Index, Tags.back().get(), false);
        }
    }
    /// Ids per part, each point checked to carry what its id gives.
    std::vector<std::vector<int>> InStep() const
    {
        std::vector<std::vector<int>> Ids;
        const TDoubleDynMatrix& Ms = *Columns.Measures();
        const TDoubleDynMatrix& Zs = *Columns.Heights();
        // Row counts, and below them row lengths, are compared before the cells, so a column that
        // missed an edit is reported as a difference in size.
        EXPECT_EQ(Ms.size(), Columns.Points().size());
        EXPECT_EQ(Zs.size(), Columns.Points().size());
        EXPECT_EQ(Columns.Selecteds().size(), Columns.Points().size());
        for (int i = 0; i < Columns.PartCount(); ++i) {
            const auto Row = static_cast<std::size_t>(i);
            EXPECT_EQ(Ms[Row].size(), Columns.PartPoints(i).size()) << i;
            EXPECT_EQ(Zs[Row].size(), Columns.PartPoints(i).size()) << i;
            EXPECT_EQ(Columns.Selecteds()[Row].size(), Columns.PartPoints(i).size()) << i;
            Ids.emplace_back();
            for (int k = 0; k < Columns.PointCount(i); ++k) {
                const auto At = static_cast<std::size_t>(k);
                // What a point should carry follows from its own X, not from its position. After
                // part 2 is reversed, its first point has X 9 and must carry 90, 900, a flag and
                // tag 9, wherever it came from.
                const int Id = static_cast<int>(Columns.PartPoints(i)[At].X);
                const TCarried Has{Ms[Row][At], Zs[Row][At], Columns.Selected(i, k),
                                   TagId(Columns.PointObject(i, k))};
                EXPECT_EQ(Has, CarriedBy(Id)) << "part " << i << " point " << k;
                Ids.back().push_back(Id);
            }
        }
        // The ids come back in order, so the caller can check separately that the edit put the
        // points in the right places.
        return Ids;
    }

    // Declared before Columns, so the tags are destroyed after the columns that point to them.
    std::vector<std::unique_ptr<TTag>> Tags;
    TShapeVertexColumns Columns;
};

TEST_F(ShapeVertexColumnsTest, EveryEditMovesEveryColumn)
{
    using TIds = std::vector<std::vector<int>>;
    // Ids is the expected layout, with 0 for a new point. Inserting two points at index 1 of {6,
    // 7, 8, 9} gives {6, 0, 0, 7, 8, 9}. Splitting {4, 5} at 2, its length, leaves an empty part
    // behind it, and rotating backward brings the last point to the front.
    struct TCase {
        const char* Name;
        std::function<void(TShapeVertexColumns&)> Edit;
        TIds Ids;
    } const Cases[] = {
        {"insert inside",
         [](auto& c) { c.InsertPoints(2, 1, 2); },
         {{1, 2, 3}, {4, 5}, {6, 0, 0, 7, 8, 9}}},
        {"insert at the end",
         [](auto& c) { c.InsertPoints(0, 3, 1); },
         {{1, 2, 3, 0}, {4, 5}, {6, 7, 8, 9}}},
        {"insert part", [](auto& c) { c.InsertPart(1); }, {{1, 2, 3}, {}, {4, 5}, {6, 7, 8, 9}}},
        {"remove points",
         [](auto& c) {
             // The cut receives the removed points and is dropped when the lambda ends; this case
             // looks only at what stays.
             TShapeVertexColumns::TCut Cut(false, false);
             c.RemovePoints(2, 1, 2, Cut);
         },
         {{1, 2, 3}, {4, 5}, {6, 9}}},
        {"remove part",
         [](auto& c) {
             TShapeVertexColumns::TCut Cut(false, false);
             c.RemovePart(0, Cut);
         },
         {{4, 5}, {6, 7, 8, 9}}},
        {"split part", [](auto& c) { c.SplitPart(2, 1); }, {{1, 2, 3}, {4, 5}, {6}, {7, 8, 9}}},
        {"split at the end",
         [](auto& c) { c.SplitPart(1, 2); },
         {{1, 2, 3}, {4, 5}, {}, {6, 7, 8, 9}}},
        {"join parts", [](auto& c) { c.JoinPart(0, false); }, {{1, 2, 3, 4, 5}, {6, 7, 8, 9}}},
        {"reverse part", [](auto& c) { c.ReversePart(2); }, {{1, 2, 3}, {4, 5}, {9, 8, 7, 6}}},
        {"reverse all", [](auto& c) { c.ReverseAll(); }, {{9, 8, 7, 6}, {5, 4}, {3, 2, 1}}},
        {"rotate backward",
         [](auto& c) { c.RotatePart(0, true); },
         {{3, 1, 2}, {4, 5}, {6, 7, 8, 9}}},
        {"rotate forward",
         [](auto& c) { c.RotatePart(2, false); },
         {{1, 2, 3}, {4, 5}, {7, 8, 9, 6}}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Comes before Tags.clear(), while the tags the columns point to still exist. SetUp then
        // refills the columns, so each case starts from the same points and not from the result of
        // the one before.
        Columns.FreeObjects(false, false);
        Tags.clear();
        SetUp();
        Case.Edit(Columns);
        EXPECT_EQ(InStep(), Case.Ids);
    }
}

// A cut holds everything its points carried until it is pasted back.
TEST_F(ShapeVertexColumnsTest, CutsPasteBackWhole)
{
    // Serves both halves of the test: the second half may compare with it because the first has
    // already restored the columns.
    const auto Start = InStep();
    TShapeVertexColumns::TCut Points(false, false);
    Columns.RemovePoints(2, 0, 3, Points);
    // PastePoints gets the cut but no position, so room for the same number of points is first
    // opened where they were taken. Here 6, 7 and 8 leave part 2, three blank points go in before
    // 9, and the paste fills them.
    Columns.InsertPoints(2, 0, Points.Count());
    Columns.PastePoints(Points);
    EXPECT_EQ(InStep(), Start);

    TShapeVertexColumns::TCut Part(false, false);
    Columns.RemovePart(1, Part);
    // For a part the room is one empty row at the old index; PastePart brings back its points 4
    // and 5 along with what they carried.
    Columns.InsertPart(1);
    Columns.PastePart(Part);
    EXPECT_EQ(InStep(), Start);
}

// -- Inside the figures' commands ------------------------------------------------------

/// A polygon with heights and measures whose points carry, beside their
/// values, selection flags and objects as their ids (X) give.
class ShapeVertexColumnsFigureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Figure = std::make_unique<TShapePolygonMZ>(&Owner);
        // The X values run from 1 to 7 across both parts without repeating, because X serves as
        // the id. The points must be in place before the setters below can address them.
        Figure->SetAllPoints(
            TModelPointDynMatrix{{{1, 0}, {2, 4}, {3, 4}, {4, 0}}, {{5, 10}, {6, 20}, {7, 10}}});
        for (int i = 0; i < Figure->PartNumber(); ++i)
            for (int k = 0; k < Figure->PartPointNumber(i); ++k) {
                const int Id = static_cast<int>(Figure->GetPoint(i, k).X);
                const TCarried c = CarriedBy(Id);
                Figure->SetM(i, k, c.M);
                Figure->SetZ(i, k, c.Z);
                Figure->SetPointSelected(i, k, c.Selected);
                if (c.Tag != 0) {
                    Tags.push_back(std::make_unique<TTag>(c.Tag));
                    Figure->SetPointObject(i, k, Tags.back().get());
                }
            }
        // Drops the undo steps recorded while filling the figure, so that a test can expect
        // exactly one step after its command.
        Owner.Manager.Clear();
    }
    /// The points, each checked to carry what its id gives if it is one of
    /// the start's, nothing (no flag, no object) if it is new.
    TModelPointDynMatrix InStep() const
    {
        EXPECT_EQ(Figure->GetAllMs().size(), Figure->GetAllPoints().size());
        EXPECT_EQ(Figure->GetAllZs().size(), Figure->GetAllPoints().size());
        for (int i = 0; i < Figure->PartNumber(); ++i) {
            EXPECT_EQ(Figure->GetPartMs(i).size(), Figure->GetPartPoints(i).size());
            EXPECT_EQ(Figure->GetPartZs(i).size(), Figure->GetPartPoints(i).size());
            for (int k = 0; k < Figure->PartPointNumber(i); ++k) {
                const TModelPoint P = Figure->GetPoint(i, k);
                const TCarried Has{Figure->GetM(i, k), Figure->GetZ(i, k),
                                   Figure->GetPointSelected(i, k),
                                   TagId(Figure->GetPointObject(i, k))};
                // A point the command created must have no flag and no object, but its measure and
                // height are not checked.
                if (IsStartPoint(P))
                    EXPECT_EQ(Has, CarriedBy(static_cast<int>(P.X)))
                        << "part " << i << " point " << k;
                else
                    EXPECT_TRUE(!Has.Selected && Has.Tag == 0) << "part " << i << " point " << k;
            }
        }
        return Figure->GetAllPoints();
    }
    // Both coordinates have to match, so a new point at (2, 0) is not taken for the start's (2,
    // 4). The comparison is exact: a start point that a command moves even slightly counts as new.
    static bool IsStartPoint(const TModelPoint& P)
    {
        static const std::map<double, double> Start{{1, 0},  {2, 4},  {3, 4}, {4, 0},
                                                    {5, 10}, {6, 20}, {7, 10}};
        const auto It = Start.find(P.X);
        return It != Start.end() && It->second == P.Y;
    }

    // Declared first and so destroyed last: the figure is built with a pointer to this owner and
    // must go before it. The figure also goes before the tags it points to.
    TShapeOwner Owner;
    std::vector<std::unique_ptr<TTag>> Tags;
    std::unique_ptr<TShapePolygonMZ> Figure;
};

TEST_F(ShapeVertexColumnsFigureTest, CommandsKeepWhatPointsCarry)
{
    struct TCase {
        const char* Name;
        // Some commands also check their own result inside the lambda, so a command that refuses
        // to run fails there, under its case's name.
        std::function<void(TShapePolygonMZ&)> Command;
    } const Cases[] = {
        {"intermediate points", [](auto& f) { EXPECT_TRUE(f.Intermediate(1.5, 0)); }},
        {"fillet", [](auto& f) { EXPECT_TRUE(f.MakeFillet(0, 1, 4, 0.5)); }},
        {"point inside a segment",
         [](auto& f) {
             // (1.5, 2) is the midpoint of the segment from (1, 0) to (2, 4), so it lies on the
             // outline within the tolerance.
             EXPECT_TRUE(f.InsertPointInside({1.5, 2}, 0.01, false));
         }},
        {"inserted points", [](auto& f) { f.InsertPoints(0, 1, 2); }},
        {"deleted points", [](auto& f) { f.DeletePoints(0, 1, 2); }},
        {"deleted part", [](auto& f) { f.DeletePart(0); }},
        {"invert", [](auto& f) { f.InvertPointOrder(); }},
        {"invert part", [](auto& f) { f.InvertPartPointOrder(1); }},
        {"shift", [](auto& f) { f.ShiftPoints(true); }},
        {"part count", [](auto& f) { f.SetPartPointNumber(0, 6); }},
        {"shortened part", [](auto& f) { f.ShortenPart(1, 12); }},
        {"carved part, both sides kept",
         [](auto& f) {
             // The point is above the middle of the segment from (2, 4) to (3, 4). The figure
             // starts with two parts, and three afterwards show that the carved part was left as
             // two pieces.
             f.PolylineCarve(0, 1, {2.5, 5}, 0.2);
             EXPECT_EQ(f.PartNumber(), 3);
         }},
        {"carved part, its end kept",
         [](auto& f) {
             // This point is only 0.1 from the part's first point (1, 0), unlike the case above,
             // where it is level with the middle of a segment.
             f.PolylineCarve(0, 0, {1.1, 0}, 0.5);
         }},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Tags.clear();
        SetUp();
        // A copy of the points, so the command cannot change what the undo is compared with.
        const TModelPointDynMatrix Start = InStep();
        Case.Command(*Figure);
        // A command that did nothing would pass both the carry check and the undo check, so the
        // points must differ from the start. The call to InStep also checks what they carry after
        // the command.
        EXPECT_NE(XY(InStep()), XY(Start));
        // Each command must record a single step, whatever number of columns it touches; otherwise
        // undoing one step would not be a full test of it.
        ASSERT_EQ(Owner.Manager.GetUndoCount(), 1);
        Owner.Manager.Undo(1);
        // Points the command deleted have their old coordinates again, so InStep treats them as
        // start points and requires their values, flags and tags back as well.
        EXPECT_EQ(XY(InStep()), XY(Start));
        // Destroys the figure before the next round clears the tags it points to.
        Figure.reset();
    }
}

// Joining polyline parts turns a part round when its start meets the other:
// its points keep what they carry.
TEST(ShapeVertexColumnsUnite, JoinedPartsKeepWhatPointsCarry)
{
    TShapeOwner Owner;
    TShapePolylineMZ Line(&Owner);
    // Both parts start at (3, 0), so they can only be joined there if the first is turned round:
    // 3, 2, 1 becomes 1, 2, 3 and then (4, 1) follows.
    Line.SetAllPoints(TModelPointDynMatrix{{{3, 0}, {2, 0}, {1, 0}}, {{3, 0}, {4, 1}}});
    std::vector<std::unique_ptr<TTag>> Tags;
    for (int i = 0; i < Line.PartNumber(); ++i)
        for (int k = 0; k < Line.PartPointNumber(i); ++k)
            if (i == 0) {
                // Only the first part is given anything to carry. The second also has a point with
                // X 3, which would otherwise get the same id.
                const int Id = static_cast<int>(Line.GetPoint(i, k).X);
                Line.SetM(i, k, CarriedBy(Id).M);
                Line.SetZ(i, k, CarriedBy(Id).Z);
                Line.SetPointSelected(i, k, CarriedBy(Id).Selected);
                // Here every point of the part gets a tag, not only multiples of 3, so the check
                // below compares the tag with the id itself and not with CarriedBy.
                Tags.push_back(std::make_unique<TTag>(Id));
                Line.SetPointObject(i, k, Tags.back().get());
            }
    ASSERT_TRUE(Line.UnitePolylineContoursByEnds(0, false));
    // The shared point (3, 0) appears once in the result.
    ASSERT_EQ(XY(Line.GetAllPoints()),
              (std::vector<std::vector<TXY>>{{{1, 0}, {2, 0}, {3, 0}, {4, 1}}}));
    for (int k = 0; k < 3; ++k) {
        // After the turn the point at index k has X k + 1. The point at index 2 is where the parts
        // met, and it must carry the first part's 30, 300, flag and tag 3.
        const int Id = k + 1;
        EXPECT_EQ(Line.GetM(0, k), CarriedBy(Id).M) << k;
        EXPECT_EQ(Line.GetZ(0, k), CarriedBy(Id).Z) << k;
        EXPECT_EQ(Line.GetPointSelected(0, k), CarriedBy(Id).Selected) << k;
        EXPECT_EQ(TagId(Line.GetPointObject(0, k)), Id) << k;
    }
    // The last point comes from the second part, which was given no flag or object, so nothing may
    // have spread to it from its neighbour.
    EXPECT_FALSE(Line.GetPointSelected(0, 3));
    EXPECT_EQ(Line.GetPointObject(0, 3), nullptr);
}

// A multipoint is the columns' one row: its edits keep every point's
// values, flag and object, and undo gives them back.
TEST(ShapeVertexColumnsMultipoint, EditsKeepWhatPointsCarry)
{
    struct TCase {
        const char* Name;
        std::function<void(TShapeMultipointMZ&)> Edit;
        // The X values expected after the edit, with 0 for a new point. Deleting with (1, 3) takes
        // out 2, 3 and 4, and setting the count to 2 keeps the first two points.
        std::vector<int> Ids;
    } const Cases[] = {
        {"insert",
         [](auto& f) {
             f.InsertPoint(1, {0, 0});
         },
         {1, 0, 2, 3, 4, 5, 6}},
        {"insert several", [](auto& f) { f.InsertPoints(6, 2); }, {1, 2, 3, 4, 5, 6, 0, 0}},
        {"delete", [](auto& f) { f.DeletePoints(1, 3); }, {1, 5, 6}},
        {"invert", [](auto& f) { f.InvertPointOrder(); }, {6, 5, 4, 3, 2, 1}},
        {"count", [](auto& f) { f.SetPointNumber(2); }, {1, 2}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TShapeOwner Owner;
        std::vector<std::unique_ptr<TTag>> Tags;
        TShapeMultipointMZ f(&Owner);
        f.SetAllPoints(TModelPointDynArray{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}});
        for (int k = 0; k < f.PointNumber(); ++k) {
            const TCarried c = CarriedBy(k + 1);
            f.SetPointM(k, c.M);
            f.SetPointZ(k, c.Z);
            f.SetPointSelected(k, c.Selected);
            // A tag is made for each point to keep the loop simple, but only points 3 and 6 have
            // one attached; the others are given null.
            Tags.push_back(std::make_unique<TTag>(c.Tag));
            f.SetPointObject(k, c.Tag != 0 ? Tags.back().get() : nullptr);
        }
        Owner.Manager.Clear();
        // Captures f by reference, so the same check reads the current state both after the edit
        // and after the undo.
        const auto Ids = [&f] {
            std::vector<int> Seen;
            EXPECT_EQ(f.GetAllMs().size(), f.GetAllPoints().size());
            EXPECT_EQ(f.GetAllZs().size(), f.GetAllPoints().size());
            for (int k = 0; k < f.PointNumber(); ++k) {
                const int Id = static_cast<int>(f.GetPoint(k).X);
                const TCarried Has{f.GetPointM(k), f.GetPointZ(k), f.GetPointSelected(k),
                                   TagId(f.GetPointObject(k))};
                // Stricter than the polygon check: an inserted point has X 0, so its measure and
                // height must be 0 too, besides having no flag and no object.
                EXPECT_EQ(Has, CarriedBy(Id)) << k;
                Seen.push_back(Id);
            }
            return Seen;
        };
        Case.Edit(f);
        EXPECT_EQ(Ids(), Case.Ids);
        // The setup steps were cleared above, so this one step is the edit's own, and undoing it
        // must bring back all six points with what they carried.
        ASSERT_EQ(Owner.Manager.GetUndoCount(), 1);
        Owner.Manager.Undo(1);
        EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    }
}

} // namespace
} // namespace ovl::test
