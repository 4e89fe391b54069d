// What the map view's twin does beyond forwarding: write-back objects that
// move the view while it lives, tracked figures as owning shape twins of the
// asked code, bad arguments that change nothing, work run on the GUI thread
// for worker threads, and a script's sequence by name.

#include "figures/automation/FigureTwin.h"
#include "geometry/automation/SurfaceTwin.h"
#include "geometry/automation/ValueWrappers.h"
#include "mapview/automation/ContainerModeHandlerTwin.h"
#include "mapview/automation/tests/ContainerTwinFixture.h"
#include "mapview/modes/ContainerModeCOM.h"
#include "mapview/modes/ContainerModePan.h"
#include "platform/automation/AutoObject.h"

#include <QThread>

#include <atomic>
#include <thread>

namespace ovl::test::container_twin_behaviour_test {
namespace {

using ContainerTwinBehaviourTest = ContainerTwinTest;

/// Work a client runs on the GUI thread: notes the thread it ran on and
/// answers Answer, or fails with Failure.
class TRecordingExecutable : public TRefCounted<IExecutable> {
public:
    explicit TRecordingExecutable(bool answer, std::string failure = {})
        : Answer(answer), Failure(std::move(failure))
    {
    }
    // Thread and run count are noted before the failure check, so a failing run is counted too. On
    // failure Result keeps what the caller put there, and the error carries the Failure text.
    ComResult<void> Execute(bool& Result) override
    {
        RanOn = QThread::currentThread();
        ++Runs;
        if (!Failure.empty())
            return TComError{E_FAIL, Failure};
        Result = Answer;
        return {};
    }

