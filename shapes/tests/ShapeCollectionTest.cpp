/*
 * Exercises shape collections through their public calls: edits with undo and redo, admission of
 * members by type code, cached bounds and averages, queries, the compact stream and the cuts. The
 * small builders hand over owned figures, which the collection then takes, so later checks go
 * through raw pointers or through indexes. Tests of undo start by emptying the undo history, since
 * filling a collection records steps too. Failure tests compare the collection before and after
 * the call, because a refused edit or load has to leave its members alone. The cut tests turn
 * results into short texts, so one string checks class, nesting and extent together.
 */
#include "shapes/figures/ShapeCollection.h"

#include "figures/Figure.h"
#include "platform/rtl/Exception.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeFactories.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapePoint.h"
#include "shapes/figures/ShapeStreams.h"
#include "shapes/tests/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace ovl::test {
namespace {

std::unique_ptr<TShapeFigure> PointAt(double X, double Y)
{
    return TShapePoint::CreateNew({X, Y});
}

std::unique_ptr<TShapeFigure> LineOf(TModelPointDynArray Points)
{
    return TShapeMultipart::CreateNew<TShapePolyline>(Points);
}

// Gathers up to three owned figures and leaves out the null ones, so the defaults shorten the
// list. The members are pushed one by one because a braced list of unique_ptr cannot be moved
// from; the loop runs over addresses for the same reason.
TShapeList Shapes(std::unique_ptr<TShapeFigure> A, std::unique_ptr<TShapeFigure> B = nullptr,
                  std::unique_ptr<TShapeFigure> C = nullptr)
{
    TShapeList List;
    for (auto* Shape : {&A, &B, &C})
        if (*Shape)
            List.push_back(std::move(*Shape));
    return List;
}

// A collection of three points in an owner with an undo manager.
class CollectionOfThree : public testing::Test {
protected:
    void SetUp() override
    {
        Collection.AddShapes(Shapes(PointAt(1, 1), PointAt(2, 2), PointAt(3, 3)));
        // Raw addresses, taken while the collection owns the figures. Comparing against them later
        // shows that undo brings back the same objects in the same order, not equal copies.
        Members = Collection.GetAllShapes();
        // Filling the collection is itself undoable. Without this the tests that expect a count of
        // 0, 1 or 2 steps would also count the set-up.
        Owner.Manager.Clear();
    }

    TShapeOwner Owner;
    // Declared after Owner, whose address it takes, so it is constructed later and destroyed
    // earlier.
    TShapeCollection Collection{&Owner};
    std::vector<TShapeFigure*> Members;
};

// Deleting index 1 of three leaves the first and third, so the undo must put the member back
// between them, not at the end. The second undo follows a redo and shows that the member survives
// being handed back and forth.
TEST_F(CollectionOfThree, DeleteUndoRedoKeepsTheSameMember)
{
    Collection.DeleteShape(1);
    EXPECT_EQ(Collection.GetAllShapes(), (std::vector<TShapeFigure*>{Members[0], Members[2]}));
    // Tested as a mask: the deletion must report a change of coordinates, and other bits may be
    // set along with it.
    EXPECT_TRUE(Owner.Last & fctXY);
    Owner.Manager.Undo(1);
    EXPECT_EQ(Collection.GetAllShapes(), Members);
    Owner.Manager.Redo(1);
    EXPECT_EQ(Collection.GetAllShapes(), (std::vector<TShapeFigure*>{Members[0], Members[2]}));
    Owner.Manager.Undo(1);
    EXPECT_EQ(Collection.GetAllShapes(), Members);
}

TEST_F(CollectionOfThree, ClearUndoRedo)
{
    Collection.Clear();
    EXPECT_EQ(Collection.GetShapeNumber(), 0);
    // Three members leave in one step, so a single undo restores them together.
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 1);
    Owner.Manager.Undo(1);
    EXPECT_EQ(Collection.GetAllShapes(), Members);
    Owner.Manager.Redo(1);
    EXPECT_EQ(Collection.GetShapeNumber(), 0);
    Owner.Manager.Undo(1);
    EXPECT_EQ(Collection.GetAllShapes(), Members);
    // A restored member reports to the collection again.
    static_cast<TShapePoint*>(Members[2])->SetPosition({30, 30});
    // The third point moved from 3 to 30. Had the undo not connected it to the collection again,
    // the cached Xmax could stay at 3.
    EXPECT_EQ(Collection.Bounds().Xmax, 30);
}

