/*
 * Checks the COM wrappers around points, rectangles and parallelograms, the conversions back to
 * plain values, and the readers that turn automation arrays into number and point lists. A wrapper
 * holds a value and may be given an event and a data pointer; a setter changes the value and then
 * reports it whole, which Recorder collects. Conversions accept the library's own wrappers as well
 * as objects a client implements, which TClientPoint and TClientRect stand for. The parallelogram
 * tests add corners that are themselves point objects tied to their owner.
 */
#include "geometry/automation/ValueWrappers.h"

#include "base/automation/SafeArrayReaders.h"
#include "geometry/primitives/Parallelograms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test {
namespace {

// Collects what a wrapper reports. An event adds one entry to both lists, so values[i] and data[i]
// belong to the same change.
template <class T> struct Recorder {
    std::vector<T> values;
    std::vector<void*> data;
    std::function<void(const T&, void*)> Event()
    {
        // The closure holds the recorder's address, so the recorder must stay in place and outlive
        // the wrapper that was given the event. The tests declare it before the wrapper for that
        // reason.
        return [this](const T& v, void* d) {
            values.push_back(v);
            data.push_back(d);
        };
    }
};

TEST(ValueWrappers, ReportEveryChangeWithTheWholeValueAndTheCreatorsData)
{
    int tag = 0;
    Recorder<TPoint> points;
    ComPtr<IPoint> p = MakePointIntf(TPoint{1, 2}, &tag, points.Event());
    p->SetX(5).Check();
    ASSERT_EQ(points.values.size(), 1u);
    // Only X was set, yet the event carries the whole point, with Y still 2.
    EXPECT_EQ(points.values[0], (TPoint{5, 2}));
    EXPECT_EQ(points.data[0], &tag);

    Recorder<TModelRect> rects;
    ComPtr<IModelRect> r = MakeModelRectIntf(TModelRect{0, 10, 20, 0}, &tag, rects.Event());
    // A change made by name goes through the same setter and is reported like a direct one.
    ASSERT_TRUE(PutByName(*r.As<IDispatch>(), "Ymax", {Variant(4.5)}).Succeeded());
    ASSERT_EQ(rects.values.size(), 1u);
    EXPECT_EQ(rects.values[0].Ymax, 4.5);
    // The third number of the initialiser is Xmax; the change of Ymax leaves it at 20.
    EXPECT_EQ(rects.values[0].Xmax, 20);

    Recorder<TDoublePoint3D> points3D;
    // The data pointer is optional: with null the event still fires.
    ComPtr<IPoint3D> p3 = MakePoint3DIntf(TDoublePoint3D{1, 2, 3}, nullptr, points3D.Event());
    p3->SetZ(-1).Check();
    ASSERT_EQ(points3D.values.size(), 1u);
    EXPECT_EQ(points3D.values[0].Z, -1);
    EXPECT_EQ(IntfToPoint3D(p3).Y, 2);
}

TEST(ValueWrappers, WithoutAnEventKeepChangesLocally)
{
    ComPtr<IFlatPoint> p = MakeFlatPointIntf(TFlatPoint{1, 2});
    p->SetY(7).Check();
    const TFlatPoint back = IntfToFlatPoint(p);
    EXPECT_EQ(back.X, 1);
    EXPECT_EQ(back.Y, 7);
    // From (1, 7) to (4, 11) the differences are 3 and 4, so the distance is 5. The changed Y is
    // already in use.
    EXPECT_DOUBLE_EQ(p->Distance(4, 11).Value(), 5);
}

// The value is stored before the event runs. An exception from the event becomes the setter's
// failed result with the same text, but X is not rolled back and reads 3 afterwards.
TEST(ValueWrappers, AFailingEventFailsTheSetterButKeepsTheValue)
{
    ComPtr<IModelPoint> p = MakeModelPointIntf(
        TModelPoint{0, 0}, nullptr, [](const TModelPoint&, void*) { throw Exception("занято"); });
    const ComResult<void> r = p->SetX(3);
    EXPECT_TRUE(r.Failed());
    EXPECT_EQ(r.Message(), "занято");
    EXPECT_EQ(p->X().Value(), 3);
}

TEST(ValueWrappers, DeviceRectangleNamesTheSidesTwice)
{
    // The sides are given as left, top, right, bottom. Device rows grow downwards, so Ymin is the
    // bottom side, 22, and Ymax the top, 2; the height is 22 - 2 = 20.
    ComPtr<IRect> r = MakeRectIntf(TRect{1, 2, 11, 22});
    EXPECT_EQ(r->Xmin().Value(), 1);
    EXPECT_EQ(r->Xmax().Value(), 11);
    EXPECT_EQ(r->Ymin().Value(), 22); // the bottom
    EXPECT_EQ(r->Ymax().Value(), 2);
    EXPECT_EQ(r->Width().Value(), 10);
    EXPECT_EQ(r->Height().Value(), 20);
    // Ymin and Bottom are the same side under two names, so this moves the fourth number of the
    // rectangle.
    r->SetYmin(30).Check();
    EXPECT_EQ(IntfToRect(r), (TRect{1, 2, 11, 30}));
    EXPECT_TRUE(r->Contains(11, 30).Value()); // borders included
    EXPECT_FALSE(r->Contains(12, 30).Value());
    // For a point inside, the answer is the third argument, here -1.
    EXPECT_EQ(r->Distance(5, 5, -1).Value(), -1);
    // The point lies between top and bottom and 14 - 11 = 3 to the right of the right side, so
    // only the horizontal gap counts.
    EXPECT_DOUBLE_EQ(r->Distance(14, 5, -1).Value(), 3);
    const Variant contains =
        CallByName(*r.As<IDispatch>(), "Contains", {Variant(1), Variant(2)}).Value();
    EXPECT_EQ(contains.AsInteger(), -1); // the automation true
}

/// The member names of I's table in the order of their ids.
template <class I> std::vector<std::string> MemberNames()
{
    const TDispatchTable& table = I::DispatchTable();
    std::vector<std::string> names;
    // Ids start at 1 and run without gaps to Count(), so the last one is included.
    for (TDispID id = 1; id <= table.Count(); ++id)
        names.push_back(table.Member(id).Name);
    return names;
}

TEST(ValueWrappers, EachValueInterfaceKeepsItsMembersInTheirPlacesAndAnswersByName)
{
    // A client that binds by position finds every member where it always
    // was, the shared ones included.
    const std::vector<std::string> plane{"X", "Y", "Distance"};
    const std::vector<std::string> bounds{"Xmin",  "Xmax",   "Ymin",     "Ymax",
                                          "Width", "Height", "Distance", "Contains"};
    // The device rectangle has its four sides first and the eight shared members after them, so
    // here the shared ids start at 5.
    std::vector<std::string> device{"Left", "Top", "Right", "Bottom"};
    device.insert(device.end(), bounds.begin(), bounds.end());
    const struct {
        const char* Name;
        std::vector<std::string> Members, Expected;
        ComPtr<IDispatch> Value; ///< a wrapper whose second member by name is 2
    } cases[] = {
        {"IPoint", MemberNames<IPoint>(), plane, MakePointIntf({1, 2}).As<IDispatch>()},
        {"IPoint3D",
         MemberNames<IPoint3D>(),
         {"X", "Y", "Z"},
         MakePoint3DIntf({1, 2, 3}).As<IDispatch>()},
        {"IFlatPoint", MemberNames<IFlatPoint>(), plane, MakeFlatPointIntf({1, 2}).As<IDispatch>()},
        {"IModelPoint", MemberNames<IModelPoint>(), plane,
         MakeModelPointIntf({1, 2}).As<IDispatch>()},
        {"IRect", MemberNames<IRect>(), device, MakeRectIntf(TRect{1, 2, 3, 4}).As<IDispatch>()},
        {"IFlatRect", MemberNames<IFlatRect>(), bounds,
         MakeFlatRectIntf(TFlatRect{1, 4, 2, 3}).As<IDispatch>()},
        {"IModelRect", MemberNames<IModelRect>(), bounds,
         MakeModelRectIntf(TModelRect{1, 4, 2, 3}).As<IDispatch>()},
    };
    // The check by name uses the second expected member: Y for the points, Top for IRect and Xmax
    // for the other two rectangles. The initialisers are chosen so that it is 2 in each case,
    // which is why {1, 4, 2, 3} has its 2 in third place.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Name);
        EXPECT_EQ(k.Members, k.Expected);
        // Stops here on a null wrapper, which the next line would dereference.
        ASSERT_TRUE(k.Value);
        EXPECT_EQ(CallByName(*k.Value, k.Expected[1], {}).Value().AsDouble(), 2);
    }
}