    bool Answer;
    std::string Failure;
    // Execute writes these two on whichever thread runs it, so they are atomic. Answer and Failure
    // are set in the constructor, and Execute only reads them.
    std::atomic<QThread*> RanOn{nullptr};
    std::atomic<int> Runs{0};
};

/// A mode handler a client implements itself.
class TForeignModeHandler : public TRefCounted<IContainerModeHandler> {
public:
    ComResult<std::int32_t> SubModeGroup() override { return 0; }
    ComResult<std::int32_t> SubModeIndex() override { return 0; }
    ComResult<void> GetModeDefinition(std::string&, std::string&, std::string&, std::int32_t&,
                                      bool&, std::int32_t&) override
    {
        return {};
    }
    ComResult<std::int32_t> SubModeGroupNumber() override { return 0; }
    ComResult<void> GetSubModeGroupDefinition(std::int32_t, std::string&, std::int32_t&,
                                              std::int32_t&) override
    {
        return {};
    }
    ComResult<void> GetSubModeDefinition(std::int32_t, std::int32_t, std::string&, std::int32_t&,
                                         bool&, std::int32_t&) override
    {
        return {};
    }
    ComResult<bool> IsSubModeOwnerDraw() override { return false; }
    ComResult<void> DrawSubModeExample(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                       std::int32_t, std::int32_t, std::int32_t) override
    {
        return {};
    }
    ComResult<bool> HasSubModes() override { return false; }
    ComResult<bool> IsActive() override { return false; }
    // The same id a real pan mode answers, so a handler accepted by its id alone would pass for
    // one of the program's own.
    ComResult<std::string> IdString() override { return std::string("ContainerModePan"); }
    ComResult<ComPtr<IContainerModeEvents>> Handler() override { return nullptr; }
    ComResult<TDispID> GetIDOfName(std::string_view) override { return TComError{E_NOTIMPL, ""}; }
    ComResult<Variant> Invoke(TDispID, TInvokeKind, TDispArgs&) override
    {
        return TComError{E_NOTIMPL, ""};
    }
};

TEST_F(ContainerTwinBehaviourTest, WriteBackObjectsMoveTheViewUntilItDies)
{
    // All three objects are fetched before the first move, so each starts from the view's initial
    // figures.
    ComPtr<IFlatPoint> origin = Twin->GetViewOrigin().Value();
    ComPtr<IFlatPoint> centre = Twin->GetVisibleCenter().Value();
    ComPtr<IFlatRect> extent = Twin->GetVisibleExtent().Value();

    origin->SetX(12).Check();
    EXPECT_EQ(View->ViewOrigin().X, 12.0) << "at once";
    EXPECT_EQ(View->ViewOrigin().Y, 50.0);
    EXPECT_EQ(centre->X().Value(), 50.0) << "a snapshot: it does not follow the view";

    centre->SetY(80).Check();
    EXPECT_NEAR(View->VisibleFlatCenter().Y, 80.0, 1e-9);

    extent->SetXmax(400).Check();
    // Only a lower bound is checked: the view may show more than the rectangle asked for.
    EXPECT_TRUE(View->VisibleFlatExtent().Xmax >= 400.0);

    // Objects without write-back do not move the view.
    const TFlatPoint before = View->ViewOrigin();
    // The image extent can be written like the visible one, but its setter changes only the object
    // itself. The comparison is with the origin as the three moves above left it.
    ComPtr<IFlatRect> image = Twin->GetImageExtent().Value();
    image->SetXmin(-500).Check();
    EXPECT_EQ(View->ViewOrigin().X, before.X);

    // The view dies while the client still holds its objects. Their setters must then notice that
    // there is no view and only store the value, which the read of X below gets back from the
    // object.
    View.reset();
    EXPECT_TRUE(origin->SetX(3).Succeeded()) << "nothing to move, nothing raised";
    EXPECT_TRUE(centre->SetX(3).Succeeded());
    EXPECT_TRUE(extent->SetYmin(3).Succeeded());
    EXPECT_EQ(origin->X().Value(), 3.0);
}

TEST_F(ContainerTwinBehaviourTest, TrackedFiguresComeBackAsOwningShapesOfTheAskedCode)
{
    // A circle about the flat point (10, 20) with a radius of 5.
    Script({[this] {
        Press(Device(10, 20));
        Release(Device(15, 20));
    }});
    // The circle is answered as its bounding square: 10 - 5 = 5 and 20 - 5 = 15 for the lower
    // corner, 10 + 5 = 15 and 20 + 5 = 25 for the upper one.
    ComPtr<IFlatRect> square = Twin->TrackFlatCircle(0).Value();
    ASSERT_TRUE(square);
    EXPECT_DOUBLE_EQ(square->Xmin().Value(), 5.0);
    EXPECT_DOUBLE_EQ(square->Ymin().Value(), 15.0);
    EXPECT_DOUBLE_EQ(square->Xmax().Value(), 15.0);
    EXPECT_DOUBLE_EQ(square->Ymax().Value(), 25.0);

    // Three corners of a right triangle in flat coordinates, turned into window pixels. The
    // polygon, polyline, rectangle and multipoint input below all use them.
    const TPoint a = Device(10, 10), b = Device(40, 10), c = Device(40, 40);
    auto polygonInput = [&] {
        Script({[=, this] {
            Click(a);
            Click(b);
            Click(c);
            Finish(c);
        }});
    };
    const struct {
        const char* Name;
        // The tracking calls answer different interfaces, so each entry casts its result to
        // IShapeFigure and one loop can check them all. A null result stays null through the cast
        // and stands for "no figure".
        std::function<ComResult<ComPtr<IShapeFigure>>()> Track;
        std::int32_t Expected; ///< the shape type; 0: no figure
    } cases[] = {
        {"polygon Z", [&] { return Twin->TrackFlatPolygon(15, 0).Value().As<IShapeFigure>(); }, 15},
        {"model polygon M",
         [&] { return Twin->TrackModelPolygon(25, 0).Value().As<IShapeFigure>(); }, 25},
        {"polyline", [&] { return Twin->TrackFlatPolyline(3, 0).Value().As<IShapeFigure>(); }, 3},
        {"a polyline asked as a polygon",
         [&] { return Twin->TrackFlatPolygon(3, 0).Value().As<IShapeFigure>(); }, 0},
        {"a polygon asked as a polyline",
         [&] { return Twin->TrackFlatPolyline(5, 0).Value().As<IShapeFigure>(); }, 0},
        {"a code the view does not make",
         [&] { return Twin->TrackFlatPolygon(99, 0).Value().As<IShapeFigure>(); }, 0},
        {"a code beyond a byte",
         [&] { return Twin->TrackFlatPolygon(0x105, 0).Value().As<IShapeFigure>(); }, 0},
    };
    // The last entry guards against cutting the code to a byte: 0x105 is 261, and its low byte is
    // 5, the polygon code, so a truncated value would wrongly give a polygon.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Name);
        // The input is scripted afresh before each call, because tracking takes its clicks while
        // the call is running.
        polygonInput();
        ComResult<ComPtr<IShapeFigure>> shape = k.Track();
        ASSERT_TRUE(shape.Succeeded()) << shape.Message();
        // A code that does not fit is no error: the call succeeds and answers null, so success is
        // asserted before this branch.
        if (!k.Expected) {
            EXPECT_FALSE(shape.Value());
            continue;
        }
        ASSERT_TRUE(shape.Value());
        EXPECT_EQ(shape.Value()->GetShapeType().Value(), k.Expected);
        // A figure of this program must stand behind the interface, not just an object that
        // answers the right shape type.
        EXPECT_NE(FigureOfIntf(shape.Value().As<IFigure>()), nullptr);
    }
    // Drops whatever scripted input the cases have left, so that it cannot reach the next
    // tracking.
    Stages.clear();