// Each call is one step however many members it brings: 3 + 1 + 2 = 6 members after two steps,
// then 4 after the first undo and 3 after the second.
TEST_F(CollectionOfThree, AddAndInsertUndo)
{
    Collection.AddShapes({});
    // Adding an empty list changes nothing and must not leave an empty step for the user to undo.
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 0);
    Collection.InsertShape(0, PointAt(0, 0));
    Collection.AddShapes(Shapes(PointAt(4, 4), PointAt(5, 5)));
    EXPECT_EQ(Collection.GetShapeNumber(), 6);
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 2);
    Owner.Manager.Undo(1);
    EXPECT_EQ(Collection.GetShapeNumber(), 4);
    Owner.Manager.Undo(1);
    EXPECT_EQ(Collection.GetAllShapes(), Members);
    Owner.Manager.Redo(2);
    EXPECT_EQ(Collection.GetShapeNumber(), 6);
    // Redo has to replay the steps with their places: the inserted point is at index 0 again, not
    // appended.
    EXPECT_EQ(XY(static_cast<TShapePoint*>(Collection.GetShape(0))->Position()), TXY(0, 0));
}

// With three members the valid indexes run from 0 to 2. Insertion is tried at 4, since 3 is the
// place just past the last member. The messages are compared whole, so the offending index must
// appear in them.
TEST_F(CollectionOfThree, IndexErrorsChangeNothing)
{
    struct TCase {
        const char* Name;
        std::function<void()> Action;
        const char* Message;
    } const Cases[] = {
        {"get", [&] { Collection.GetShape(3); }, "List index out of bounds (3)"},
        {"delete", [&] { Collection.DeleteShape(-1); }, "List index out of bounds (-1)"},
        {"insert", [&] { Collection.InsertShape(4, PointAt(0, 0)); },
         "List index out of bounds (4)"},
        {"extract", [&] { Collection.ExtractShape(3); }, "List index out of bounds (3)"},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ErrorOf(c.Action), c.Message);
        EXPECT_EQ(Collection.GetAllShapes(), Members);
    }
    // Checked after the whole table: a refused call may not record a step either.
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 0);
}

// Read-only guards adding, deleting and clearing, while extraction still hands a member to the
// caller.
TEST_F(CollectionOfThree, ReadOnlyRefusesEditsButNotExtraction)
{
    Collection.SetReadOnly(true);
    EXPECT_EQ(ErrorOf([&] { Collection.AddShape(PointAt(0, 0)); }), SFigureReadOnly);
    EXPECT_EQ(ErrorOf([&] { Collection.DeleteShape(0); }), SFigureReadOnly);
    EXPECT_EQ(ErrorOf([&] { Collection.Clear(); }), SFigureReadOnly);
    EXPECT_EQ(Collection.GetAllShapes(), Members);
    auto Taken = Collection.ExtractShape(0);
    // The caller now owns the very object that was the member, not a copy of it.
    EXPECT_EQ(Taken.get(), Members[0]);
    // The point at 1 is gone, so the bounds must start at the next one, 2. A stale cache would
    // still say 1.
    EXPECT_EQ(Collection.Bounds().Xmin, 2);
}