// The conversions return plain values and have no result code to carry a failure, so a null
// interface is reported by an exception.
TEST(ValueWrappers, ConversionOfANullInterfaceFails)
{
    try {
        IntfToModelPoint(nullptr);
        // Reached only if the conversion returned instead of throwing.
        FAIL();
    } catch (const EOleException& e) {
        EXPECT_EQ(e.Message(), SComObjectUnavailable);
    }
    EXPECT_THROW(IntfToRect(nullptr), EOleException);
    EXPECT_THROW(IntfToModelRect(nullptr), EOleException);
}

/// A client's own point: answers the coordinates it was made with, or fails
/// the read of Y, and counts the reads.
class TClientPoint final : public TAutoImpl<TComAutoObject, IModelPoint> {
public:
    TClientPoint(double x, double y, bool brokenY) : FX(x), FY(y), FBrokenY(brokenY) {}
    // Counts calls of both getters; a read of Y that fails is counted too, because the count goes
    // up before the check.
    int Reads = 0;

    // The comma expression counts the read first and then yields the coordinate.
    ComResult<double> X() override { return ++Reads, FX; }
    // Assigns first, then yields an empty result, which means success.
    ComResult<void> SetX(double Value) override { return FX = Value, ComResult<void>(); }
    ComResult<double> Y() override
    {
        ++Reads;
        if (FBrokenY)
            return TComError{E_FAIL, "сломано"};
        return FY;
    }
    ComResult<void> SetY(double Value) override { return FY = Value, ComResult<void>(); }
    ComResult<double> Distance(double, double) override { return 0.0; }

private:
    double FX, FY;
    bool FBrokenY;
};