    // A rectangle asked as a polygon's code gives no polyline.
    Script({[=, this] {
        Press(a);
        Release(c);
    }});
    EXPECT_FALSE(Twin->TrackModelRectangle(5, 0, 0, 0).Value());
    Script({[=, this] {
        Press(a);
        Release(c);
    }});
    // The same drag from (10, 10) to (40, 40) as before, now with a polyline code, so the null
    // above came from the code and not from the input.
    ComPtr<IShapePolyline> outline = Twin->TrackModelRectangle(13, 0, 0, 0).Value();
    ASSERT_TRUE(outline);
    EXPECT_EQ(outline->GetShapeType().Value(), 13);

    // Escape: success and no figure.
    Script({[=, this] {
        Click(a);
        QTest::keyClick(View.get(), Qt::Key_Escape);
    }});
    // The click before the Escape has already started a polygon, so this covers giving up halfway.
    // A client tells a cancelled tracking from a failed one by the success code together with the
    // null figure.
    ComResult<ComPtr<IShapePolygon>> cancelled = Twin->TrackFlatPolygon(5, 0);
    EXPECT_TRUE(cancelled.Succeeded());
    EXPECT_FALSE(cancelled.Value());

    // The points of a multipoint, as a multipoint shape.
    View->SetTrackStopMode(tsRightClick);
    Script({[=, this] {
        Click(a);
        Click(b);
        Finish(b);
    }});
    ComPtr<IShapeMultipoint> points = Twin->TrackFlatMultipoint(0).Value();
    ASSERT_TRUE(points);
    EXPECT_EQ(points->GetShapeType().Value(), 8);
}

TEST_F(ContainerTwinBehaviourTest, FlashedModelPointsAreJoinedInPairs)
{
    // Five numbers: two points, (10, 45) and (40, 45), and a stray X.
    View->Repaint();
    // The reference picture is taken after a repaint, so that any difference found later comes
    // from the flash.
    const QImage before = View->WindowImage();
    QImage during;
    // A timer of zero fires only once an event loop runs. The picture is therefore taken inside
    // FlashModelPoints, and it would stay null if the call returned without handling events.
    QTimer::singleShot(0, &Context, [&] { during = View->WindowImage(); });
    Twin->FlashModelPoints(
            VarArrayOf({Variant(10.0), Variant(45.0), Variant(40.0), Variant(45.0), Variant(60.0)}),
            0)
        .Check();
    ASSERT_FALSE(during.isNull()) << "the flash waits with the event loop running";
    // Halfway between X 10 and X 40 on the line Y 45. Two separate dots would leave this pixel
    // unchanged, so a change here shows the joining segment.
    const TPoint middle = Device(25, 45);
    // X 50 lies between the second point at 40 and the stray 60. If the odd number were taken as a
    // third point, the line would run on through this pixel.
    const TPoint beyond = Device(50, 45);
    EXPECT_NE(during.pixel(middle.X, middle.Y), before.pixel(middle.X, middle.Y))
        << "the segment between the two points";
    EXPECT_EQ(during.pixel(beyond.X, beyond.Y), before.pixel(beyond.X, beyond.Y))
        << "nothing past the second point";
    EXPECT_EQ(View->WindowImage(), before) << "and the window as it was afterwards";
}

TEST_F(ContainerTwinBehaviourTest, BadArgumentsFailAndChangeNothing)
{
    // The origin is read before the bad calls. The other settings are compared at the end with the
    // values the view starts with in this test.
    const TFlatPoint origin = View->ViewOrigin();
    const struct {
        const char* Name;
        std::function<ComResult<void>()> Call;
        const char* Message;
    } cases[] = {
        {"SetViewOrigin", [&] { return Twin->SetViewOrigin(nullptr); }, SComObjectUnavailable},
        {"ZoomToRect", [&] { return Twin->ZoomToRect(nullptr); }, SComObjectUnavailable},
        {"ZoomToPoint", [&] { return Twin->ZoomToPoint(5, 1, nullptr, false); },
         SComObjectUnavailable},
        {"SetVisibleExtent by name",
         [&] {
             // Check raises on failure, so the empty success after the comma is reached only if
             // the call wrongly went through, and the loop then reports it. An empty Variant
             // stands for the missing object.
             return CallByName(*Twin, "SetVisibleExtent", {Variant()}).Check(), ComResult<void>();
         },
         SComObjectUnavailable},
        {"TrackFlatFixedRect",
         [&] {
             // This call answers a rectangle, so its code and message are carried over into the
             // void result that the table works with.
             ComResult<ComPtr<IFlatRect>> r = Twin->TrackFlatFixedRect(nullptr, false, 0);
             return r.Failed() ? ComResult<void>(TComError{r.Code(), r.Message()})
                               : ComResult<void>();
         },
         SComObjectUnavailable},
        {"PanTo", [&] { return Twin->PanTo(9, false); }, SContainerBadOrdinal},
        {"PanTo below", [&] { return Twin->PanTo(-1, true); }, SContainerBadOrdinal},
        {"SetMultipointTracker", [&] { return Twin->SetMultipointTracker(10); },
         SContainerBadOrdinal},
        {"SetTrackStopMode", [&] { return Twin->SetTrackStopMode(3); }, SContainerBadOrdinal},
        {"SetBorderStyle", [&] { return Twin->SetBorderStyle(2); }, SContainerBadOrdinal},
        {"SetGridType", [&] { return Twin->SetGridType(10); }, SContainerBadOrdinal},
        {"GetRegisteredMode",
         [&] {
             // Registered modes are numbered from 0 to count - 1, so even index 0 is out of range
             // while no mode is registered.
             ComResult<ComPtr<IContainerModeHandler>> r = Twin->GetRegisteredMode(0);
             return r.Failed() ? ComResult<void>(TComError{r.Code(), r.Message()})
                               : ComResult<void>();
         },
         SContainerModeIndex},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Name);
        ComResult<void> r;
        // Direct calls return their error, while the call by name raises EOleException. Both end
        // up in r, so the checks below are the same for each entry.
        try {
            r = k.Call();
        } catch (const EOleException& e) {
            r = TComError{e.ErrorCode(), e.what()};
        }
        EXPECT_TRUE(r.Failed());
        // The expected text is searched for within the message, so the error may carry more words
        // around it.
        EXPECT_NE(r.Message().find(k.Message), std::string::npos) << r.Message();
    }
    EXPECT_EQ(View->ViewOrigin().X, origin.X);
    EXPECT_EQ(View->ViewOrigin().Y, origin.Y);
    EXPECT_EQ(View->ViewScale(), 2.0);
    EXPECT_EQ(View->GridType(), cgtCrossesBeneath);
    EXPECT_EQ(View->TrackStopMode(), tsRightClick);
    EXPECT_EQ(View->BorderStyle(), bsNone);
}