// The member codes each class admits; a refused member stays with the
// caller and the collection is unchanged.
TEST(ShapeCollection, AdmittedMemberCodes)
{
    struct TCase {
        int Collection;
        std::vector<int> Accepted, Refused;
    } const Cases[] = {
        {9, {1, 2, 3, 5, 6, 8, 9}, {11, 15, 25, 39, 40}},
        {19, {11, 12, 13, 15, 16, 18, 19}, {1, 21, 35, 40}},
        {29, {21, 22, 23, 25, 26, 28, 29}, {5, 15, 39}},
        {39, {31, 32, 33, 35, 36, 38, 39}, {1, 11, 29}},
        {40, {1, 2, 5, 6, 9, 13, 19, 25, 28, 36, 39, 40}, {}},
        {6, {5}, {1, 3, 6, 15}},
        {16, {15}, {5, 13, 16}},
        {26, {25}, {5, 23}},
        {36, {35}, {5, 33}},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Collection);
        auto Figure = CreateShapeByType(static_cast<TShapeType>(c.Collection), nullptr);
        // The cast is unchecked, so a code in the Collection column must be one for which the
        // factory makes a TShapeCollection or a class derived from it.
        auto& Collection = static_cast<TShapeCollection&>(*Figure);
        for (int Code : c.Accepted) {
            SCOPED_TRACE(testing::Message() << c.Collection << " takes " << Code);
            Collection.AddShape(CreateShapeByType(static_cast<TShapeType>(Code), nullptr));
            // Reading back the last index shows that the member was appended and kept its own type
            // code.
            EXPECT_EQ(Collection.GetShape(Collection.GetShapeNumber() - 1)->GetShapeType(), Code);
        }
        for (int Code : c.Refused) {
            SCOPED_TRACE(testing::Message() << c.Collection << " refuses " << Code);
            const int Before = Collection.GetShapeNumber();
            EXPECT_EQ(ErrorOf([&] {
                          Collection.AddShape(
                              CreateShapeByType(static_cast<TShapeType>(Code), nullptr));
                      }),
                      SShapeUnsupportedFormat);
            // The same refusal through the list call. For collection 9 the leading point is
            // admissible and the second member is not, so the unchanged count below shows that the
            // list is taken whole or not at all.
            EXPECT_EQ(ErrorOf([&] {
                          Collection.AddShapes(
                              Shapes(PointAt(0, 0),
                                     CreateShapeByType(static_cast<TShapeType>(Code), nullptr)));
                      }),
                      SShapeUnsupportedFormat);
            EXPECT_EQ(Collection.GetShapeNumber(), Before);
        }
    }
}

// Members count by their number of points. Three points at 10 and one at 50 give (30 + 50) / 4 =
// 20, where a plain mean of the two member averages would give 30.
TEST(ShapeCollection, AveragesWeightedByValuedPoints)
{
    auto Low =
        TShapeMultipart::CreateNew<TShapePolyline_Z>(TModelPointDynArray{{0, 0}, {1, 0}, {2, 0}});
    Low->SetAllZs(TDoubleDynArray{10, 10, 10});
    auto High = TShapeMultipart::CreateNew<TShapePolyline_Z>(TModelPointDynArray{{5, 5}});
    High->SetAllZs(TDoubleDynArray{50});
    auto Collection =
        TShapeCollection::CreateNew<TShapeCollection_Z>(Shapes(std::move(Low), std::move(High)));
    EXPECT_DOUBLE_EQ(Collection->AverageZ(), 20);
    // A collection whose members carry heights but no measures averages its measures to 0; the
    // reverse case is checked at the end of the test.
    EXPECT_EQ(Collection->AverageM(), 0);
    EXPECT_EQ(Collection->TotalZPointNumber(), 4);

    auto Measured = TShapeMultipart::CreateNew<TShapePolylineM>(TModelPointDynArray{{0, 0}});
    Measured->SetAllMs(TDoubleDynArray{7});
    auto WithM = TShapeCollection::CreateNew<TShapeCollectionM>(Shapes(std::move(Measured)));
    EXPECT_EQ(WithM->AverageM(), 7);
    EXPECT_EQ(WithM->AverageZ(), 0);
}