/// A client's own model rectangle with fixed sides.
class TClientRect final : public TAutoImpl<TComAutoObject, IModelRect> {
public:
    // The four sides are all different, 1 to 4, so a conversion that mixed up two of them would be
    // noticed.
    ComResult<double> Xmin() override { return 1.0; }
    ComResult<void> SetXmin(double) override { return {}; }
    ComResult<double> Xmax() override { return 2.0; }
    ComResult<void> SetXmax(double) override { return {}; }
    ComResult<double> Ymin() override { return 3.0; }
    ComResult<void> SetYmin(double) override { return {}; }
    ComResult<double> Ymax() override { return 4.0; }
    ComResult<void> SetYmax(double) override { return {}; }
    ComResult<double> Width() override { return 1.0; }
    ComResult<double> Height() override { return 1.0; }
    ComResult<double> Distance(double, double, double) override { return 0.0; }
    ComResult<bool> Contains(double, double) override { return false; }
};

TEST(ValueWrappers, ConversionsReadAClientsOwnObjectThroughItsGetters)
{
    const ComPtr<TClientPoint> point = CreateComObject<TClientPoint>(2.5, -7.0, false);
    // The object is not one of the library's wrappers, so its value can be had only through the
    // interface.
    const TModelPoint read = IntfToModelPoint(ComPtr<IModelPoint>(point));
    EXPECT_EQ(read.X, 2.5);
    EXPECT_EQ(read.Y, -7.0);
    // One read for each coordinate: a client's getter may be slow or have effects, so it is not
    // called twice.
    EXPECT_EQ(point->Reads, 2);

    const TModelRect rect = IntfToModelRect(ComPtr<IModelRect>(CreateComObject<TClientRect>()));
    EXPECT_EQ(rect.Xmin, 1);
    EXPECT_EQ(rect.Xmax, 2);
    EXPECT_EQ(rect.Ymin, 3);
    EXPECT_EQ(rect.Ymax, 4);

    // A getter's failure is the conversion's, with its code and message.
    try {
        // X can be read and Y fails, so the conversion has to give up halfway rather than return a
        // half-filled point.
        IntfToModelPoint(ComPtr<IModelPoint>(CreateComObject<TClientPoint>(0.0, 0.0, true)));
        FAIL();
    } catch (const EOleException& e) {
        EXPECT_EQ(e.ErrorCode(), E_FAIL);
        EXPECT_EQ(e.Message(), "сломано");
    }
}

