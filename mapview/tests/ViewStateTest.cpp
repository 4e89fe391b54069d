/*
 * Checks the map view's state rather than its pictures: scale and stretch limits, extents, the
 * flat to device transform, status text and the search for a hot adjust point. State goes in
 * through setters or ZoomToView and is read back through getters, the transformator, or event
 * handlers that copy what they receive into locals. Flat y grows upwards and device y downwards,
 * so the point given to ZoomToView is the client area's top left corner. Each test starts from a
 * fresh fixture object, so limits set in one do not reach the next.
 */
#include "mapview/tests/MapViewFixture.h"
#include "mapview/view/ContainerTransformators.h"

#include <cmath>
#include <limits>

namespace ovl::test {

using ViewState = MapViewFixture;

TEST_F(ViewState, ValidateScaleRunsTheWholeChain)
{
    TFakeDocument doc(Clock, 1);
    doc.DocMinScale = 0.5;
    doc.DocMaxScale = 20;
    View->SetComposition(&doc);
    View->SetMaxScale(10);
    double asked = 0;
    // Records the value the event is offered, then answers a hundred times more, which breaks the
    // view's limit on purpose: 10 becomes 1000 and has to come back as 10.
    View->Events().OnValidateScale = [&](TCustomContainer&, double& v) {
        asked = v;
        v = v * 100;
    };
    // The view's limit comes before the document's; the event's answer is
    // forced into the view's limits again.
    EXPECT_DOUBLE_EQ(View->ValidateScale(15), 10);
    EXPECT_DOUBLE_EQ(asked, 10);
    EXPECT_DOUBLE_EQ(View->ValidateScale(1e-3), 10); // 0.5 * 100 capped
    // The document's minimum raised 1e-3 to 0.5 before the event saw it.
    EXPECT_DOUBLE_EQ(asked, 0.5);
    View->Events().OnValidateScale = nullptr;
    // With no handler left, the setter alone has to apply the limit.
    View->SetViewScale(50);
    EXPECT_DOUBLE_EQ(View->ViewScale(), 10);
    View->SetComposition(nullptr);
}

TEST_F(ViewState, ScalesThatAreNotFiniteNeverReachTheView)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Without this the stretch in use is fixed at 1, and the bad stretch values would not be put
    // to the test.
    View->SetAllowScaleXY(true);
    // -3 and 0 are finite but no usable scale, so they must end inside the limits like the others.
    // The view is not reset between values: each pass starts from the state the last one left.
    for (double bad : {nan, inf, -inf, -3.0, 0.0}) {
        SCOPED_TRACE(bad);
        View->SetViewScale(bad);
        EXPECT_TRUE(std::isfinite(View->ViewScale()));
        EXPECT_GE(View->ViewScale(), View->MinScale());
        EXPECT_LE(View->ViewScale(), View->MaxScale());
        View->SetScaleXY(bad);
        EXPECT_TRUE(std::isfinite(View->ScaleXY()));
        EXPECT_GE(View->ScaleXY(), View->MinScaleXY());
        EXPECT_LE(View->ScaleXY(), View->MaxScaleXY());
        // The scale is valid here, so only the stretch and the origin's x can spoil the result.
        View->ZoomToView(2, bad, {bad, 1}, asNone);
        EXPECT_TRUE(std::isfinite(View->ViewOrigin().X));
        View->SetViewOrigin({bad, bad});
        EXPECT_TRUE(std::isfinite(View->ViewOrigin().X));
        EXPECT_TRUE(std::isfinite(View->ViewOrigin().Y));
    }
}

TEST_F(ViewState, LimitsPushEachOther)
{
    View->SetViewScale(5);
    View->SetMinScale(2);
    View->SetMaxScale(1); // below MinScale: lowers it, clamps the scale
    EXPECT_DOUBLE_EQ(View->MinScale(), 1);
    EXPECT_DOUBLE_EQ(View->MaxScale(), 1);
    EXPECT_DOUBLE_EQ(View->ViewScale(), 1);
    View->SetMaxScale(1e40);
    // The upper limit has a ceiling of its own: 1e40 is cut to 1e33.
    EXPECT_DOUBLE_EQ(View->MaxScale(), 1e33);

    View->SetMinScaleXY(20); // above MaxScaleXY: raises it
    EXPECT_DOUBLE_EQ(View->MaxScaleXY(), 20);
    // The stored stretch is pulled up with its minimum, even though this test never allows a
    // stretch.
    EXPECT_DOUBLE_EQ(View->ScaleXY(), 20);
    View->SetMinScaleXY(0.5); // below: MaxScaleXY stays
    EXPECT_DOUBLE_EQ(View->MaxScaleXY(), 20);
    View->SetMinScaleXY(0);
    // Zero is replaced by a small positive floor, so the stretch range never includes zero.
    EXPECT_DOUBLE_EQ(View->MinScaleXY(), 1e-5);
}

TEST_F(ViewState, WithoutAllowScaleXYTheStretchIsOne)
{
    int changes = 0;
    View->Events().OnScaleChange = [&](TCustomContainer&) { ++changes; };
    View->SetScaleXY(2); // stored, no refresh, no change event
    EXPECT_DOUBLE_EQ(View->ScaleXY(), 2);
    EXPECT_DOUBLE_EQ(View->UsedScaleXY(), 1);
    EXPECT_EQ(changes, 0);
    // The stretch of 5 is not taken: ZoomToView writes 1 over the stored 2. Scale and origin
    // change in the same call, yet the handler runs once.
    View->ZoomToView(3, 5, {1, 1}, asNone);
    EXPECT_DOUBLE_EQ(View->ScaleXY(), 1);
    EXPECT_EQ(changes, 1);
}