TEST_F(ContainerTwinBehaviourTest, ModesOfThisProgramOnlyAndClientModesByTheirTwins)
{
    ComPtr<IContainerModeEvents> client(new TTwinModeClient);
    ComPtr<IContainerModeHandler> mode = Twin->RegisterModeCOM(client).Value();
    ASSERT_TRUE(mode);
    const std::int32_t count = Twin->GetRegisteredModeCount().Value();
    // A new mode goes to the end of the list, at index count - 1. Comparing pointers shows that
    // the mode has one twin, which is handed out again on each request.
    EXPECT_EQ(Twin->GetRegisteredMode(count - 1).Value().get(), mode.get());
    EXPECT_EQ(mode->Handler().Value().get(), client.get());
    // Registering no client succeeds with a null mode and adds nothing, which the unchanged count
    // on the next line confirms.
    EXPECT_FALSE(Twin->RegisterModeCOM(nullptr).Value());
    EXPECT_EQ(Twin->GetRegisteredModeCount().Value(), count);

    // A handler the client implements itself is ignored.
    ComPtr<IContainerModeHandler> foreign(new TForeignModeHandler);
    // Success alone proves little here, since unknown handlers are passed over silently. The
    // view's own active mode has to be checked after it.
    EXPECT_TRUE(Twin->SetActiveMode(foreign).Succeeded());
    EXPECT_EQ(View->ActiveMode(), nullptr);
    EXPECT_TRUE(Twin->SetActiveMode(nullptr).Succeeded());

    // A mode of another view would be an active mode this view does not own.
    std::unique_ptr<TCustomContainer> other = MakeView();
    // The same client is registered with the second view, so the two modes differ only in the view
    // that owns them.
    TContainerModeCOM* elsewhere = other->RegisterModeCOM(client);
    EXPECT_TRUE(Twin->SetActiveMode(Com(*elsewhere)).Succeeded());
    EXPECT_EQ(View->ActiveMode(), nullptr);

    EXPECT_TRUE(Twin->SetActiveMode(mode).Succeeded());
    EXPECT_EQ(Twin->GetActiveMode().Value().get(), mode.get());
    EXPECT_TRUE(mode->IsActive().Value());

    // Empty names select nothing.
    EXPECT_TRUE(Twin->SelectModeByName("", -1, -1).Succeeded());
    // The mode activated above must stay active: an empty name neither picks another mode nor
    // clears the current one.
    EXPECT_EQ(View->ActiveMode(), ModeHandlerOfIntf(mode));
}