TEST(ValueWrappers, ConversionsReadTheValueOfOwnWrappers)
{
    // Each wrapper's value, as its getters answer it, after a change made
    // through the interface.
    const ComPtr<IModelPoint> m = MakeModelPointIntf({1, 2});
    m->SetY(-3).Check();
    // The setter ran after the wrapper was made, so a conversion that returned the value given at
    // creation would fail here.
    EXPECT_EQ(IntfToModelPoint(m).Y, m->Y().Value());
    const ComPtr<IFlatPoint> f = MakeFlatPointIntf({1, 2});
    f->SetX(9).Check();
    EXPECT_EQ(IntfToFlatPoint(f).X, 9);
    const ComPtr<IPoint> d = MakePointIntf({1, 2});
    d->SetY(5).Check();
    EXPECT_EQ(IntfToPoint(d), (TPoint{1, 5}));
    const ComPtr<IPoint3D> s = MakePoint3DIntf({1, 2, 3});
    s->SetZ(4).Check();
    EXPECT_EQ(IntfToPoint3D(s).Z, 4);
    const ComPtr<IRect> r = MakeRectIntf({1, 2, 3, 4});
    r->SetRight(8).Check();
    EXPECT_EQ(IntfToRect(r), (TRect{1, 2, 8, 4}));
    const ComPtr<IFlatRect> fr = MakeFlatRectIntf({0, 1, 0, 1});
    fr->SetYmax(6).Check();
    EXPECT_EQ(IntfToFlatRect(fr).Ymax, 6);
    const ComPtr<IModelRect> mr = MakeModelRectIntf({0, 1, 0, 1});
    mr->SetXmin(-2).Check();
    EXPECT_EQ(IntfToModelRect(mr).Xmin, -2);
    // Moving Xmin leaves the other sides alone; Ymin is the fourth number of the initialiser.
    EXPECT_EQ(IntfToModelRect(mr).Ymin, 1);
}

// Holds a parallelogram of width 2 and height 1 given by three corners: (0, 1), the base (0, 0)
// and (2, 0). Changes are recorded together with the address of tag.
class ParallelogramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        q = MakeParallelogramIntf(TModelParallelogram{{{{0, 1}, {0, 0}, {2, 0}}}}, &tag,
                                  changes.Event());
    }
    int tag = 0;
    // Declared before q, as tag is, so both are still there when the wrapper that refers to them
    // is destroyed.
    Recorder<TModelParallelogram> changes;
    ComPtr<IModelParallelogram> q;
    TModelParallelogram Value() const
    {
        // Reads the stored value directly, past the interface. The cast relies on q being the
        // library's own class, and q must not have been reset.
        return static_cast<TCModelParallelogram*>(q.get())->Parallelogram();
    }
};