TEST_F(ViewState, TransformatorReadsTheView)
{
    // The argument does not select an object: both calls return the same transformator. It reads
    // the view live, so b follows the zoom made further down without being fetched again.
    TCoordinateTransformator* a = View->CurrentTransformator(&Clock);
    TCoordinateTransformator* b = View->CurrentTransformator(nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(static_cast<TContainerLayerTransformator*>(b)->Layer(), nullptr);
    View->ZoomToView(2, 1, {10, 50}, asNone);
    EXPECT_EQ(b->PointFlatToDevice({10, 50}), (TPoint{0, 0}));
    // Ten units right and ten down at scale 2 give 20 pixels each way; y is subtracted from the
    // top: (50 - 40) * 2.
    EXPECT_EQ(b->PointFlatToDevice({20, 40}), (TPoint{20, 20}));
    View->ValidateContent();
    EXPECT_EQ(b->DeviceRect(), View->ClientRect());
    // Without a document every unit is the view's and model equals flat.
    EXPECT_EQ(b->ModelUnit(), View->FlatUnit());
    EXPECT_EQ(b->DistanceUnit(), View->FlatUnit());
    EXPECT_EQ(b->SquareUnit(), View->FlatUnit());
    EXPECT_EQ(b->SystemAxes(), saXright_Yup);
    EXPECT_FALSE(b->HasModelFlatSteps());
    EXPECT_THROW(TContainerOutputTransformator(nullptr), Exception);
}

TEST_F(ViewState, ExtentsFollowTheTransform)
{
    View->ZoomToView(2, 1, {10, 50}, asNone);
    const TFlatRect v = View->VisibleFlatExtent();
    EXPECT_DOUBLE_EQ(v.Xmin, 10);
    // At scale 2 a flat unit takes two pixels, so the client area spans half its pixel size in
    // units.
    EXPECT_DOUBLE_EQ(v.Xmax, 10 + View->ClientWidth() / 2.0);
    EXPECT_DOUBLE_EQ(v.Ymax, 50);
    EXPECT_DOUBLE_EQ(v.Ymin, 50 - View->ClientHeight() / 2.0);
    // Without a document the full extent is empty, until the event supplies one.
    EXPECT_TRUE(IsEmptyModelRect(View->FullExtent()));
    View->Events().OnGetFullExtent = [](TCustomContainer&, TFlatRect& r) { r = {0, 1, 1, 0}; };
    EXPECT_DOUBLE_EQ(View->FullExtent().Xmax, 1);
}

TEST_F(ViewState, StatusDistancesReadAsTheText)
{
    std::string message;
    View->Events().OnStatusMessage = [&](TCustomContainer&, const std::string& m) { message = m; };
    View->StatusDistances({0, 0}, {3, 4});
    // The numbers follow the marker $i1 without a gap: $i15.00 reads 5.00, the length for legs 3
    // and 4, and $i153.1 reads 53.1 degrees.
    EXPECT_EQ(message,
              "Длина = $i15.00$iw, $dX = $i13.00$iw, $dY = $i14.00$iw, угол = $i153.1$iw°");
    View->StatusDistances({0, 0}, {0, -2});
    // Straight down reads as 270.0 rather than -90: angles are counted counter-clockwise from the
    // x axis without a sign.
    EXPECT_NE(message.find("угол = $i1270.0"), std::string::npos);
    View->StatusMessageClear();
    EXPECT_EQ(message, "");
}

} // namespace ovl::test

namespace ovl::test {

TEST_F(ViewState, HotAdjustPointIsTheNearestWithinTheTolerance)
{
    View->ZoomToView(1, 1, {0, 100}, asNone); // the tolerance is 5 units
    const std::vector<TAdjustPoint> items = {{{10, 10}, atMain, true},
                                             {{12, 10}, atHidden, true},
                                             {{13, 10}, atSlave, false},
                                             {{14, 10}, atMain, true}};
    // At x 12.6 the distances are 2.6, 0.6, 0.4 and 1.4, so item 2 wins until only selectable
    // points count; then item 3 does, as the hidden item 1 is passed over though nearer. At x 12
    // items 0 and 3 are both 2 away and the lower index wins. The last two cases lie 4.9 and 5.1
    // from item 0, either side of the tolerance.
    struct {
        TModelPoint At;
        bool OnlySelectable;
        int Index;
    } cases[] = {{{12.6, 10}, false, 2}, {{12.6, 10}, true, 3}, {{12, 10}, true, 0},
                 {{30, 10}, false, -1},  {{10, 14.9}, true, 0}, {{10, 15.1}, true, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.OnlySelectable << " " << c.Index);
        EXPECT_EQ(View->FindHotAdjustPointIndex(nullptr, items, c.OnlySelectable, c.At), c.Index)
            << c.At.X << "," << c.At.Y << " " << c.OnlySelectable;
    }
    EXPECT_EQ(View->FindHotAdjustPointIndex(nullptr, {}, false, {0, 0}), -1);
}

} // namespace ovl::test