TEST(ShapeCollection, BoundsContactsAndTotals)
{
    TShapeCollection Collection(nullptr);
    // Without members the bounds are the special empty rectangle and the centroid is the undefined
    // point, so callers can tell "nothing here" from a figure at the origin.
    const TModelRect Empty = Collection.Bounds();
    EXPECT_EQ(Empty.Xmin, EmptyModelRect.Xmin);
    EXPECT_EQ(Empty.Ymax, EmptyModelRect.Ymax);
    EXPECT_EQ(XY(Collection.Centroid()), XY(UndefinedModelPoint));

    Collection.AddShape(PointAt(1, 2));
    Collection.AddShape(LineOf({{4, -1}, {6, 3}}));
    const TModelRect Bounds = Collection.Bounds();
    // The point (1, 2) gives Xmin, the line from (4, -1) to (6, 3) gives the other three sides.
    EXPECT_EQ((std::vector<double>{Bounds.Xmin, Bounds.Ymin, Bounds.Xmax, Bounds.Ymax}),
              (std::vector<double>{1, -1, 6, 3}));
    // A member's edit reaches the cached bounds.
    static_cast<TShapePoint*>(Collection.GetShape(0))->SetPosition({-5, 2});
    EXPECT_EQ(Collection.Bounds().Xmin, -5);

    EXPECT_EQ(Collection.TotalPointNumber(), 3);
    EXPECT_EQ(Collection.TotalPartNumber(), 2);
    // The count is read instead of fixed here. What matters is that indexes start at 0 and that
    // both neighbours of the valid range, -1 and the count itself, yield the undefined point and
    // no error.
    const int Contacts = Collection.GetContactCount();
    EXPECT_EQ(XY(Collection.GetContactPos(0)), TXY(-5, 2));
    EXPECT_EQ(XY(Collection.GetContactPos(Contacts)), XY(UndefinedModelPoint));
    EXPECT_EQ(XY(Collection.GetContactPos(-1)), XY(UndefinedModelPoint));

    TModelPointDynMatrix Parts;
    Collection.GetTotalParts(true, Parts, nullptr, nullptr);
    // With true as the first argument the parts come closed: the line repeats its first point, and
    // the single point is given three times.
    EXPECT_EQ(XY(Parts),
              XY(TModelPointDynMatrix{{{-5, 2}, {-5, 2}, {-5, 2}}, {{4, -1}, {6, 3}, {4, -1}}}));
    // The mean over the three points, not over the two members: X is (-5 + 4 + 6) / 3 and Y is (2
    // - 1 + 3) / 3. Averaging the member centres would put X at 0.
    EXPECT_EQ(XY(Collection.Centroid()), XY(TModelPoint{5.0 / 3, 4.0 / 3}));
}

