// The map view's twin: every member of ICustomContainer through the
// interface and by name, in the interface's order, against what the view
// shows afterwards; the same calls once the view is gone; write-back objects,
// tracked figures, bad arguments and the pixels behind the handles.

#include "geometry/automation/SurfaceTwin.h"
#include "geometry/automation/ValueWrappers.h"
#include "mapview/automation/ContainerModeHandlerTwin.h"
#include "mapview/automation/ContainerSurfaceTwin.h"
#include "mapview/automation/tests/ContainerTwinFixture.h"
#include "mapview/modes/ContainerModeCOM.h"
#include "platform/gdi/Bitmap.h"

#include <optional>

namespace ovl::test::custom_container_twin_test {
namespace {

/// An answer of the interface as the dispatch layer would give it.
template <class T> ComResult<Variant> AsVariant(ComResult<T> r)
{
    // A failure must leave first, because a failed result holds no value for the later branches to
    // move out. Its code and message go on unchanged, so a check reads the same error whether the
    // call came through the interface or by name.
    if (r.Failed())
        return TComError{r.Code(), r.Message()};
    // A member without a result gives an empty Variant on success. The test on the lost view tells
    // these members apart by IsEmpty and asks no value of them.
    if constexpr (std::is_void_v<T>)
        return Variant();
    else
        return TDispValue<T>::To(std::move(r).Value());
}

ComPtr<IFlatPoint> FlatPoint(double x, double y)
{
    return MakeFlatPointIntf({x, y});
}

// The corners come in the order xmin, ymin, xmax, ymax, while a braced TFlatRect takes the top
// before the bottom: the document writes its extent (0, 0)-(70, 100) as {0, 100, 70, 0}. Setting
// the fields by name keeps the two orders from being mixed up.
ComPtr<IFlatRect> FlatRect(double xmin, double ymin, double xmax, double ymax)
{
    TFlatRect r;
    r.Xmin = xmin;
    r.Ymin = ymin;
    r.Xmax = xmax;
    r.Ymax = ymax;
    return MakeFlatRectIntf(r);
}

// The edges count as inside, and Ymin must be the lower value, since flat y grows upwards. The
// home extent of 0 to 100 by 0 to 50 thus holds the point (100, 50) but not (70, 100). Two
// opposite corners inside mean that the whole rectangle is inside.
bool Contains(const TFlatRect& r, double x, double y)
{
    return r.Xmin <= x && x <= r.Xmax && r.Ymin <= y && y <= r.Ymax;
}

// Comes back null when the Variant holds no such interface, so a check that goes on to use the
// result relies on the member having answered an object.
template <class I> ComPtr<I> Intf(const Variant& v)
{
    return InterfaceFromVariant<I>(v);
}

/// One member: how to call it through the interface, the arguments of the
/// same call by name, and what the answer and the view show afterwards.
struct TCase {
    // The name does three jobs: it is looked up by the call by name, it is compared with the
    // dispatch table at the same position, and it labels the failures.
    const char* Name;
    // These must be the same values, in the same order, as the ones written into ByInterface,
    // because a single Check judges both calls. Change one side and the other has to follow.
    TDispArgs Args;
    // Takes the interface as a parameter, so the same entry can be called while the view lives and
    // again after it is gone.
    std::function<ComResult<Variant>(ICustomContainer&)> ByInterface;
    // Runs once after each of the two calls, so it has to put back any counter it reads; otherwise
    // the call by name would find what the interface call left.
    std::function<void(const ComResult<Variant>&)> Check;
    // Runs after Home and just before the call. An entry that writes {} here to reach Cleanup
    // stores an empty function in place of this default, which is why the loop tests it before
    // calling.
    std::function<void()> Arrange = [] {};
    // Undoes what Home does not reset, such as the window size, the master, the cursor or the
    // scroll bars. What it leaves behind is seen by the second pass and by the cases further down.
    std::function<void()> Cleanup = [] {};
};

// Adds to the shared fixture what the table needs: a second view to serve as master and two
// registered client modes. The table's closures hold this object's address, so they are valid only
// within the test that built them.
class CustomContainerTwinTest : public ContainerTwinTest {
protected:
    // The base goes first, since the modes are registered on the View it creates.
    void SetUp() override
    {
        ContainerTwinTest::SetUp();
        // The second view is created but not linked as master. The MasterSelect case depends on
        // that, for it expects success and no track while there is no master.
        Master = MakeView();
        // The client is kept so that the RegisterModeCOM case can register the same object again
        // and compare the handler it gets back with it by address.
        Client = ComPtr<IContainerModeEvents>(new TTwinModeClient);
        // The order of registration gives the indexes: First is 0 and Second is 1. Both wrap
        // clients of one class, so the selection by class name has two candidates and is expected
        // to take this one.
        First = View->RegisterModeCOM(Client);
        Second = View->RegisterModeCOM(ComPtr<IContainerModeEvents>(new TTwinModeClient));
    }
    // The base drops the twin and the view first and Master goes last, so a view that still points
    // at its master is destroyed while that master exists.
    void TearDown() override
    {
        ContainerTwinTest::TearDown();
        Master.reset();
    }

    // Builds the table in the order of the interface's members. It reads the transform and the
    // twins of the live view while building, so it has to be called before the view is destroyed.
    // Some entries rely on the one before: GetGridSizeX expects the 5 that SetGridSizeX left.
    std::vector<TCase> Cases();