TEST_F(ParallelogramTest, FourthCornerIsADetachedCopy)
{
    // Only three corners are stored. The fourth is worked out as first + third - second: (0, 1) +
    // (2, 0) - (0, 0) = (2, 1). There is nothing to write it back to, so a change to the returned
    // point stays in that point and is not reported.
    ComPtr<IModelPoint> fourth = q->Points(3).Value();
    EXPECT_EQ(fourth->X().Value(), 2);
    EXPECT_EQ(fourth->Y().Value(), 1);
    fourth->SetX(9).Check();
    EXPECT_EQ(Value().Corners[2].X, 2);
    EXPECT_TRUE(changes.values.empty());
}

TEST_F(ParallelogramTest, ACornerMovedThroughItsPointMovesTheParallelogram)
{
    // Corners 0 to 2 come back as points tied to the parallelogram: setting a coordinate changes
    // the stored corner and fires the parallelogram's event.
    ComPtr<IModelPoint> corner = q->Points(2).Value();
    q.reset(); // the corner keeps its parallelogram alive
    corner->SetY(5).Check();
    ASSERT_EQ(changes.values.size(), 1u);
    // The new value is taken from the event, because Value() needs q and q has been let go.
    EXPECT_EQ(changes.values[0].Corners[2].Y, 5);
    EXPECT_EQ(changes.data[0], &tag);
}

TEST_F(ParallelogramTest, CornerIndexOutOfRangeFails)
{
    EXPECT_EQ(q->Points(4).Message(), SParallelogramPointIndex);
    EXPECT_EQ(q->Points(-1).Message(), SParallelogramPointIndex);
    // Index 3 can be read but not set, since the fourth corner follows from the other three;
    // setting takes 0 to 2.
    EXPECT_EQ(q->SetPoints(3, MakeModelPointIntf({})).Message(), SParallelogramPointIndex);
    // A null point is accepted and changes nothing, so no event follows.
    EXPECT_TRUE(q->SetPoints(0, nullptr).Succeeded());
    EXPECT_TRUE(changes.values.empty());
}

TEST_F(ParallelogramTest, ReportsEveryChange)
{
    q->SetBasePoint(MakeModelPointIntf(TModelPoint{0, -1})).Check();
    q->SetWidth(4).Check();
    q->SetHeight(3).Check();
    q->SetRotation(0.5).Check();
    q->SetSkew(0.1).Check();
    q->SetPoints(0, MakeModelPointIntf(TModelPoint{1, 1})).Check();
    // One event for each setter, in the order of the calls, so values[i] is the state right after
    // call i and later changes do not show in it.
    ASSERT_EQ(changes.values.size(), 6u);
    EXPECT_EQ(changes.values[0].Corners[1].Y, -1);
    // Width and skew are worked out again from the corners, hence the tolerance; the corner
    // coordinates set directly are compared exactly.
    EXPECT_NEAR(ParallelogramWidth(changes.values[1]), 4, 1e-12);
    EXPECT_NEAR(ParallelogramSkew(changes.values[4]), 0.1, 1e-12);
    EXPECT_EQ(changes.values[5].Corners[0].X, 1);
    for (void* d : changes.data)
        EXPECT_EQ(d, &tag);
}

TEST_F(ParallelogramTest, ReachedByName)
{
    ComPtr<IDispatch> disp = q.As<IDispatch>();
    // Width 2 times height 1.
    EXPECT_DOUBLE_EQ(CallByName(*disp, "Area").Value().AsDouble(), 2);
    // (2, 1) is the fourth corner, so the border counts as inside.
    EXPECT_TRUE(CallByName(*disp, "Contains", {Variant(2), Variant(1)}).Value().AsBoolean());
    const Variant corner = CallByName(*disp, "Points", {Variant(3)}).Value();
    EXPECT_EQ(IntfToModelPoint(InterfaceFromVariant<IModelPoint>(corner)).X, 2);
    // For an indexed property the index comes first and the new value last.
    ASSERT_TRUE(
        PutByName(*disp, "Points", {Variant(0), VariantFromInterface(MakeModelPointIntf({0, 3}))})
            .Succeeded());
    EXPECT_EQ(Value().Corners[0].Y, 3);
    TDispArgs byRef{VariantFromInterface(MakeModelPointIntf({7, 7}))};
    // Automation clients may assign an object by reference instead of by value; the property has
    // to take that form as well. The base point is corner 1.
    ASSERT_TRUE(InvokeByName(*disp, "BasePoint", DISPATCH_PROPERTYPUTREF, byRef).Succeeded());
    EXPECT_EQ(Value().Corners[1].X, 7);
}