// Queries against collections go to the members.
TEST(ShapeCollection, QueriesRecurseOverMembers)
{
    auto Square = TShapeMultipart::CreateNew<TShapePolygon>(
        TModelPointDynArray{{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    auto Collection = TShapeCollection::CreateNew(Shapes(std::move(Square), PointAt(20, 0)));
    auto Inside = TShapePoint::CreateNew({5, 5});
    auto Far = TShapePoint::CreateNew({20, 3});
    // (5, 5) lies inside the square, and there the result is the -1 passed in. From (20, 4) the
    // nearest member is the point at (20, 0), 4 away, while the square is 10 away.
    EXPECT_EQ(Collection->DistanceTo({5, 5}, -1), -1);
    EXPECT_EQ(Collection->DistanceTo({20, 4}, 0), 4);
    EXPECT_EQ(Collection->DistanceTo(Far.get()), 3);
    EXPECT_EQ(Far->DistanceTo(Collection.get()), 3);
    EXPECT_TRUE(Inside->IsInside(Collection.get(), 0));
    // The far point is 3 from the nearest member, so a tolerance of 1 is too small and one of
    // exactly 3 is enough.
    EXPECT_FALSE(Far->IsInside(Collection.get(), 1));
    EXPECT_TRUE(Far->IsInside(Collection.get(), 3));
    EXPECT_TRUE(Collection->IsIntersectedWith(Inside.get(), 0));

    auto Same = Collection->CloneSame();
    EXPECT_TRUE(Collection->IsEqualTo(Same.get(), 0));
    auto Moved = TShapeCollection::CreateNew(
        Shapes(TShapeMultipart::CreateNew<TShapePolygon>(
                   TModelPointDynArray{{0, 0}, {0, 10}, {10, 10}, {10, 0}}),
               PointAt(20, 0.5)));
    // The second member is shifted by 0.5. Equality is inclusive at the tolerance: 0.4 fails, 0.5
    // passes.
    EXPECT_FALSE(Collection->IsEqualTo(Moved.get(), 0.4));
    EXPECT_TRUE(Collection->IsEqualTo(Moved.get(), 0.5));
}

// The compact stream: version, base figure, count, then code and body per
// member.
TEST(ShapeCollection, GoldenCompactBytes)
{
    auto PointM = std::make_unique<TShapePointM>(nullptr);
    PointM->SetupPointM({1, 2}, 3);
    TShapeCollectionAny Collection(nullptr);
    Collection.AddShape(std::move(PointM));
    Collection.AddShape(TShapeCollection::CreateNew(Shapes(PointAt(4, 5))));

    TBytesBuilder Want;
    // The leading version, the base figure's version and flags, then the count of two members.
    // Every member body below opens with the same three numbers.
    Want.I32(1).I32(1).U32(0).I32(2);
    Want.Bytes.push_back(21);
    Want.I32(1).I32(1).U32(0).F64(1).F64(2).F64(3);
    // The nested collection: its code, then a complete collection stream of its own with one
    // member inside.
    Want.Bytes.push_back(9);
    Want.I32(1).I32(1).U32(0).I32(1);
    Want.Bytes.push_back(1);
    Want.I32(1).I32(1).U32(0).F64(4).F64(5);
    EXPECT_EQ(CompactBytes(Collection), Want.Bytes);

    TShapeOwner Owner;
    TShapeCollectionAny Loaded(&Owner);
    LoadBytes(Loaded, Want.Bytes);
    // Writing the loaded figure again must give the same bytes, which checks the reader against
    // the writer.
    EXPECT_EQ(CompactBytes(Loaded), Want.Bytes);
    ASSERT_EQ(Loaded.GetShapeNumber(), 2);
    EXPECT_EQ(Loaded.GetShape(1)->GetShapeType(), 9);
    // Loaded members must reach the owner's undo manager through the collection, or later edits to
    // them could not be undone.
    EXPECT_EQ(Loaded.GetShape(0)->GetUndoManager(), &Owner.Manager);
}

// A damaged stream raises and leaves the members as they were.
TEST(ShapeCollection, LoadIsAllOrNothing)
{
    TShapeOwner Owner;
    TShapeCollection Collection(&Owner);
    Collection.AddShape(PointAt(7, 7));
    const auto Before = CompactBytes(Collection);
    Owner.Manager.Clear();

    // Puts a collection header before raw member bytes. The count is free of what follows, so the
    // cases can claim too many members or a negative number.
    const auto Framed = [](int Count, std::vector<std::uint8_t> Members) {
        TBytesBuilder B;
        B.I32(1).I32(1).U32(0).I32(Count);
        B.Bytes.insert(B.Bytes.end(), Members.begin(), Members.end());
        return B.Bytes;
    };
    TBytesBuilder Point;
    Point.Bytes.push_back(1);
    Point.I32(1).I32(1).U32(0).F64(1).F64(2);
    auto Truncated = Point.Bytes;
    // Takes 3 bytes off the 8 of the last coordinate, so reading fails in the middle of a member
    // whose code and header were good.
    Truncated.resize(Truncated.size() - 3);
    auto Refused = Point.Bytes;
    Refused[0] = 11;
    auto Unknown = Point.Bytes;
    Unknown[0] = 4;
    TBytesBuilder Hidden;
    // The flags come before the members, so the hidden flag has been read by the time the data
    // runs out. The Visible check in the loop shows that it is not left applied.
    Hidden.I32(1).I32(1).U32(FigureFlagHidden).I32(2);

    struct TCase {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
    } const Cases[] = {
        {"second member cut short", Framed(2,
                                           [&] {
                                               auto Both = Point.Bytes;
                                               Both.insert(Both.end(), Truncated.begin(),
                                                           Truncated.end());
                                               return Both;
                                           }())},
        {"count past the data", Framed(1000, Point.Bytes)},
        {"negative count", Framed(-1, {})},
        {"code the class refuses", Framed(1, Refused)},
        {"code without a kind", Framed(1, Unknown)},
        {"hidden flag, then nothing", Hidden.Bytes},
        {"version 2",
         [&] {
             auto Bytes = Framed(1, Point.Bytes);
             Bytes[0] = 2;
             return Bytes;
         }()},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_NE(ErrorOf([&] { LoadBytes(Collection, c.Bytes); }), "");
        EXPECT_EQ(CompactBytes(Collection), Before);
        EXPECT_TRUE(Collection.Visible());
    }
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 0);

    // A good stream replaces the members as one undo step.
    LoadBytes(Collection, Framed(1, Point.Bytes));
    EXPECT_EQ(XY(static_cast<TShapePoint*>(Collection.GetShape(0))->Position()), TXY(1, 2));
    Owner.Manager.Undo(1);
    EXPECT_EQ(CompactBytes(Collection), Before);
}

// Each nested level costs a few bytes, so depth is bounded rather than the stack.
TEST(ShapeCollection, LoadBoundsNesting)
{
    // Each level is 16 bytes of header and count plus one code byte, and an empty collection ends
    // the chain. Levels therefore counts the collections below the outermost one.
    const auto Chain = [](int Levels) {
        TBytesBuilder B;
        for (int i = 0; i < Levels; ++i) {
            B.I32(1).I32(1).U32(0).I32(1);
            B.Bytes.push_back(stCollectionAny);
        }
        B.I32(1).I32(1).U32(0).I32(0);
        return B.Bytes;
    };
    TShapeOwner Owner;
    TShapeCollectionAny Collection(&Owner);
    LoadBytes(Collection, Chain(ShapeStreamMaxDepth));
    int Depth = 0;
    // Walks down the first members until the empty collection. The casts hold because the chain
    // contains nothing but collections.
    for (TShapeFigure* F = &Collection; static_cast<TShapeCollection*>(F)->GetShapeNumber() > 0;
         ++Depth)
        F = static_cast<TShapeCollection*>(F)->GetShape(0);
    EXPECT_EQ(Depth, ShapeStreamMaxDepth);

    const auto Before = CompactBytes(Collection);
    // The limit itself loads and one level more raises, leaving the chain loaded before in place.
    EXPECT_EQ(ErrorOf([&] { LoadBytes(Collection, Chain(ShapeStreamMaxDepth + 1)); }),
              SShapeStreamTooDeep);
    EXPECT_EQ(CompactBytes(Collection), Before);
    // Far deeper than any stack could recurse.
    EXPECT_EQ(ErrorOf([&] { LoadBytes(Collection, Chain(200000)); }), SShapeStreamTooDeep);
}

} // namespace
// -- Cuts ----------------------------------------------------------------------------------

// A figure as "code[Xmin Ymin Xmax Ymax]", a collection as "code{members}".
std::string Outline(TShapeFigure* Figure)
{
    if (!Figure)
        return "nil";
    std::ostringstream Text;
    Text << int(Figure->GetShapeType());
    // Tested before the bounds are read, so that a collection shows its members and not one merged
    // rectangle. The call recurses, which makes nesting visible, as in "39{39{31[1 8 1 8];};33[0 5
    // 0 10];}".
    if (auto* Collection = dynamic_cast<TShapeCollection*>(Figure)) {
        Text << '{';
        for (TShapeFigure* Member : Collection->GetAllShapes())
            Text << Outline(Member) << ';';
        Text << '}';
        return Text.str();
    }
    const TModelRect B = Figure->Bounds();
    Text << '[' << B.Xmin << ' ' << B.Ymin << ' ' << B.Xmax << ' ' << B.Ymax << ']';
    return Text.str();
}

// Every cut reaches the members, nested collections included: pieces
// replace the members that lost something, untouched members are copied,
// members cut away are dropped, and the collection keeps its class.
TEST(ShapeCollection, CutsRecurseOverMembers)
{
    using TCut = std::function<TShapeFigure*(TShapeFigure*, bool&)>;
    struct TCase {
        const char* Name;
        TCut Cut;
        // The flag given to a cut works both ways: on entry it asks for a copy even if nothing is
        // cut, on return it tells whether the result is a new figure. WantCopy is the value
        // expected on return.
        bool CopyAsked;
        std::string Want; // "self" for the collection itself
        bool WantCopy;
    };
    // A cut is named after the side it removes. Cutting the top at 0 leaves just the lower edges,
    // which make no polygon, so the result is "nil". Cutting the right at 15 drops the second
    // member whole and copies the first.
    const TCase Cases[] = {
        {"bottom", [](TShapeFigure* F, bool& C) { return CutBottom(F, 5, C, false); }, false,
         "6{5[0 5 10 10];5[20 5 30 15];}", true},
        {"bottom exclusive drops the polygon touching the line from above",
         [](TShapeFigure* F, bool& C) { return CutBottom(F, 10, C, true); }, false,
         "6{5[20 10 30 15];}", true},
        {"top", [](TShapeFigure* F, bool& C) { return CutTop(F, 0, C, false); }, false, "nil",
         false},
        {"left keeps everything", [](TShapeFigure* F, bool& C) { return CutLeft(F, -1, C, false); },
         false, "self", false},
        {"left keeps everything, a copy asked",
         [](TShapeFigure* F, bool& C) { return CutLeft(F, -1, C, false); }, true,
         "6{5[0 0 10 10];5[20 0 30 15];}", true},
        {"right", [](TShapeFigure* F, bool& C) { return CutRight(F, 15, C, false); }, false,
         "6{5[0 0 10 10];}", true},
        {"by line (left of upwards at x = 25)",
         [](TShapeFigure* F, bool& C) {
             return CutByLine(F, {25, 0}, {25, 1}, C, false);
         },
         false, "6{5[0 0 10 10];5[20 0 25 15];}", true},
        {"by rectangle",
         [](TShapeFigure* F, bool& C) {
             // The rectangle is written Xmin, Ymax, Xmax, Ymin. It spans 5 to 25 across and 2 to
             // 12 up, so the first member keeps its top at 10 and the second is trimmed to 12.
             return CutByRect(F, {5, 12, 25, 2}, C, false);
         },
         false, "6{5[5 2 10 10];5[20 2 25 12];}", true},
    };
    const auto Polygon = [](double X0, double Y0, double X1, double Y1) {
        return TShapeMultipart::CreateNew<TShapePolygon>(
            TModelPointDynArray{{X0, Y0}, {X0, Y1}, {X1, Y1}, {X1, Y0}});
    };
    auto Multi = TShapeCollection::CreateNew<TShapeMultiPolygon>(
        Shapes(Polygon(0, 0, 10, 10), Polygon(20, 0, 30, 15)));
    const auto PointsOf = [](TShapeFigure& Figure) {
        TModelPointDynArray Points;
        Figure.GetTotalPoints(Points, nullptr, nullptr);
        return XY(Points);
    };
    const auto Before = PointsOf(*Multi);
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        bool Copy = Case.CopyAsked;
        TShapeFigure* Result = Case.Cut(Multi.get(), Copy);
        // The result belongs to the caller when the flag came back true. Otherwise it is the
        // collection itself, which Multi owns and which must not be deleted twice, or null.
        std::unique_ptr<TShapeFigure> Owned(Copy ? Result : nullptr);
        EXPECT_EQ(Result == Multi.get() ? "self" : Outline(Result), Case.Want);
        EXPECT_EQ(Copy, Case.WantCopy);
        // The cut may not touch its source, so the points are compared after each case; the next
        // case also relies on the collection being whole.
        EXPECT_EQ(PointsOf(*Multi), Before);
    }
}

