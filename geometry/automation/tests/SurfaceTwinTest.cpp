/*
 * Drives a model surface through its COM twin and checks what reaches the drawing context. The
 * fixture attaches a TRecordingDC to a TModelSurface and takes the twin with Com(), so a call goes
 * from twin to surface to dc and can be read back through Calls(). The tests cover drawing, point
 * arrays, rounding to pixels, refused handles and access by name. The last two separate the
 * lifetimes: a twin whose surface has gone, and a twin that owns its surface.
 */
#include "geometry/automation/SurfaceTwin.h"

#include "geometry/gui/ModelSurface.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/GdiHandles.h"
#include "platform/gdi/metafiles/RecordingDC.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace ovl::test {
namespace {

class SurfaceTwinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        surface = std::make_unique<TModelSurface>();
        surface->AttachDC(&dc, false);
        twin = Com(*surface);
    }
    const std::vector<TRecordedCall>& Calls() const { return dc.Calls(); }

    // The surface keeps a pointer to dc, so dc is declared first and destroyed last; the twin goes
    // before both.
    TRecordingDC dc;
    std::unique_ptr<TModelSurface> surface;
    ComPtr<ICustomSurface> twin;
};

// The sides are compared through min and max, so the test holds whichever way round the rectangle
// stores them.
TEST_F(SurfaceTwinTest, DrawsTheEllipseInscribedInTheGivenRectangle)
{
    twin->DrawEllipse(0, 0, 10, 5).Check();
    ASSERT_EQ(Calls().size(), 1u);
    const TRect r = Calls()[0].Call.Rect;
    EXPECT_EQ(Calls()[0].Call.Kind, TDrawCall::dcEllipse);
    EXPECT_EQ(std::min(r.Left, r.Right), 0);
    EXPECT_EQ(std::max(r.Left, r.Right), 10);
    EXPECT_EQ(std::min(r.Top, r.Bottom), 0);
    EXPECT_EQ(std::max(r.Top, r.Bottom), 5);
}

// Coordinates are taken in pairs and rounded: 1, 2, 3.6, 4, 9 gives (1, 2) and (4, 4), and the odd
// 9 is dropped.
TEST_F(SurfaceTwinTest, DrawsPointArrays)
{
    const Variant points =
        VarArrayOf({Variant(1), Variant(2), Variant(3.6), Variant(4), Variant(9)});
    twin->DrawPolylineArray(points).Check();
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].Call.Points, (std::vector<TPoint>{{1, 2}, {4, 4}}));

    // Not an array: nothing, and no error.
    EXPECT_TRUE(twin->DrawPolylineArray(Variant(3)).Succeeded());
    // A count of zero succeeds without drawing, so the recorded count stays at the one call made
    // above.
    EXPECT_TRUE(twin->DrawPolyline(points, 0).Succeeded());
    EXPECT_EQ(Calls().size(), 1u);

    // Three points need six coordinates and the array has five, so an explicit count is refused
    // where DrawPolylineArray simply takes the whole pairs. A value that is no array fails here
    // too, with its own message.
    EXPECT_EQ(twin->DrawPolyline(points, 3).Message(), SSurfacePointNumber);
    EXPECT_EQ(twin->FillPolygon(Variant(3), 3).Message(), SSurfacePointArray);
    EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(SurfaceTwinTest, ConvertsPointsToPixels)
{
    Variant device;
    twin->PointsToDevice(VarArrayOf({Variant(1.5), Variant(2.5), Variant(-0.5), Variant(7)}),
                         device, 2)
        .Check();
    // Two points come back as four numbers in a zero-based array, hence the high bound of 3. The
    // assertion stops the test before the reads below could go past the end.
    ASSERT_EQ(VarArrayHighBound(device), 3);
    EXPECT_EQ(VarArrayGet(device, 0).AsInteger(), 2); // halves to even
    EXPECT_EQ(VarArrayGet(device, 1).AsInteger(), 2);
    EXPECT_EQ(VarArrayGet(device, 2).AsInteger(), 0);
    // Starting from -1 shows an output that was not written, since neither expected value is
    // negative.
    std::int32_t x = -1, y = -1;
    twin->PointToDevice(3.4, 5.6, x, y).Check();
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 6);
}

