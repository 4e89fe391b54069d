/*
 * Checks the COM twin of a coordinate transformator against the transformator itself. Points and
 * rectangles go in and come out as value wrappers, so each conversion runs from wrapper to plain
 * value, through the view, and back into a wrapper. TScaledView supplies easily traced numbers and
 * TBrokenPoint an argument that fails when read. The last two tests end the view and the twin in
 * either order.
 */
#include "geometry/automation/TransformatorTwin.h"

#include "geometry/automation/ValueWrappers.h"
#include "geometry/transforms/CoordinateTransformator.h"

#include <gtest/gtest.h>

#include <memory>

namespace ovl::test {
namespace {

/// A view of scale 2 whose device origin shows flat (10, 20).
class TScaledView : public TCoordinateTransformator {
public:
    // With this origin and scale 2, flat (12, 19) lands on device ((12 - 10) * 2, (20 - 19) * 2) =
    // (4, 2). Y is turned over, because device rows grow downwards.
    TFlatPoint ViewOrigin() override { return {10, 20}; }
    double ViewScale() override { return 2; }
};

/// A client's point whose X cannot be read.
class TBrokenPoint final : public TAutoImpl<TComAutoObject, IModelPoint> {
public:
    ComResult<double> X() override { return TComError{E_FAIL, "сломано"}; }
    ComResult<void> SetX(double) override { return {}; }
    ComResult<double> Y() override { return 0.0; }
    ComResult<void> SetY(double) override { return {}; }
    ComResult<double> Distance(double, double) override { return 0.0; }
};

TEST(TransformatorTwin, ConvertsThroughTheTransformator)
{
    TScaledView view;
    ComPtr<ICoordinateTransformator> twin = Com(view);
    // While a twin is alive, asking again gives the same object, and TransformatorOfIntf leads
    // back from it to the view.
    EXPECT_EQ(Com(view), twin);
    EXPECT_EQ(TransformatorOfIntf(twin), &view);
    EXPECT_EQ(twin->ViewScale().Value(), 2);

    const TModelPoint p{11.2, 19};
    const TPoint device = IntfToPoint(twin->PointModelToDevice(MakeModelPointIntf(p)).Value());
    EXPECT_EQ(device, view.PointModelToDevice(p));
    const TModelPoint back =
        IntfToModelPoint(twin->PointDeviceToModel(MakePointIntf(device)).Value());
    // Compared for exact equality: the twin has to pass on the view's own result, and p itself
    // would not match, since 11.2 was rounded to a pixel on the way.
    EXPECT_EQ(back.X, view.PointDeviceToModel(device).X);
    EXPECT_EQ(IntfToModelPoint(twin->ViewOrigin().Value()).Y, 20);

    const TModelRect flat{0, 10, 10, 0};
    const TRect rect = IntfToRect(twin->RectFlatToDevice(MakeModelRectIntf(flat)).Value());
    // Flat values travel through this interface in the model wrappers, so the direct call is given
    // the same four numbers as a TFlatRect.
    EXPECT_EQ(rect, view.RectFlatToDevice(TFlatRect{0, 10, 10, 0}));
    // A null point is answered with a null result, not with a failure.
    EXPECT_TRUE(twin->PointModelToDevice(nullptr).Value() == nullptr);
}

TEST(TransformatorTwin, ReachedByName)
{
    TScaledView view;
    ComPtr<IDispatch> disp = Com(view).As<IDispatch>();
    const Variant device =
        CallByName(*disp, "PointFlatToDevice", {VariantFromInterface(MakeModelPointIntf({12, 19}))})
            .Value();
    EXPECT_EQ(IntfToPoint(InterfaceFromVariant<IPoint>(device)), (TPoint{4, 2}));
    EXPECT_EQ(CallByName(*disp, "DeltaDevicePixels").Value().AsDouble(), 5);
}

// The view itself never fails here; the error arises while the argument is being read. Its code
// and text must reach the caller unchanged.
TEST(TransformatorTwin, AClientPointThatFailsFailsTheMethod)
{
    TScaledView view;
    ComPtr<ICoordinateTransformator> twin = Com(view);
    const ComResult<ComPtr<IPoint>> r =
        twin->PointModelToDevice(ComPtr<IModelPoint>(CreateComObject<TBrokenPoint>()));
    EXPECT_EQ(r.Code(), E_FAIL);
    EXPECT_EQ(r.Message(), "сломано");
}

TEST(TransformatorTwin, AnswersNeutrallyOnceTheTransformatorIsGone)
{
    auto view = std::make_unique<TScaledView>();
    ComPtr<ICoordinateTransformator> twin = Com(*view);
    // The twin is held across the view's end. Numbers then come back as under an identity mapping
    // (scale 1, 7 stays 7, 0.3 stays 0.3), and results that would be objects are null.
    view.reset();
    EXPECT_EQ(TransformatorOfIntf(twin), nullptr);
    EXPECT_EQ(twin->ViewScale().Value(), 1);
    EXPECT_TRUE(twin->IsAffine().Value());
    EXPECT_FALSE(twin->IsMirror().Value());
    EXPECT_EQ(twin->DistanceModelToDevice(7).Value(), 7);
    EXPECT_EQ(twin->RotationModelToDevice(0.3, MakeModelPointIntf({})).Value(), 0.3);
    EXPECT_TRUE(twin->PointModelToDevice(MakeModelPointIntf({1, 2})).Value() == nullptr);
    EXPECT_TRUE(twin->DeviceRect().Value() == nullptr);
}

TEST(TransformatorTwin, GoingFirstLeavesTheTransformatorFree)
{
    TScaledView view;
    // The temporary holds the only reference, so this ends the twin while the view lives on. The
    // view's slot has to be empty afterwards, or it would point at a freed object.
    Com(view).reset();
    EXPECT_EQ(view.ComSlot().First(), nullptr);
}

} // namespace
} // namespace ovl::test