// Members of every kind inside nested collections: points kept as copies,
// linestrings becoming polylines, heights interpolated at the cut.
TEST(ShapeCollection, CutsOfMixedAndNestedMembers)
{
    auto Inner = TShapeCollection::CreateNew<TShapeCollection_Z>(
        Shapes(TShapePoint_Z::CreateNewZ({1, 8}, 4), TShapePoint_Z::CreateNewZ({1, 1}, 5)));
    auto Line = TShapeMultipart::CreateNewZ<TShapePolyline_Z>(TModelPointDynArray{{0, 0}, {0, 10}},
                                                              TDoubleDynArray{0, 100});
    auto Outer =
        TShapeCollection::CreateNew<TShapeCollection_Z>(Shapes(std::move(Inner), std::move(Line)));

    bool Copy = false;
    std::unique_ptr<TShapeFigure> Cut(CutBottom(Outer.get(), 5, Copy, false));
    ASSERT_TRUE(Copy);
    // Of the two inner points (1, 8) lies above the cut and (1, 1) is dropped, while the inner
    // collection stays as a level of its own.
    EXPECT_EQ(Outline(Cut.get()), "39{39{31[1 8 1 8];};33[0 5 0 10];}");
    auto& Result = static_cast<TShapeCollection&>(*Cut);
    auto& KeptPoint = *static_cast<TShapeCollection&>(*Result.GetShape(0)).GetShape(0);
    EXPECT_NE(&KeptPoint, Outer->GetShape(0)) << "a kept member is a copy";
    EXPECT_EQ(static_cast<TShapePoint&>(KeptPoint).GetZ(), 4);
    TDoubleDynArray Zs;
    TModelPointDynArray Points;
    Result.GetShape(1)->GetTotalPoints(Points, nullptr, &Zs);
    // The line climbs from height 0 at Y = 0 to 100 at Y = 10, so the new end at Y = 5 gets 50.
    EXPECT_EQ(Zs, (TDoubleDynArray{50, 100}));

    // An empty collection keeps nothing.
    TShapeCollection Empty(nullptr);
    // Set to true beforehand to show that the cut clears it: with a null result there is no copy
    // to own.
    Copy = true;
    EXPECT_EQ(CutByRect(&Empty, {0, 1, 1, 0}, Copy, false), nullptr);
    EXPECT_FALSE(Copy);
}

} // namespace ovl::test