TEST_F(SurfaceTwinTest, RefusesWhatCannotCrossAsAnAddress)
{
    EXPECT_EQ(twin->Canvas().Code(), E_NOTIMPL);
    EXPECT_EQ(twin->NeedDevicePoints(4).Code(), E_NOTIMPL);
    EXPECT_EQ(twin->PenSelect(0, 1, 99).Message(), SSurfaceStyle);
    // The members for attaching belong to IModelSurface, so the twin is asked for that interface
    // first.
    ComPtr<IModelSurface> model = twin.As<IModelSurface>();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->AttachDC(12345, false).Code(), E_INVALIDARG);
    EXPECT_EQ(model->Mode().Value(), smGdi); // a refused handle leaves the attachment
    // Zero is told apart from an unknown handle: it fails with a message of its own.
    const ComResult<void> none = model->AttachDC(0, false);
    EXPECT_TRUE(none.Failed());
    EXPECT_EQ(none.Message(), SSurfaceNoDC);
}

TEST_F(SurfaceTwinTest, DrawsThroughHandlesOfLiveContextsAndRefusesDeadOnes)
{
    // The surface's own context answers the table's handle.
    const std::int32_t own = twin->DC().Value();
    EXPECT_EQ(&GdiHandles().DeviceContextOf(own), &dc);

    // Kept on the heap so that the test can destroy it while its handle value is still at hand.
    auto other = std::make_unique<TRecordingDC>();
    const std::int32_t handle = GdiHandles().HandleOf(*other);
    ComPtr<IModelSurface> model = twin.As<IModelSurface>();
    model->AttachDC(handle, false).Check();
    twin->DrawLine(0, 0, 5, 5).Check();
    // Attaching by handle moves the drawing: the line lands in the other context and the fixture's
    // one records nothing.
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(other->Calls().size(), 1u);

    // A context that died leaves its handle refused with a message naming it.
    model->AttachDC(own, false).Check();
    other.reset();
    const ComResult<void> dead = model->AttachDC(handle, false);
    EXPECT_EQ(dead.Code(), E_INVALIDARG);
    EXPECT_NE(dead.Message().find(std::to_string(handle)), std::string::npos);
    // The refused handle has not disturbed the attachment. This is the first line to reach dc,
    // because the earlier one went to the other context, so the count is 1.
    twin->DrawLine(0, 0, 5, 5).Check();
    EXPECT_EQ(Calls().size(), 1u);

    // A window handle attaches the window; a dead window's is refused.
    auto window = std::make_unique<QWidget>();
    window->resize(20, 20);
    const std::int32_t wnd = GdiHandles().HandleOf(*window);
    model->AttachWindow(wnd, false).Check();
    EXPECT_EQ(model->Mode().Value(), smGdi);
    // Same order as above: leave the window first, then destroy it.
    model->AttachDC(own, false).Check();
    window.reset();
    EXPECT_EQ(model->AttachWindow(wnd, false).Code(), E_INVALIDARG);
}

TEST_F(SurfaceTwinTest, ReachedByNameWithTheModelMembersAfterTheCommonOnes)
{
    ComPtr<IDispatch> disp = twin.As<IDispatch>();
    ASSERT_TRUE(CallByName(*disp, "DrawLine", {Variant(0), Variant(0), Variant(5), Variant(5)})
                    .Succeeded());
    EXPECT_EQ(Calls().size(), 1u);
    EXPECT_EQ(CallByName(*disp, "Mode").Value().AsInteger(), 1);
    // Pins the dispatch id as a number, since a client may have bound to the id rather than to the
    // name. Adding members must not move it.
    EXPECT_EQ(disp->GetIDOfName("AttachWindow").Value(), 27);
}

// The twin outlives the surface it was made for. Its calls then succeed without drawing, and Mode
// answers 0, so a client that still holds the twin gets no error.
TEST_F(SurfaceTwinTest, DoesNothingOnceTheSurfaceIsGone)
{
    surface.reset();
    EXPECT_TRUE(twin->DrawRectangle(0, 0, 5, 5).Succeeded());
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(twin.As<IModelSurface>()->Mode().Value(), 0);
}

TEST(SurfaceTwinOwn, MadeWithoutASurfaceOwnsADetachedOne)
{
    ComPtr<TCModelSurface> twin = CreateComObject<TCModelSurface>();
    ASSERT_NE(twin->Surface(), nullptr);
    EXPECT_EQ(twin->Mode().Value(), 0);
    TRecordingDC dc;
    // Attached directly on the inner surface, not through the twin. That Mode turns from 0 to 1
    // shows that the twin asks the surface instead of keeping a state of its own.
    twin->Surface()->AttachDC(&dc, false);
    EXPECT_EQ(twin->Mode().Value(), 1);
    twin->FillRectangle(0, 0, 4, 4).Check();
    EXPECT_FALSE(dc.Calls().empty());
}

} // namespace
} // namespace ovl::test