    std::unique_ptr<TCustomContainer> Master;
    ComPtr<IContainerModeEvents> Client;
    // Plain pointers to modes registered on View; they must not be followed once the view has been
    // reset.
    TContainerModeCOM* First = nullptr;
    TContainerModeCOM* Second = nullptr;
};

// ---- the table -------------------------------------------------------------------

std::vector<TCase> CustomContainerTwinTest::Cases()
{
    using I = ICustomContainer;
    using R = const ComResult<Variant>&;
    // Worked out once, under the home transform, and correct in the checks because Home runs
    // before each call. The flat point (20, 20) is 20 right of and 30 below the origin (0, 50), so
    // at 2 pixels per unit it falls on pixel (40, 60), the middle of the red square.
    const TPoint red = Device(20, 20);
    // Taken while Second exists and captured by value below. The calls made after the view is gone
    // therefore still have an object to pass and do not touch the Second pointer.
    const ComPtr<IContainerModeHandler> second = Com(*Second);
    // Pixel (100, 20) at home. The square covers x from 20 to 60 and y from 40 to 80, so this
    // point lies well outside it and shows that the red is not simply everywhere.
    const TPoint blank = Device(50, 40);
    // A track the user cancels: success and no figure.
    auto cancelled = [this](R r) {
        EXPECT_TRUE(r.Succeeded()) << r.Message();
        // Cancelling is no error for these members: the answer is a success that carries a null
        // object, and a caller has to test for it.
        EXPECT_FALSE(UnknownFromVariant(r.Value()));
        // Exactly one track must have been seen. None would mean that the call returned without
        // tracking, so that the null figure proved nothing.
        EXPECT_EQ(TracksSeen, 1);
        // Back to zero for the second pass and the cases that follow, since they all share the
        // counter.
        TracksSeen = 0;
    };
    // Has to be the Arrange step, because the tracking call does not return until the track ends.
    // The Escape is queued beforehand on a zero timer that re-arms itself until the view tracks,
    // and it is then delivered from inside the call.
    auto track = [this] { EscapeTheTrack(); };
    auto ok = [](R r) { EXPECT_TRUE(r.Succeeded()) << r.Message(); };
    auto home = [this] { Home(); };
    // Saves the current view with 1000 ticks put before and after it, on top of the 20 that each
    // clock read adds. The save thus stands apart in time from the zoom before it and from the one
    // that RestoreLastView makes next.
    auto saved = [this] {
        Clock.Now += 1000;
        View->SaveCurrentView();
        Clock.Now += 1000;
    };
    std::vector<TCase> cases = {
        {"GetContentBitmap",
         {},
         [](I& i) { return AsVariant(i.GetContentBitmap()); },
         [=, this](R r) {
             // The integer answer is a handle that is turned back into the device context behind
             // it. The next check compares addresses, so a copy of the content with equal pixels
             // would not pass.
             TDeviceContext& dc = DeviceContextOfHandle(r.Value().AsInteger());
             EXPECT_EQ(&dc, &View->Content().Canvas().Handle());
             EXPECT_EQ(dc.GetPixel(red.X, red.Y), TSquareDocument::Red);
             EXPECT_NE(dc.GetPixel(blank.X, blank.Y), TSquareDocument::Red);
         }},
        {"GetContentDC",
         {},
         [](I& i) { return AsVariant(i.GetContentDC()); },
         [=](R r) {
             TDeviceContext& dc = DeviceContextOfHandle(r.Value().AsInteger());
             EXPECT_EQ(dc.GetPixel(red.X, red.Y), TSquareDocument::Red);
         }},
        {"GetHandle",
         {},
         [](I& i) { return AsVariant(i.GetHandle()); },
         [=, this](R r) { EXPECT_EQ(&WindowOfHandle(r.Value().AsInteger()), View.get()); }},
        {"GetDC",
         {},
         [](I& i) { return AsVariant(i.GetDC()); },
         [=](R r) {
             TDeviceContext& dc = DeviceContextOfHandle(r.Value().AsInteger());
             // The window shows the square only after a paint. Home finishes the content, and the
             // Repaint in the Arrange step brings it to the window before the pixel is read.
             EXPECT_EQ(dc.GetPixel(red.X, red.Y), TSquareDocument::Red) << "the window canvas";
         },
         [=, this] { View->Repaint(); }},
        {"GetContentWidth",
         {},
         [](I& i) { return AsVariant(i.GetContentWidth()); },
         [=, this](R r) {
             // The content may be larger than the client area, so the width is compared with the
             // view's own figure and only bounded from below by the 200 client pixels. The height
             // is treated the same way with 100.
             EXPECT_EQ(r.Value().AsInteger(), View->Content().Width());
             EXPECT_GE(r.Value().AsInteger(), 200);
         }},
        {"GetContentHeight",
         {},
         [](I& i) { return AsVariant(i.GetContentHeight()); },
         [=, this](R r) {
             EXPECT_EQ(r.Value().AsInteger(), View->Content().Height());
             EXPECT_GE(r.Value().AsInteger(), 100);
         }},
        {"GetViewScale",
         {},
         [](I& i) { return AsVariant(i.GetViewScale()); },
         [=](R r) { EXPECT_EQ(r.Value().AsDouble(), 2.0); }},
        {"SetViewScale",
         {Variant(4.0)},
         [](I& i) { return AsVariant(i.SetViewScale(4)); },
         [=, this](R) { EXPECT_EQ(View->ViewScale(), 4.0); },
         home},
        {"GetViewOrigin",
         {},
         [](I& i) { return AsVariant(i.GetViewOrigin()); },
         [=](R r) {
             // The answer is a new point object and not the view's own, so its coordinates are
             // compared. They are exact, because Home sets them as whole numbers.
             auto p = IntfToFlatPoint(Intf<IFlatPoint>(r.Value()));
             EXPECT_EQ(p.X, 0.0);
             EXPECT_EQ(p.Y, 50.0);
         }},
        {"SetViewOrigin",
         {VariantFromInterface(FlatPoint(5, 40))},
         [](I& i) { return AsVariant(i.SetViewOrigin(FlatPoint(5, 40))); },
         [=, this](R) {
             EXPECT_EQ(View->ViewOrigin().X, 5.0);
             EXPECT_EQ(View->ViewOrigin().Y, 40.0);
         },
         home},
        {"SetViewOriginByRef",
         {VariantFromInterface(FlatPoint(6, 41))},
         [](I& i) { return AsVariant(i.SetViewOriginByRef(FlatPoint(6, 41))); },
         [=, this](R) { EXPECT_EQ(View->ViewOrigin().X, 6.0); },
         home},
    };
    // The tracks: each starts and the user cancels it with Escape.
    const struct {
        // The tracks differ only in name, arguments and call. The check and the scripted Escape
        // are the same for all of them and are added in the loop below.
        const char* Name;
        TDispArgs Args;
        std::function<ComResult<Variant>(I&)> Call;
    } tracks[] = {
        {"TrackFlatPoint", {Variant(0)}, [](I& i) { return AsVariant(i.TrackFlatPoint(0)); }},
        {"TrackModelPoint", {Variant(0)}, [](I& i) { return AsVariant(i.TrackModelPoint(0)); }},
        {"TrackFlatMultipoint",
         {Variant(0)},
         [](I& i) { return AsVariant(i.TrackFlatMultipoint(0)); }},
        {"TrackModelMultipoint",
         {Variant(0)},
         [](I& i) { return AsVariant(i.TrackModelMultipoint(0)); }},
        {"TrackFlatRectangle",
         {Variant(2), Variant(3), Variant(0)},
         [](I& i) { return AsVariant(i.TrackFlatRectangle(2, 3, 0)); }},
        {"TrackModelRectangle",
         {Variant(3), Variant(2), Variant(3), Variant(0)},
         [](I& i) { return AsVariant(i.TrackModelRectangle(3, 2, 3, 0)); }},
        {"TrackFlatFillRectangle",
         {Variant(0)},
         [](I& i) { return AsVariant(i.TrackFlatFillRectangle(0)); }},
        {"TrackModelFillRectangle",
         {Variant(5), Variant(0)},
         [](I& i) { return AsVariant(i.TrackModelFillRectangle(5, 0)); }},
        {"TrackFlatFixedRect",
         {VariantFromInterface(FlatPoint(4, 4)), Variant(false), Variant(0)},
         [](I& i) { return AsVariant(i.TrackFlatFixedRect(FlatPoint(4, 4), false, 0)); }},
        {"TrackZoomRect",
         {Variant(4), Variant(3), Variant(0)},
         [](I& i) { return AsVariant(i.TrackZoomRect(4, 3, 0)); }},
        {"TrackZoomRectangle",
         {Variant(0)},
         [](I& i) { return AsVariant(i.TrackZoomRectangle(0)); }},
        {"TrackFlatCircle", {Variant(0)}, [](I& i) { return AsVariant(i.TrackFlatCircle(0)); }},
        {"TrackModelCircle",
         {Variant(3), Variant(0)},
         [](I& i) { return AsVariant(i.TrackModelCircle(3, 0)); }},
        {"TrackFlatFillCircle",
         {Variant(0)},
         [](I& i) { return AsVariant(i.TrackFlatFillCircle(0)); }},
        {"TrackModelFillCircle",
         {Variant(5), Variant(0)},
         [](I& i) { return AsVariant(i.TrackModelFillCircle(5, 0)); }},
        {"TrackFlatEllipse", {Variant(0)}, [](I& i) { return AsVariant(i.TrackFlatEllipse(0)); }},
        {"TrackModelEllipse",
         {Variant(3), Variant(0)},
         [](I& i) { return AsVariant(i.TrackModelEllipse(3, 0)); }},
        {"TrackFlatFillEllipse",
         {Variant(0)},
         [](I& i) { return AsVariant(i.TrackFlatFillEllipse(0)); }},
        {"TrackModelFillEllipse",
         {Variant(5), Variant(0)},
         [](I& i) { return AsVariant(i.TrackModelFillEllipse(5, 0)); }},
        {"TrackFlatSegment",
         {Variant(3), Variant(0)},
         [](I& i) { return AsVariant(i.TrackFlatSegment(3, 0)); }},
        {"TrackModelSegment",
         {Variant(3), Variant(0)},
         [](I& i) { return AsVariant(i.TrackModelSegment(3, 0)); }},
        {"TrackFlatPolyline",
         {Variant(3), Variant(0)},
         [](I& i) { return AsVariant(i.TrackFlatPolyline(3, 0)); }},
        {"TrackModelPolyline",
         {Variant(3), Variant(0)},
         [](I& i) { return AsVariant(i.TrackModelPolyline(3, 0)); }},
        {"TrackFlatPolygon",
         {Variant(5), Variant(0)},
         [](I& i) { return AsVariant(i.TrackFlatPolygon(5, 0)); }},
        {"TrackModelPolygon",
         {Variant(5), Variant(0)},
         [](I& i) { return AsVariant(i.TrackModelPolygon(5, 0)); }},
        {"TrackFlatFillPolygon",
         {Variant(5), Variant(0)},
         [](I& i) { return AsVariant(i.TrackFlatFillPolygon(5, 0)); }},
        {"TrackModelFillPolygon",
         {Variant(5), Variant(0)},
         [](I& i) { return AsVariant(i.TrackModelFillPolygon(5, 0)); }},
    };
    // Adds 27 cases after the first 11, so they stand for members 12 to 38. The entries are
    // copied, which lets the local array go when the function returns.
    for (const auto& t : tracks)
        cases.push_back({t.Name, t.Args, t.Call, cancelled, track});
    // A cancelled zoom track is the caller's error; the cursor comes back.
    auto zoomCancelled = [=, this](R r) {
        // Unlike the figure tracks, the two zoom tracks report a cancel as a failure, because they
        // have no figure whose absence could tell the caller.
        EXPECT_TRUE(r.Failed());
        EXPECT_EQ(TracksSeen, 1);
        TracksSeen = 0;
        EXPECT_EQ(View->ForceCursor(), 0);
        // The scale must still be the 2 of Home: a cancelled track may not zoom.
        EXPECT_EQ(View->ViewScale(), 2.0);
    };
    const std::vector<TCase> rest = {
        {"TrackZoomIn", {}, [](I& i) { return AsVariant(i.TrackZoomIn()); }, zoomCancelled, track},
        {"TrackZoomOut",
         {},
         [](I& i) { return AsVariant(i.TrackZoomOut()); },
         zoomCancelled,
         track},
        {"MasterSelect",
         {},
         [](I& i) { return AsVariant(i.MasterSelect()); },
         [=, this](R r) {
             ok(r);
             // No Escape is scripted for this case, so a track started by mistake would have
             // nothing to end it.
             EXPECT_EQ(TracksSeen, 0) << "no track without a master";
         }},
        {"MasterPan", {}, [](I& i) { return AsVariant(i.MasterPan()); }, ok},
        {"Pan",
         {},
         [](I& i) { return AsVariant(i.Pan()); },
         [=, this](R r) {
             // Pan tells of a cancel by false in a successful answer, a third form beside the null
             // figure and the failure of the zoom tracks.
             EXPECT_FALSE(r.Value().AsBoolean()) << "cancelled";
             EXPECT_EQ(TracksSeen, 1);
             TracksSeen = 0;
         },
         track},
        {"ZoomInCenter",
         {},
         [](I& i) { return AsVariant(i.ZoomInCenter()); },
         [=, this](R) { EXPECT_GT(View->ViewScale(), 2.0); },
         home},
        {"ZoomOutCenter",
         {},
         [](I& i) { return AsVariant(i.ZoomOutCenter()); },
         [=, this](R) { EXPECT_LT(View->ViewScale(), 2.0); },
         home},
        {"ZoomToAll",
         {},
         [](I& i) { return AsVariant(i.ZoomToAll()); },
         [=, this](R) {
             // At home the view reaches only up to y = 50, so the document's corner (70, 100) is
             // out of sight. The check can pass only if the call has changed the view.
             const TFlatRect e = View->VisibleFlatExtent();
             EXPECT_TRUE(Contains(e, 0, 0) && Contains(e, 70, 100));
         },
         home},
        {"ZoomToRect",
         {VariantFromInterface(FlatRect(100, 200, 120, 210))},
         [](I& i) { return AsVariant(i.ZoomToRect(FlatRect(100, 200, 120, 210))); },
         [=, this](R) {
             const TFlatRect e = View->VisibleFlatExtent();
             EXPECT_TRUE(Contains(e, 100, 200) && Contains(e, 120, 210));
             // Containment alone would not prove a zoom: at scale 2 the window spans 100 x 50 flat
             // units, so a mere pan could also show this rectangle of 20 x 10.
             EXPECT_GT(View->ViewScale(), 2.0);
         },
         home},
        {"ZoomToScale",
         {Variant(3.0), Variant(1.0), Variant(false)},
         [](I& i) { return AsVariant(i.ZoomToScale(3, 1, false)); },
         [=, this](R) { EXPECT_EQ(View->ViewScale(), 3.0); },
         home},
        {"ZoomToView",
         {Variant(3.0), Variant(1.0), VariantFromInterface(FlatPoint(5, 45)), Variant(false)},
         [](I& i) { return AsVariant(i.ZoomToView(3, 1, FlatPoint(5, 45), false)); },
         [=, this](R) {
             EXPECT_EQ(View->ViewScale(), 3.0);
             EXPECT_EQ(View->ViewOrigin().X, 5.0);
             EXPECT_EQ(View->ViewOrigin().Y, 45.0);
         },
         home},
        {"ZoomToRectEx",
         {VariantFromInterface(FlatRect(100, 200, 120, 210)), Variant(1.0), Variant(false)},
         [](I& i) { return AsVariant(i.ZoomToRectEx(FlatRect(100, 200, 120, 210), 1, false)); },
         [=, this](R) { EXPECT_TRUE(Contains(View->VisibleFlatExtent(), 110, 205)); },
         home},
        {"ZoomToPoint",
         {Variant(4.0), Variant(1.0), VariantFromInterface(FlatPoint(300, 30)), Variant(false)},
         [](I& i) { return AsVariant(i.ZoomToPoint(4, 1, FlatPoint(300, 30), false)); },
         [=, this](R) {
             EXPECT_EQ(View->ViewScale(), 4.0);
             // At scale 4 the window spans 50 x 25 flat units, and home ends at x = 100, so the
             // view must have moved to show x = 300.
             EXPECT_TRUE(Contains(View->VisibleFlatExtent(), 300, 30));
         },
         home},
        {"PanTo",
         {Variant(std::int32_t(pdRight)), Variant(false)},
         [](I& i) { return AsVariant(i.PanTo(pdRight, false)); },
         [=, this](R) { EXPECT_GT(View->ViewOrigin().X, 0.0); },
         home},
        {"PanToPoint",
         {VariantFromInterface(MakePointIntf({400, 50}))},
         [](I& i) {
             // The x of 400 lies beyond the right edge of the view, so the view has to move right,
             // which the check reads as an origin above 0.
             return AsVariant(i.PanToPoint(MakePointIntf({400, 50})));
         },
         [=, this](R r) {
             EXPECT_TRUE(r.Value().AsBoolean());
             EXPECT_GT(View->ViewOrigin().X, 0.0);
         },
         home},
        {"PrintView",
         {Variant::FromOleStr("Карта")},
         [](I& i) { return AsVariant(i.PrintView("Карта")); },
         [=, this](R) {
             // The count is asserted before the title is read by index. It stays at one in both
             // passes because the Arrange step clears the document's list.
             ASSERT_EQ(Doc.Printed.size(), 1u);
             EXPECT_EQ(Doc.Printed[0], "Карта");
             // The expected 100 is 200 pixels at 2 per unit. The document itself ends at 70, so
             // this value tells the visible extent from the full one.
             EXPECT_EQ(Doc.PrintedExtent.Xmax, 100.0) << "the visible extent";
         },
         [=, this] {
             Home();
             Doc.Printed.clear();
         }},
        {"DisableRefresh",
         {},
         [](I& i) { return AsVariant(i.DisableRefresh()); },
         [=, this](R) {
             // The width is noted before the window grows. The events are then processed so that
             // the resize has reached the view by the time the content is measured again.
             const int width = View->Content().Width();
             View->resize(400, 100);
             QApplication::processEvents();
             EXPECT_EQ(View->Content().Width(), width) << "the content keeps its size";
         },
         {},
         [=, this] {
             // Refreshing comes back before the window shrinks, so the content follows the return
             // to 200 pixels and later cases find their usual size.
             View->EnableRefresh();
             View->resize(200, 100);
             QApplication::processEvents();
         }},
        {"EnableRefresh",
         {},
         [](I& i) { return AsVariant(i.EnableRefresh()); },
         [=, this](R) { EXPECT_GE(View->Content().Width(), 400); },
         [=, this] {
             // The mirror of the case before: the window grows to 400 while refreshing is off, so
             // the content is still narrow when the call comes. The check processes no events, so
             // EnableRefresh itself must bring the content up to size.
             View->DisableRefresh();
             View->resize(400, 100);
             QApplication::processEvents();
         },
         [=, this] {
             View->resize(200, 100);
             QApplication::processEvents();
         }},
        {"UpdateContentAll",
         {},
         [](I& i) { return AsVariant(i.UpdateContentAll()); },
         [=, this](R) { EXPECT_TRUE(View->ContentUpdated()); },
         [=, this] { View->RefreshContent(true, true); }},
        {"UpdateCursor",
         {},
         [](I& i) { return AsVariant(i.UpdateCursor()); },
         [=, this](R) { EXPECT_NE(View->Cursor(), 55); },
         [=, this] { View->SetCursor(55); }},
        {"QueryMouseCapture", {}, [](I& i) { return AsVariant(i.QueryMouseCapture()); }, ok},
        {"SaveCurrentView",
         {},
         [](I& i) { return AsVariant(i.SaveCurrentView()); },
         [=, this](R) {
             // Asserted because the next line reads through the pointer. A failed assert leaves
             // only this check, and the loop still goes on to the Cleanup step.
             ASSERT_TRUE(View->LastView());
             EXPECT_EQ(View->LastView()->ViewScale(), 2.0);
         },
         [=, this] { Clock.Now += 1000; }},
        {"RestoreLastView",
         {},
         [](I& i) { return AsVariant(i.RestoreLastView()); },
         [=, this](R) { EXPECT_EQ(View->ViewScale(), 2.0); },
         [=, this] {
             // The home view of scale 2 is saved first and then left for scale 7. Finding 2
             // afterwards therefore shows that the call went back and did not merely keep the
             // current view.
             saved();
             View->ZoomToView(7, 1, {3, 3}, asNone);
         },
         home},
        {"GetLastViewScale",
         {},
         [](I& i) { return AsVariant(i.GetLastViewScale()); },
         [=, this](R r) { EXPECT_EQ(r.Value().AsDouble(), View->LastView()->ViewScale()); },
         saved},
        {"GetLastViewOrigin",
         {},
         [](I& i) { return AsVariant(i.GetLastViewOrigin()); },
         [=, this](R r) {
             // The last origin is answered as a model point, while GetViewOrigin answers a flat
             // one, so it needs the other conversion.
             const TModelPoint p = IntfToModelPoint(Intf<IModelPoint>(r.Value()));
             EXPECT_EQ(p.X, View->LastView()->ViewOrigin().X);
             EXPECT_EQ(p.Y, View->LastView()->ViewOrigin().Y);
         },
         saved},
        {"UpdateScrollBars", {}, [](I& i) { return AsVariant(i.UpdateScrollBars()); }, ok},
        {"GetMasterContainer",
         {},
         [](I& i) { return AsVariant(i.GetMasterContainer()); },
         [=, this](R r) {
             // Both sides are brought to IUnknown before they are compared, since pointers to
             // different interfaces of one object need not be equal. The case also relies on Com
             // giving the same twin each time it is asked for the same view.
             EXPECT_EQ(UnknownFromVariant(r.Value()).get(),
                       static_cast<IUnknown*>(Com(*Master).get()));
         },
         [=, this] { View->SetMasterContainer(Master.get()); },
         [=, this] { View->SetMasterContainer(nullptr); }},
        {"SetMasterContainer",
         {VariantFromInterface(Com(*Master))},
         [this](I& i) { return AsVariant(i.SetMasterContainer(Com(*Master))); },
         [=, this](R) { EXPECT_EQ(View->MasterContainer(), Master.get()); },
         {},
         [=, this] { View->SetMasterContainer(nullptr); }},
        {"SetMasterContainerByRef",
         {VariantFromInterface(Com(*Master))},
         [this](I& i) { return AsVariant(i.SetMasterContainerByRef(Com(*Master))); },
         [=, this](R) { EXPECT_EQ(View->MasterContainer(), Master.get()); },
         {},
         [=, this] { View->SetMasterContainer(nullptr); }},
        {"GetWidth",
         {},
         [](I& i) { return AsVariant(i.GetWidth()); },
         [=](R r) { EXPECT_EQ(r.Value().AsInteger(), 200); }},
        {"GetHeight",
         {},
         [](I& i) { return AsVariant(i.GetHeight()); },
         [=](R r) { EXPECT_EQ(r.Value().AsInteger(), 100); }},
        {"GetVisibleCenter",
         {},
         [](I& i) { return AsVariant(i.GetVisibleCenter()); },
         [=](R r) {
             // Half of the visible 100 x 50 flat units, measured from the corner (0, 0), gives
             // (50, 25).
             const TFlatPoint p = IntfToFlatPoint(Intf<IFlatPoint>(r.Value()));
             EXPECT_EQ(p.X, 50.0);
             EXPECT_EQ(p.Y, 25.0);
         }},
        {"SetVisibleCenter",
         {VariantFromInterface(FlatPoint(40, 30))},
         [](I& i) { return AsVariant(i.SetVisibleCenter(FlatPoint(40, 30))); },
         [=, this](R) {
             // The centre is worked out from the transform and not stored as given, so rounding is
             // allowed for here, unlike in the checks of the origin.
             EXPECT_NEAR(View->VisibleFlatCenter().X, 40.0, 1e-9);
             EXPECT_NEAR(View->VisibleFlatCenter().Y, 30.0, 1e-9);
         },
         home},
        {"SetVisibleCenterByRef",
         {VariantFromInterface(FlatPoint(41, 31))},
         [](I& i) { return AsVariant(i.SetVisibleCenterByRef(FlatPoint(41, 31))); },
         [=, this](R) { EXPECT_NEAR(View->VisibleFlatCenter().X, 41.0, 1e-9); },
         home},
        {"CheckBoundsInView",
         {VariantFromInterface(FlatRect(500, 20, 510, 30)), Variant(false)},
         [](I& i) { return AsVariant(i.CheckBoundsInView(FlatRect(500, 20, 510, 30), false)); },
         [=, this](R) { EXPECT_TRUE(Contains(View->VisibleFlatExtent(), 505, 25)); },
         home},
        {"GetForceCursor",
         {},
         [](I& i) { return AsVariant(i.GetForceCursor()); },
         [=](R r) { EXPECT_EQ(r.Value().AsInteger(), 7); },
         [=, this] { View->SetForceCursor(7); },
         [=, this] { View->SetForceCursor(0); }},
        {"SetForceCursor",
         {Variant(0x10007)},
         [](I& i) { return AsVariant(i.SetForceCursor(0x10007)); },
         [=, this](R) { EXPECT_EQ(View->ForceCursor(), 7) << "the low 16 bits"; },
         {},
         [=, this] { View->SetForceCursor(0); }},
    };
    cases.insert(cases.end(), rest.begin(), rest.end());
    // The surfaces: each the twin of the view's own surface.
    const struct {
        // Each row pairs an interface member with the view's method of the same surface through
        // pointers to members, so one closure serves all six rows.
        const char* Name;
        ComResult<ComPtr<IContainerSurface>> (I::*Get)();
        TContainerSurface& (TCustomContainer::*Surface)();
    } surfaces[] = {
        {"GetContentModelSurface", &I::GetContentModelSurface,
         &TCustomContainer::ContentModelSurface},
        {"GetContentDeviceSurface", &I::GetContentDeviceSurface,
         &TCustomContainer::ContentDeviceSurface},
        {"GetScreenModelSurface", &I::GetScreenModelSurface, &TCustomContainer::ScreenModelSurface},
        {"GetScreenDeviceSurface", &I::GetScreenDeviceSurface,
         &TCustomContainer::ScreenDeviceSurface},
        {"GetMemoryModelSurface", &I::GetMemoryModelSurface, &TCustomContainer::MemoryModelSurface},
        {"GetMemoryDeviceSurface", &I::GetMemoryDeviceSurface,
         &TCustomContainer::MemoryDeviceSurface},
    };
    for (const auto& s : surfaces) {
        SCOPED_TRACE(s.Name);
        // The closures copy the row. The array is local to this function, and they are called
        // after it has returned.
        cases.push_back({s.Name,
                         {},
                         [s](I& i) { return AsVariant((i.*s.Get)()); },
                         [=, this](R r) {
                             // The view is followed when the check runs and not when the table is
                             // built, and the result must be the very twin of that surface, not
                             // another object over the same pixels.
                             EXPECT_EQ(UnknownFromVariant(r.Value()).get(),
                                       static_cast<IUnknown*>(Com(((*View).*s.Surface)()).get()));
                         }});
    }
    // The count is shared between two closures: Arrange writes it and Check reads it. A plain int
    // captured by value would give each its own copy, and a captured reference would dangle once
    // this function returns.
    auto paintsCounted = std::make_shared<int>(0);
    const std::vector<TCase> modes = {
        {"Invalidate",
         {},
         [](I& i) { return AsVariant(i.Invalidate()); },
         [=, this](R) {
             // Invalidate only asks for a paint, which comes when events are processed. The
             // Repaint case leaves this step out, because there the painting must be done when the
             // call returns.
             QApplication::processEvents();
             EXPECT_GT(View->DrawCount(), *paintsCounted);
         },
         [=, this] { *paintsCounted = View->DrawCount(); }},
        {"Repaint",
         {},
         [](I& i) { return AsVariant(i.Repaint()); },
         [=, this](R) { EXPECT_GT(View->DrawCount(), *paintsCounted); },
         [=, this] { *paintsCounted = View->DrawCount(); }},
        {"GetActiveMode",
         {},
         [](I& i) { return AsVariant(i.GetActiveMode()); },
         [=, this](R r) {
             // The interface is turned back into the view's own mode object, so the comparison is
             // by identity. Two modes of the same class would otherwise look alike.
             EXPECT_EQ(ModeHandlerOfIntf(Intf<IContainerModeHandler>(r.Value())), First);
         },
         [=, this] { View->SelectModeDirect(First, -1, -1); }},
        {"SetActiveMode",
         {VariantFromInterface(second)},
         [second](I& i) { return AsVariant(i.SetActiveMode(second)); },
         [=, this](R) { EXPECT_EQ(View->ActiveMode(), Second); },
         [=, this] { View->SelectModeDirect(First, -1, -1); }},
        {"SetActiveModeByRef",
         {VariantFromInterface(second)},
         [second](I& i) { return AsVariant(i.SetActiveModeByRef(second)); },
         [=, this](R) { EXPECT_EQ(View->ActiveMode(), Second); },
         [=, this] { View->SelectModeDirect(First, -1, -1); }},
        {"SelectModeDirect",
         {VariantFromInterface(second), Variant(1), Variant(2)},
         [second](I& i) { return AsVariant(i.SelectModeDirect(second, 1, 2)); },
         [=, this](R) {
             EXPECT_EQ(View->ActiveMode(), Second);
             // The client reports two groups of three items, so group 1 and item 2 are the last
             // pair when counting from 0. Swapped arguments would show up here.
             EXPECT_EQ(Second->SubModeGroup(), 1);
             EXPECT_EQ(Second->SubModeIndex(), 2);
         },
         [=, this] { View->SelectModeDirect(nullptr, -1, -1); }},
        {"SelectModeByName",
         {Variant::FromOleStr("containermodecom"), Variant(-1), Variant(-1)},
         [](I& i) { return AsVariant(i.SelectModeByName("containermodecom", -1, -1)); },
         [=, this](R) { EXPECT_EQ(View->ActiveMode(), First) << "the first of the class"; },
         [=, this] { View->SelectModeDirect(nullptr, -1, -1); }},
        {"GetRegisteredModeCount",
         {},
         [](I& i) { return AsVariant(i.GetRegisteredModeCount()); },
         [=](R r) { EXPECT_EQ(r.Value().AsInteger(), 2); }},
        {"GetRegisteredMode",
         {Variant(1)},
         [](I& i) { return AsVariant(i.GetRegisteredMode(1)); },
         [=, this](R r) {
             EXPECT_EQ(ModeHandlerOfIntf(Intf<IContainerModeHandler>(r.Value())), Second);
         }},
        {"RegisterModeCOM",
         {VariantFromInterface(Client)},
         [this](I& i) { return AsVariant(i.RegisterModeCOM(Client)); },
         [=, this](R r) {
             // SetUp registered two modes, so the new one is the third and has index 2. The
             // Cleanup step removes it again, or the second pass would count four.
             ASSERT_EQ(View->RegisteredModeCount(), 3);
             auto mode = Intf<IContainerModeHandler>(r.Value());
             EXPECT_EQ(ModeHandlerOfIntf(mode), View->RegisteredModes(2));
             // The same client is already behind First. The call must make a new mode around it
             // and still hand back the client's own object.
             EXPECT_EQ(mode->Handler().Value().get(), Client.get()) << "the client's events";
         },
         {},
         [=, this] { View->UnregisterMode(2); }},
        {"GetImageExtent",
         {},
         [](I& i) { return AsVariant(i.GetImageExtent()); },
         [=, this](R r) {
             const TFlatRect e = IntfToFlatRect(Intf<IFlatRect>(r.Value()));
             EXPECT_EQ(e.Xmin, View->ImageFlatExtent().Xmin);
             EXPECT_EQ(e.Ymin, View->ImageFlatExtent().Ymin);
             // The image covers the whole content, which can reach past the window, so the right
             // edge is only bounded from below by the visible 100.
             EXPECT_GE(e.Xmax, 100.0);
         }},
        {"RefreshContent",
         {Variant(true)},
         [](I& i) { return AsVariant(i.RefreshContent(true)); },
         [=, this](R) { EXPECT_FALSE(View->ContentUpdated()); },
         {},
         [=, this] { View->UpdateContentAll(); }},
        {"GetVisibleExtent",
         {},
         [](I& i) { return AsVariant(i.GetVisibleExtent()); },
         [=](R r) {
             // The extent follows from the size and the transform: 200 / 2 = 100 units to the
             // right of x = 0, and 100 / 2 = 50 units down from y = 50, which ends at 0.
             const TFlatRect e = IntfToFlatRect(Intf<IFlatRect>(r.Value()));
             EXPECT_EQ(e.Xmin, 0.0);
             EXPECT_EQ(e.Xmax, 100.0);
             EXPECT_EQ(e.Ymin, 0.0);
             EXPECT_EQ(e.Ymax, 50.0);
         }},
        {"SetVisibleExtent",
         {VariantFromInterface(FlatRect(100, 200, 120, 210))},
         [](I& i) { return AsVariant(i.SetVisibleExtent(FlatRect(100, 200, 120, 210))); },
         [=, this](R) { EXPECT_TRUE(Contains(View->VisibleFlatExtent(), 120, 210)); },
         home},
        {"SetVisibleExtentByRef",
         {VariantFromInterface(FlatRect(100, 200, 120, 210))},
         [](I& i) { return AsVariant(i.SetVisibleExtentByRef(FlatRect(100, 200, 120, 210))); },
         [=, this](R) { EXPECT_TRUE(Contains(View->VisibleFlatExtent(), 100, 200)); },
         home},
        {"GetMultipointTracker",
         {},
         [](I& i) { return AsVariant(i.GetMultipointTracker()); },
         [=](R r) { EXPECT_EQ(r.Value().AsInteger(), int(mtCircle2)); },
         [=, this] { View->SetMultipointTracker(mtCircle2); }},
        {"SetMultipointTracker",
         {Variant(std::int32_t(mtTriangle3))},
         [](I& i) { return AsVariant(i.SetMultipointTracker(mtTriangle3)); },
         [=, this](R) { EXPECT_EQ(View->MultipointTracker(), mtTriangle3); }},
        {"GetTrackStopMode",
         {},
         [](I& i) { return AsVariant(i.GetTrackStopMode()); },
         [=](R r) { EXPECT_EQ(r.Value().AsInteger(), int(tsRightClick)); }},
        {"SetTrackStopMode",
         {Variant(std::int32_t(tsDblClick))},
         [](I& i) { return AsVariant(i.SetTrackStopMode(tsDblClick)); },
         [=, this](R) { EXPECT_EQ(View->TrackStopMode(), tsDblClick); },
         {},
         [=, this] { View->SetTrackStopMode(tsRightClick); }},
        {"SetScrollBars",
         {Variant(true)},
         [](I& i) { return AsVariant(i.SetScrollBars(true)); },
         [=, this](R) { EXPECT_EQ(View->ScrollBars(), ssBoth); },
         {},
         [=, this] { View->SetScrollBars(ssNone); }},
        {"GetScrollBars",
         {},
         [](I& i) { return AsVariant(i.GetScrollBars()); },
         [=](R r) { EXPECT_FALSE(r.Value().AsBoolean()) << "one bar is not both"; },
         [=, this] { View->SetScrollBars(ssHorizontal); },
         [=, this] { View->SetScrollBars(ssNone); }},
        {"SetBorderStyle",
         {Variant(std::int32_t(bsSingle))},
         [](I& i) { return AsVariant(i.SetBorderStyle(bsSingle)); },
         [=, this](R) { EXPECT_EQ(View->BorderStyle(), bsSingle); },
         {},
         [=, this] { View->SetBorderStyle(bsNone); }},
        {"GetBorderStyle",
         {},
         [](I& i) { return AsVariant(i.GetBorderStyle()); },
         [=](R r) { EXPECT_EQ(r.Value().AsInteger(), int(bsNone)); }},
        {"SetScrollTracking",
         {Variant(false)},
         [](I& i) { return AsVariant(i.SetScrollTracking(false)); },
         [=, this](R) { EXPECT_FALSE(View->ScrollTracking()); },
         {},
         [=, this] { View->SetScrollTracking(true); }},
        {"GetScrollTracking",
         {},
         [](I& i) { return AsVariant(i.GetScrollTracking()); },
         [=](R r) { EXPECT_TRUE(r.Value().AsBoolean()); }},
    };
    cases.insert(cases.end(), modes.begin(), modes.end());
    // Flashes leave the window as it was.
    auto before = std::make_shared<QImage>();
    auto remember = [=, this] {
        // The window is painted before it is captured, so the image to compare with holds the
        // finished picture and no paint is still due that could change it later.
        View->Repaint();
        *before = View->WindowImage();
    };
    auto unchanged = [=, this](R r) {
        ok(r);
        // The whole image is compared by its pixels, so any trace that a flash leaves, at whatever
        // place, fails the case.
        EXPECT_EQ(View->WindowImage(), *before);
    };
    // Three points in one flat array, x and y in turn: (10, 10), (30, 20) and (40, 5). The same
    // numbers serve as device, flat and model coordinates.
    const Variant pairs =
        VarArrayOf({Variant(10), Variant(10), Variant(30), Variant(20), Variant(40), Variant(5)});
    // The highlights, unlike the flashes, may move the view, so they are checked by what has
    // become visible and go home afterwards. For the device point (500, 50) the expected flat
    // point is 500 / 2 = 250 across and 50 - 50 / 2 = 25 up. In the grid cases the setters stand
    // before the getters that read their values back.
    const std::vector<TCase> flashes = {
        {"FlashDevicePoint",
         {Variant(20), Variant(30)},
         [](I& i) { return AsVariant(i.FlashDevicePoint(20, 30)); },
         unchanged,
         remember},
        {"FlashFlatPoint",
         {Variant(20.0), Variant(30.0)},
         [](I& i) { return AsVariant(i.FlashFlatPoint(20, 30)); },
         unchanged,
         remember},
        {"FlashModelPoint",
         {Variant(20.0), Variant(30.0), Variant(0)},
         [](I& i) { return AsVariant(i.FlashModelPoint(20, 30, 0)); },
         unchanged,
         remember},
        {"FlashDevicePoints",
         {pairs},
         [pairs](I& i) { return AsVariant(i.FlashDevicePoints(pairs)); },
         unchanged,
         remember},
        {"FlashFlatPoints",
         {pairs},
         [pairs](I& i) { return AsVariant(i.FlashFlatPoints(pairs)); },
         unchanged,
         remember},
        {"FlashModelPoints",
         {pairs, Variant(0)},
         [pairs](I& i) { return AsVariant(i.FlashModelPoints(pairs, 0)); },
         unchanged,
         remember},
        {"HighlightDevicePoint",
         {Variant(500), Variant(50)},
         [](I& i) { return AsVariant(i.HighlightDevicePoint(500, 50)); },
         [=, this](R) { EXPECT_TRUE(Contains(View->VisibleFlatExtent(), 250, 25)); },
         home,
         home},
        {"HighlightFlatPoint",
         {Variant(400.0), Variant(25.0)},
         [](I& i) { return AsVariant(i.HighlightFlatPoint(400, 25)); },
         [=, this](R) { EXPECT_TRUE(Contains(View->VisibleFlatExtent(), 400, 25)); },
         home,
         home},
        {"HighlightModelPoint",
         {Variant(-300.0), Variant(25.0), Variant(0)},
         [](I& i) { return AsVariant(i.HighlightModelPoint(-300, 25, 0)); },
         [=, this](R) { EXPECT_TRUE(Contains(View->VisibleFlatExtent(), -300, 25)); },
         home,
         home},
        {"LockRefresh",
         {},
         [](I& i) { return AsVariant(i.LockRefresh()); },
         [=, this](R) { EXPECT_TRUE(View->IsLockedRefresh()); },
         {},
         [=, this] { View->UnlockRefresh(); }},
        {"UnlockRefresh",
         {},
         [](I& i) { return AsVariant(i.UnlockRefresh()); },
         [=, this](R) { EXPECT_FALSE(View->IsLockedRefresh()); },
         [=, this] { View->LockRefresh(); }},
        {"SetShowGrid",
         {Variant(true)},
         [](I& i) { return AsVariant(i.SetShowGrid(true)); },
         [=, this](R) { EXPECT_TRUE(View->ShowGrid()); },
         {},
         [=, this] { View->SetShowGrid(false); }},
        {"GetShowGrid",
         {},
         [](I& i) { return AsVariant(i.GetShowGrid()); },
         [=](R r) { EXPECT_TRUE(r.Value().AsBoolean()); },
         [=, this] { View->SetShowGrid(true); },
         [=, this] { View->SetShowGrid(false); }},
        {"SetGridSizeX",
         {Variant(5.0)},
         [](I& i) { return AsVariant(i.SetGridSizeX(5)); },
         [=, this](R) { EXPECT_EQ(View->GridSizeX(), 5.0); }},
        {"GetGridSizeX",
         {},
         [](I& i) { return AsVariant(i.GetGridSizeX()); },
         [=](R r) { EXPECT_EQ(r.Value().AsDouble(), 5.0); }},
        {"GetUsedGridSizeX",
         {},
         [](I& i) { return AsVariant(i.GetUsedGridSizeX()); },
         [=, this](R r) { EXPECT_EQ(r.Value().AsDouble(), View->UsedGridSizeX()); }},
        {"SetGridSizeY",
         {Variant(6.0)},
         [](I& i) { return AsVariant(i.SetGridSizeY(6)); },
         [=, this](R) { EXPECT_EQ(View->GridSizeY(), 6.0); }},
        {"GetGridSizeY",
         {},
         [](I& i) { return AsVariant(i.GetGridSizeY()); },
         [=](R r) { EXPECT_EQ(r.Value().AsDouble(), 6.0); }},
        {"GetUsedGridSizeY",
         {},
         [](I& i) { return AsVariant(i.GetUsedGridSizeY()); },
         [=, this](R r) { EXPECT_EQ(r.Value().AsDouble(), View->UsedGridSizeY()); }},
        {"SetGridType",
         {Variant(0x100 + cgtDashesAbove)},
         [](I& i) { return AsVariant(i.SetGridType(0x100 + cgtDashesAbove)); },
         [=, this](R) { EXPECT_EQ(View->GridType(), cgtDashesAbove) << "the low byte"; }},
        {"GetGridType",
         {},
         [](I& i) { return AsVariant(i.GetGridType()); },
         [=](R r) { EXPECT_EQ(r.Value().AsInteger(), int(cgtDashesAbove)); }},
        {"GetUsedGridType",
         {},
         [](I& i) { return AsVariant(i.GetUsedGridType()); },
         [=, this](R r) { EXPECT_EQ(r.Value().AsInteger(), int(View->UsedGridType())); }},
        {"SetGridColor",
         {Variant(0x00FF00)},
         [](I& i) { return AsVariant(i.SetGridColor(0x00FF00)); },
         [=, this](R) { EXPECT_EQ(View->GridColor(), 0x00FF00); }},
        {"GetGridColor",
         {},
         [](I& i) { return AsVariant(i.GetGridColor()); },
         [=](R r) { EXPECT_EQ(r.Value().AsInteger(), 0x00FF00); }},
        {"GetUsedGridColor",
         {},
         [](I& i) { return AsVariant(i.GetUsedGridColor()); },
         [=, this](R r) { EXPECT_EQ(r.Value().AsInteger(), View->UsedGridColor()); }},
    };
    // Completes the table: 11 + 27 + 37 + 6 + 25 + 25 = 131 cases, the count that the test below
    // requires.
    cases.insert(cases.end(), flashes.begin(), flashes.end());
    return cases;
}

// Walks the table and the interface's dispatch table side by side, so a member that is missing,
// added or out of order is found as well as one that does the wrong thing. The cases share one
// view and run in sequence.
TEST_F(CustomContainerTwinTest, EveryMemberThroughTheInterfaceAndByNameInOrder)
{
    const std::vector<TCase> cases = Cases();
    const TDispatchTable& table = ICustomContainer::DispatchTable();
    ASSERT_EQ(table.Count(), 131);
    // Asserted because the loop counts by the dispatch table but indexes the vector, and a shorter
    // vector would be read past its end.
    ASSERT_EQ(int(cases.size()), table.Count());
    for (int k = 0; k < table.Count(); ++k) {
        const TCase& c = cases[size_t(k)];
        SCOPED_TRACE(c.Name);
        // The dispatch table counts its members from 1 and the vector counts from 0. A mismatch
        // ends the test, since after one shift all later names would be wrong too.
        ASSERT_EQ(table.Member(k + 1).Name, c.Name) << "member " << k + 1;
        // The interface call comes first and the call by name second, with the full cycle of Home,
        // Arrange, Check and Cleanup around each, so that neither leans on the effect of the
        // other.
        for (bool byName : {false, true}) {
            SCOPED_TRACE(byName);
            // Comes before Arrange, so that an Arrange step can depart from the standard
            // transform, as the one of RestoreLastView does.
            Home();
            // Calling an empty std::function throws, and entries that give {} for this step hold
            // one.
            if (c.Arrange)
                c.Arrange();
            c.Check(byName ? CallByName(*Twin, c.Name, c.Args) : c.ByInterface(*Twin));
            if (c.Cleanup)
                c.Cleanup();
        }
    }
}

// The twin outlives its view here and must answer with success and a neutral value in both ways of
// calling. Only the calls of the table are used: the Arrange, Check and Cleanup steps work on the
// view and cannot run without it.
TEST_F(CustomContainerTwinTest, OnceTheViewIsGoneEveryMemberAnswersItsNeutralValue)
{
    // Built before the view goes, because building reads the transform and takes the twin of the
    // second mode.
    const std::vector<TCase> cases = Cases();
    View.reset();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Both calls are made, in this order, before the first answer is looked at. Case 0 is the
        // interface and case 1 the call by name, and the list lives until the loop ends. The cases
        // that pass the master's twin still work, since only View has been destroyed.
        for (int caseIndex = 0; const ComResult<Variant>& r :
                                {c.ByInterface(*Twin), CallByName(*Twin, c.Name, c.Args)}) {
            SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
            // Success is asked even of TrackZoomIn and TrackZoomOut, which fail when the user
            // cancels: a lost view is not reported as an error. The assert also guards the reading
            // of the value.
            ASSERT_TRUE(r.Succeeded()) << r.Message();
            const Variant& value = r.Value();
            // The scale is the one number whose neutral value is 1 and not 0. The match is by the
            // full name, so GetLastViewScale goes to the last branch and has to answer 0.
            if (std::string(c.Name) == "GetViewScale") {
                EXPECT_EQ(value.AsDouble(), 1.0);
            } else if (value.VarType() == varDispatch || value.VarType() == varUnknown) {
                // Members that answer an object give a null one, so a caller has to test it before
                // use.
                EXPECT_FALSE(UnknownFromVariant(value));
            } else if (!value.IsEmpty()) {
                // Reading the value as a double lets one comparison cover integers, floating-point
                // numbers and booleans. Members without a result came back empty and are passed
                // over.
                EXPECT_EQ(value.AsDouble(), 0.0) << "0 or false";
            }
        }
    }
    // No Escape is scripted in this test, so a member that began to track would be left waiting
    // for input.
    EXPECT_EQ(TracksSeen, 0) << "no track starts";
}

} // namespace
} // namespace ovl::test::custom_container_twin_test