TEST_F(ContainerTwinBehaviourTest, TwoWorkerThreadsEachGetTheirOwnResult)
{
    ComPtr<TRecordingExecutable> yes(new TRecordingExecutable(true));
    ComPtr<TRecordingExecutable> no(new TRecordingExecutable(false));
    ComPtr<TRecordingExecutable> failing(new TRecordingExecutable(true, "Сбой клиента"));
    // A plain reference that holds no count of its own. Twin keeps the object alive, so Twin must
    // not be released while host is in use.
    IExecutableHost& host = *Twin.As<IExecutableHost>();

    // On the GUI thread it runs at once.
    EXPECT_TRUE(host.ExecuteSynchronized(ComPtr<IExecutable>(yes)).Value());
    EXPECT_EQ(yes->RanOn.load(), QThread::currentThread());
    // Without an executable there is nothing to run, and the answer is false rather than an error.
    EXPECT_FALSE(host.ExecuteSynchronized(nullptr).Value());

    // The workers share no reference counts with the GUI thread: each keeps
    // its own executable and answer.
    constexpr int Rounds = 50;
    std::atomic<int> wrong{0};
    std::atomic<int> finished{0};
    std::string failure;
    // Each round checks that the answer is the one of this thread's own executable. One worker
    // expects true and the other false, so an answer delivered to the wrong caller would be
    // counted in wrong.
    auto worker = [&](TRecordingExecutable& executable, bool expected) {
        ComPtr<IExecutable> mine(&executable);
        for (int i = 0; i < Rounds; ++i) {
            ComResult<bool> r = host.ExecuteSynchronized(mine);
            if (r.Failed() || r.Value() != expected)
                ++wrong;
        }
        ++finished;
    };
    // Runs beside the two workers, so an error must reach only the thread whose executable failed.
    // The message goes into a plain string, which the test reads only after joining this thread.
    auto failer = [&] {
        ComResult<bool> r = host.ExecuteSynchronized(ComPtr<IExecutable>(failing.get()));
        failure = r.Failed() ? r.Message() : "succeeded";
        ++finished;
    };
    // The executable has already run once on the GUI thread, so before is 1 and the total ends at
    // 51, leaving the 50 rounds. The other one starts from 0 and needs no such base.
    const int before = yes->Runs;
    std::thread first(worker, std::ref(*yes), true);
    std::thread second(worker, std::ref(*no), false);
    std::thread third(failer);
    // The workers wait for the GUI thread to run their work, so it has to keep handling events
    // until all three are done. Joining first would block the thread they are waiting for.
    while (finished < 3)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    first.join();
    second.join();
    third.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(yes->Runs - before, Rounds);
    EXPECT_EQ(no->Runs, Rounds);
    EXPECT_EQ(no->RanOn.load(), QThread::currentThread()) << "on the GUI thread";
    EXPECT_EQ(failure, "Сбой клиента");

    // A detached twin still runs the work.
    View.reset();
    // Running work needs the GUI thread but no view, so both the answer and the client's error
    // still come through after the view is gone.
    EXPECT_FALSE(host.ExecuteSynchronized(ComPtr<IExecutable>(no)).Value());
    ComResult<bool> failed = host.ExecuteSynchronized(ComPtr<IExecutable>(failing));
    EXPECT_TRUE(failed.Failed());
    EXPECT_EQ(failed.Message(), "Сбой клиента");
}

