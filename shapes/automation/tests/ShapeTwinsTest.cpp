#include "shapes/automation/ShapeTwins.h"

#include "geometry/automation/ValueWrappers.h"
#include "platform/rtl/Startup.h"
#include "shapes/ShapeMultipoint.h"
#include "shapes/ShapePoint.h"

#include <gtest/gtest.h>

#include <memory>

namespace ovl::test {
namespace {

class ShapeTwinsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static TStartupList List;
        static const bool Started = [] {
            AddShapeTwinsUnit(List);
            List.Initialize();
            return true;
        }();
        (void)Started;
    }

    static ComPtr<IShapePoint> PointTwin(TShapePoint& Point)
    {
        return Com(Point).As<IShapePoint>();
    }
};

TEST_F(ShapeTwinsTest, PointAnswersThroughTheInterfaceAndByName)
{
    auto Point = TShapePointMZ::CreateNewMZ({3, 4}, 5, 6);
    ComPtr<IShapePoint> Twin = PointTwin(*Point);
    ASSERT_TRUE(Twin);
    EXPECT_EQ(Twin->GetShapeType().Value(), 11);
    EXPECT_TRUE(Twin->GetHasZ().Value());
    EXPECT_TRUE(Twin->GetHasM().Value());
    EXPECT_EQ(Twin->GetZ().Value(), 6);
    EXPECT_EQ(Twin->GetCaption().Value(), "Точка трёхмерная с мерой");

    EXPECT_EQ(CallByName(*Twin, "ShapeType").Value().AsInteger(), 11);
    EXPECT_EQ(CallByName(*Twin, "M").Value().AsDouble(), 5);
    PutByName(*Twin, "X", {Variant(7.0)}).Check();
    PutByName(*Twin, "Z", {Variant(8.0)}).Check();
    EXPECT_EQ(Point->PositionX(), 7);
    EXPECT_EQ(Point->GetZ(), 8);

    const TModelPoint C1 = IntfToModelPoint(Twin->GetCentroid().Value());
    const TModelPoint C2 = IntfToModelPoint(Twin->GetCentroidPoint().Value());
    EXPECT_EQ(C1.X, 7);
    EXPECT_EQ(C2.X, C1.X);
    EXPECT_EQ(C2.Y, C1.Y);

    // The position value moves the point.
    ComPtr<IModelPoint> Position = Twin->GetPosition().Value();
    Position->SetY(-1).Check();
    EXPECT_EQ(Point->PositionY(), -1);
    Twin->SetPosition(MakeModelPointIntf({1, 2})).Check();
    EXPECT_EQ(Point->PositionX(), 1);

    ComPtr<IShapeFigure> Copy = Twin->CloneShape().Value();
    ASSERT_TRUE(Copy);
    EXPECT_EQ(Copy->GetShapeType().Value(), 11);
    EXPECT_EQ(Copy.As<IShapePoint>()->GetZ().Value(), 8);
}

TEST_F(ShapeTwinsTest, MeasureOnlyPointHasNoHeight)
{
    auto Point = TShapePointM::CreateNewM({0, 0}, 2);
    ComPtr<IShapePoint> Twin = PointTwin(*Point);
    Twin->SetZ(5).Check();
    EXPECT_EQ(Twin->GetZ().Value(), 0);
    EXPECT_FALSE(Twin->GetHasZ().Value());
    EXPECT_EQ(Twin->GetM().Value(), 2);
}

TEST_F(ShapeTwinsTest, ShapeTestsGateTheirArgument)
{
    auto Point = TShapePoint::CreateNew({1, 0});
    TShapeMultipoint Multi(nullptr);
    Multi.SetAllPoints(TModelPointDynArray{{0, 0}, {1, 0.5}});
    ComPtr<IShapePoint> Twin = PointTwin(*Point);
    ComPtr<IDispatch> Other = Com(Multi);
    EXPECT_EQ(Twin->DistanceToShape(Other).Value(), 0.5);
    EXPECT_TRUE(Twin->IsInside(Other, 0.5).Value());
    EXPECT_FALSE(Twin->IsInside(Other, 0.4).Value());
    EXPECT_TRUE(Twin->IsIntersectedWith(Other, 0.5).Value());

    // Anything that is not a shape twin gets the neutral answer, no error.
    ComPtr<IDispatch> NotAShape = MakeModelPointIntf({1, 0});
    for (const ComPtr<IDispatch>& Arg : {NotAShape, ComPtr<IDispatch>()}) {
        EXPECT_EQ(Twin->DistanceToShape(Arg).Value(), 1.7e308);
        EXPECT_FALSE(Twin->IsInside(Arg, 1e9).Value());
        EXPECT_FALSE(Twin->IsIntersectedWith(Arg, 1e9).Value());
    }
}

// Once the figure is gone every member answers a neutral value without an
// error.
TEST_F(ShapeTwinsTest, DetachedTwinAnswersNeutrally)
{
    auto Point = TShapePointMZ::CreateNewMZ({3, 4}, 5, 6);
    ComPtr<IShapePoint> Twin = PointTwin(*Point);
    auto Alive = TShapePoint::CreateNew({0, 0});
    ComPtr<IDispatch> Other = Com(*Alive);
    Point.reset();

    EXPECT_EQ(Twin->GetShapeType().Value(), 0);
    EXPECT_FALSE(Twin->GetCentroid().Value());
    EXPECT_FALSE(Twin->GetCentroidPoint().Value());
    EXPECT_FALSE(Twin->GetHasZ().Value());
    EXPECT_FALSE(Twin->GetHasM().Value());
    EXPECT_FALSE(Twin->CloneShape().Value());
    EXPECT_FALSE(Twin->IsInside(Other, 1e9).Value());
    EXPECT_FALSE(Twin->IsIntersectedWith(Other, 1e9).Value());
    EXPECT_EQ(Twin->DistanceToShape(Other).Value(), 1.7e308);
    EXPECT_FALSE(Twin->GetPosition().Value());
    EXPECT_TRUE(Twin->SetPosition(MakeModelPointIntf({1, 1})).Succeeded());
    for (double v :
         {Twin->GetX().Value(), Twin->GetY().Value(), Twin->GetZ().Value(), Twin->GetM().Value()})
        EXPECT_EQ(v, 0);
    EXPECT_TRUE(Twin->SetX(1).Succeeded());
    EXPECT_TRUE(Twin->SetM(1).Succeeded());
    // Other figures' tests against the detached twin are neutral too.
    ComPtr<IShapePoint> AliveTwin = PointTwin(*Alive);
    EXPECT_EQ(AliveTwin->DistanceToShape(ComPtr<IDispatch>(Twin)).Value(), 1.7e308);
}

TEST_F(ShapeTwinsTest, ClientMadeTwinsCreateTheirClass)
{
    ComPtr<IShapePoint> Twin = CreateComObject<TCShapePoint_Z>();
    EXPECT_EQ(Twin->GetShapeType().Value(), 31);
    Twin->SetZ(3).Check();
    EXPECT_EQ(Twin->GetZ().Value(), 3);
}

} // namespace
} // namespace ovl::test