// One input array with the expected return value and the expected points; where ok is false the
// points are empty.
struct ModelPointsCase {
    const char* name;
    Variant array;
    bool ok;
    TModelPointDynArray points;
};

// Elements are paired as X, Y. The fifth of five has no partner and is dropped. Text, booleans and
// empty values count as 0 but keep their place, so "1", true, empty, 2 gives (0, 0) and (0, 2). An
// empty array is refused like a value that is no array.
TEST(SafeArrayReaders, ModelPointsFromAlternatingCoordinates)
{
    const ModelPointsCase cases[] = {
        {"five elements",
         VarArrayOf({Variant(1), Variant(2.5), Variant::FromSingle(3), Variant::FromSmallint(4),
                     Variant(5)}),
         true,
         {{1, 2.5}, {3, 4}}},
        {"not numeric",
         VarArrayOf({Variant("1"), Variant(true), Variant(), Variant(2)}),
         true,
         {{0, 0}, {0, 2}}},
        {"empty", VarArrayOf({}), false, {}},
        {"no array", Variant(1), false, {}},
    };
    for (const ModelPointsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with a leftover point, so the cases that return false also show that the output
        // is emptied.
        TModelPointDynArray out{{9, 9}};
        EXPECT_EQ(SafeArrayToModelPointDynArray(c.array, out), c.ok);
        // Stops on a wrong length, because the loop indexes both lists.
        ASSERT_EQ(out.size(), c.points.size());
        for (std::size_t i = 0; i < out.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(out[i].X, c.points[i].X);
            EXPECT_EQ(out[i].Y, c.points[i].Y);
        }
    }
}

TEST(SafeArrayReaders, NumbersOfTheTypesEachReaderTakes)
{
    // One element of each kind, given to three readers. They differ in the types they take, and an
    // element of another type becomes 0 instead of failing the call.
    const Variant mixed =
        VarArrayOf({Variant(7), Variant(2.5), Variant::FromCurrency(3.5), Variant::FromSmallint(-4),
                    Variant::FromByte(200), Variant("8")});
    TIntegerDynArray ints;
    ASSERT_TRUE(SafeArrayToIntegerDynArray(mixed, ints));
    // The double 2.5 and the byte 200 are not taken as integers and become 0, while the currency
    // 3.5 is rounded to 4.
    EXPECT_EQ(ints, (TIntegerDynArray{7, 0, 4, -4, 0, 0}));
    TDoubleDynArray doubles;
    ASSERT_TRUE(SafeArrayToDoubleDynArray(mixed, doubles));
    EXPECT_EQ(doubles, (TDoubleDynArray{7, 2.5, 3.5, -4, 200, 0}));
    TPointDynArray points;
    ASSERT_TRUE(SafeArrayToPointDynArray(mixed, points));
    // Paired up, the point reader takes the byte 200 but neither the double nor the currency
    // value, so (3.5, -4) becomes (0, -4).
    EXPECT_EQ(points, (TPointDynArray{{7, 0}, {0, -4}, {200, 0}}));
    EXPECT_FALSE(SafeArrayToIntegerDynArray(Variant("x"), ints));
    // The list held six numbers from the call above; a refused read empties it.
    EXPECT_TRUE(ints.empty());
}

} // namespace
} // namespace ovl::test