TEST_F(ContainerTwinBehaviourTest, OneTwinPerViewAndANewOneAfterTheLastReferenceWent)
{
    // While a reference is held, asking for the view's twin gives the same object, and the twin
    // leads back to its view.
    EXPECT_EQ(Com(*View).get(), Twin.get());
    EXPECT_EQ(ContainerOfIntf(Twin), View.get());
    EXPECT_EQ(ContainerOfIntf(nullptr), nullptr);
    IUnknown* first = Twin.get();
    // This was the last reference, so the twin dies here while the view lives on. The next request
    // must build a fresh twin rather than hand out the dead one.
    Twin = nullptr;
    ComPtr<ICustomContainer> again = Com(*View);
    ASSERT_TRUE(again);
    EXPECT_EQ(ContainerOfIntf(again), View.get());
    (void)first;
    // The twin of a view that is gone names no view.
    View.reset();
    EXPECT_EQ(ContainerOfIntf(again), nullptr);
}

/// A descendant view and the twin class it brings.
class TNamedView : public TCustomContainer {
public:
    using TCustomContainer::TCustomContainer;
    // The twin class is looked up by this name, so it must match the string passed to
    // RegisterContainerTwinClass below.
    std::string ClassName() const override { return "TNamedView"; }
};

class TCNamedView final : public TCCustomContainerImpl<ICustomContainer> {
public:
    using TCCustomContainerImpl::TCCustomContainerImpl;
};

// The factory the registry calls for a view of this class. It returns an owning pointer, so the
// caller holds the new twin's first reference.
ComPtr<ICustomContainer> MakeNamedViewTwin(TCustomContainer* AView)
{
    return ComPtr<ICustomContainer>(CreateComObject<TCNamedView>(AView));
}

TEST_F(ContainerTwinBehaviourTest, DescendantViewsGetTheTwinClassRegisteredForThem)
{
    RegisterContainerTwinClass("TNamedView", &MakeNamedViewTwin);
    // The null factory must not displace the one registered just before; the cast below would fail
    // if it did.
    RegisterContainerTwinClass("TNamedView", nullptr); // ignored
    TNamedView named(Unit);
    ComPtr<ICustomContainer> twin = Com(named);
    EXPECT_NE(dynamic_cast<TCNamedView*>(twin.get()), nullptr);
    EXPECT_EQ(ContainerOfIntf(twin), &named);
    EXPECT_EQ(dynamic_cast<TCNamedView*>(Twin.get()), nullptr) << "the base view keeps its own";

    // It is a view of this program to every other twin.
    Twin->SetMasterContainer(twin).Check();
    // The twin passed in is resolved to the view behind it, which works for a descendant's twin
    // class as well as for the base one.
    EXPECT_EQ(View->MasterContainer(), &named);
    EXPECT_EQ(Twin->GetMasterContainer().Value().get(), twin.get());
    // The local view dies at the end of this test, before the fixture's View, so the link to it is
    // taken away first.
    Twin->SetMasterContainer(nullptr).Check();
    EXPECT_EQ(View->MasterContainer(), nullptr);
}

TEST_F(ContainerTwinBehaviourTest, AScriptsSequenceByNameTakesAPictureAndLeavesNothing)
{
    // What a script does: zoom, pan, choose a mode, look at the picture,
    // let go. The sanitizer's leak check runs at the end of the binary.
    View->SelectModeDirect(nullptr, -1, -1);
    // Selecting by name finds only registered modes, so the pan mode is registered before the
    // script asks for it.
    View->RegisterMode_(&TContainerModePan::Class(), nullptr);
    ComPtr<IDispatch> script = Twin.As<IDispatch>();
    // From here on the script's pointer alone keeps the twin alive, as it would for an outside
    // client, and the last check relies on that.
    Twin = nullptr;
    CallByName(*script, "ZoomToPoint",
               {Variant(2.0), Variant(1.0), VariantFromInterface(MakeFlatPointIntf({50, 25})),
                Variant(false)})
        .Check();
    CallByName(*script, "PanTo", {Variant(std::int32_t(pdLeft)), Variant(false)}).Check();
    CallByName(*script, "SelectModeByName",
               {Variant::FromOleStr("ContainerModePan"), Variant(-1), Variant(-1)})
        .Check();
    EXPECT_EQ(View->GetActiveModeClass(), &TContainerModePan::Class());
    // The active mode comes back as an interface inside a Variant. Unpacking it gives a second
    // object that the script must let go of.
    ComPtr<IDispatch> mode =
        InterfaceFromVariant<IDispatch>(CallByName(*script, "GetActiveMode").Value());
    EXPECT_EQ(VarToStr(CallByName(*mode, "IdString").Value()), "ContainerModePan");
    // The content is drawn anew after the zoom and pan, so the pixels read below belong to the
    // view as the script left it.
    CallByName(*script, "UpdateContentAll").Check();
    // The device context crosses the script boundary as a plain integer handle, which is turned
    // back into a context to read its pixels.
    const std::int32_t dc = CallByName(*script, "GetContentDC").Value().AsInteger();
    const TPoint red = Device(20, 20);
    EXPECT_EQ(DeviceContextOfHandle(dc).GetPixel(red.X, red.Y), TSquareDocument::Red);
    // A point outside the red square, so that a picture filled with red all over would not pass.
    const TPoint outside = Device(50, 40);
    EXPECT_NE(DeviceContextOfHandle(dc).GetPixel(outside.X, outside.Y), TSquareDocument::Red);
    mode = nullptr;
    script = nullptr;
    // The view's slot does not keep its twin alive: once the mode and the script have let go, the
    // twin is destroyed and the slot is empty, though the view still exists.
    EXPECT_EQ(View->ComSlot().First(), nullptr) << "the last reference took the twin";
}

} // namespace
} // namespace ovl::test::container_twin_behaviour_test
