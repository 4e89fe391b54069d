// The twins of the view's surfaces and modes: their members through the
// interface and by name, the surface's smoothed mode, and the neutral
// answers once their object is gone.

#include "mapview/automation/ContainerModeHandlerTwin.h"
#include "mapview/automation/ContainerSurfaceTwin.h"
#include "mapview/automation/tests/ContainerTwinFixture.h"
#include "mapview/modes/ContainerModeCOM.h"
#include "mapview/view/ContainerSurfaces.h"
#include "platform/gdi/Bitmap.h"

namespace ovl::test::surface_and_mode_twins_test {
namespace {

using SurfaceAndModeTwinsTest = ContainerTwinTest;

// Drives a live view's surface and mode twins from the client's side and compares what they answer
// with the view's own pixels and state. The surface tests select a brush and pen, draw, and then
// read the content bitmap back. The mode test registers a client, selects one of its sub-modes and
// runs a table of cases, each called through the interface and then by name against one shared
// check. Two of the tests end by removing the object behind a twin while the twin is still held,
// so the order of teardown and calls matters there.
constexpr COLORREF Blue = 0xFF0000;

// Reads the view's content bitmap in device pixels. Callers that drew in flat coordinates must
// convert the point with Device() first, as the model surface checks do.
COLORREF ContentPixel(TCustomContainer& view, const TPoint& p)
{
    return view.Content().Canvas().Handle().GetPixel(p.X, p.Y);
}

// Both content surfaces end up on the same bitmap, so one pixel reader serves for the two. They
// differ in how they take coordinates: the device surface as pixels, the model surface as flat
// units that the view's transform maps.
TEST_F(SurfaceAndModeTwinsTest, SurfacesDrawOnTheirTargetInTheirCoordinates)
{
    ComPtr<IContainerSurface> device = Twin->GetContentDeviceSurface().Value();
    ComPtr<IContainerSurface> model = Twin->GetContentModelSurface().Value();
    ASSERT_TRUE(device && model);

    // Device pixels through the interface.
    device->BrushSelect(Blue, 0).Check();
    // The pen takes the brush's colour so that the rectangle's outline cannot differ from its
    // filling.
    device->PenSelect(Blue, 1, 0).Check();
    device->FillRectangle(150, 10, 160, 20).Check();
    // (155, 15) is the middle of the rectangle 150..160 by 10..20, well clear of its edges. A
    // COLORREF keeps blue in the highest of its three colour bytes, hence 0xFF0000.
    EXPECT_EQ(ContentPixel(*View, {155, 15}), Blue);

    // Flat coordinates by name: the square (40, 40)-(44, 44).
    CallByName(*model, "BrushSelect", {Variant(std::int32_t(Blue)), Variant(0)}).Check();
    CallByName(*model, "PenSelect", {Variant(std::int32_t(Blue)), Variant(1.0), Variant(0)})
        .Check();
    CallByName(*model, "FillRectangle",
               {Variant(40.0), Variant(40.0), Variant(44.0), Variant(44.0)})
        .Check();
    EXPECT_EQ(ContentPixel(*View, Device(42, 42)), Blue);
    // Flat x = 50 lies 6 units right of the square's edge at 44, so this catches a fill that
    // spreads too far or a wrong scale.
    EXPECT_NE(ContentPixel(*View, Device(50, 42)), Blue);

    // The same twin for the same surface.
    EXPECT_EQ(Twin->GetContentModelSurface().Value().get(), model.get());
    // Asking for the twin from the surface itself must give the same object as asking the view's
    // twin, since clients may compare interface pointers.
    EXPECT_EQ(Com(View->ContentModelSurface()).get(), model.get());
}

TEST_F(SurfaceAndModeTwinsTest, TheSmoothedModeAttachesAnewOnlyWhenItChanges)
{
    ComPtr<IContainerSurface> surface = Twin->GetContentModelSurface().Value();
    TContainerSurface& s = View->ContentModelSurface();
    EXPECT_TRUE(surface->GdiPlus().Value()) << "content surfaces start smoothed";
    EXPECT_EQ(s.Mode(), smGdiPlus);

    // An unchanged write keeps the attachment and its selected objects.
    surface->BrushSelect(Blue, 0).Check();
    // The raw context pointer stands for the attachment: if the write below attached anew, the
    // selected brush could be lost with the old context.
    TDeviceContext* dc = s.RawDC();
    surface->SetGdiPlus(true).Check();
    EXPECT_EQ(s.RawDC(), dc);
    // No brush is selected again before this fill, so a blue pixel can come only from the
    // selection made before the unchanged write.
    surface->FillRectangle(40, 40, 44, 44).Check();
    EXPECT_EQ(ContentPixel(*View, Device(42, 42)), Blue) << "the brush is still selected";

    // The change made by name is then read back three ways: from the view's setting, from the
    // surface's mode and by name through the twin.
    PutByName(*surface, "GdiPlus", {Variant(false)}).Check();
    EXPECT_FALSE(View->SurfaceGdiPlus(cskContentModel));
    EXPECT_EQ(s.Mode(), smGdi);
    EXPECT_FALSE(CallByName(*surface, "GdiPlus").Value().AsBoolean());

    // Memory surfaces start plain.
    EXPECT_FALSE(Twin->GetMemoryDeviceSurface().Value()->GdiPlus().Value());
}

TEST_F(SurfaceAndModeTwinsTest, SurfaceTwinsGoNeutralWithTheView)
{
    ComPtr<IContainerSurface> surface = Twin->GetScreenModelSurface().Value();
    // The view is destroyed while the twin is still referenced here. From then on reads give
    // false, and writes and drawing report success, by name as well as through the interface.
    View.reset();
    EXPECT_FALSE(surface->GdiPlus().Value());
    EXPECT_TRUE(surface->SetGdiPlus(true).Succeeded());
    EXPECT_TRUE(surface->FillRectangle(0, 0, 5, 5).Succeeded());
    EXPECT_TRUE(
        CallByName(*surface, "DrawLine", {Variant(0.0), Variant(0.0), Variant(5.0), Variant(5.0)})
            .Succeeded());
}

/// One member of the mode's twin: the call through the interface, the same
/// by name with its arguments (out ones written back), and the check of what
/// either answered.
struct TModeCase {
    // Must equal the dispatch table's name at the same position, and is also the name used for the
    // late-bound call.
    const char* Name;
    // Wraps the typed answer in a Variant so that one check can serve both routes; out parameters
    // are packed into an array or a joined string.
    std::function<ComResult<Variant>(IContainerModeHandler&)> ByInterface;
    // Starting arguments for the call by name. The interface call ignores them, yet its check
    // still receives them unchanged.
    TDispArgs Args;
    // Runs twice per case. Where a member has out parameters, an empty result means the call came
    // by name and the answers are in args.
    std::function<void(const Variant& result, const TDispArgs& args)> Check;
};

TEST_F(SurfaceAndModeTwinsTest, AModesTwinForwardsEveryMemberAndReachesItsClient)
{
    ComPtr<IContainerModeEvents> client(new TTwinModeClient);
    TContainerModeCOM* handler = View->RegisterModeCOM(client);
    // Group 1, item 2: the SubModeGroup and SubModeIndex cases expect these numbers back, and
    // IsActive expects the mode to be selected.
    View->SelectModeDirect(handler, 1, 2);
    ComPtr<IContainerModeHandler> twin = Com(*handler);
    TBitmap sample(8, 8, pf32bit);
    // The twin takes a device context as an integer, so the canvas's handle is turned into one.
    // The bitmap has to live until the cases have run.
    const std::int32_t dc = GdiHandles().HandleOf(sample.Canvas().Handle());

    using I = IContainerModeHandler;
    // The order follows the dispatch table, because the loop below pairs cases and members by
    // position.
    const std::vector<TModeCase> cases = {
        {"SubModeGroup",
         [](I& i) { return ComResult<Variant>(Variant(i.SubModeGroup().Value())); },
         {},
         [](const Variant& r, const TDispArgs&) { EXPECT_EQ(r.AsInteger(), 1); }},
        {"SubModeIndex",
         [](I& i) { return ComResult<Variant>(Variant(i.SubModeIndex().Value())); },
         {},
         [](const Variant& r, const TDispArgs&) { EXPECT_EQ(r.AsInteger(), 2); }},
        {"GetModeDefinition",
         [](I& i) {
             std::string caption, description, hint;
             std::int32_t image = 0, shortCut = 0;
             bool enabled = true;
             i.GetModeDefinition(caption, description, hint, image, enabled, shortCut).Check();
             return ComResult<Variant>(VarArrayOf(
                 {Variant::FromOleStr(caption), Variant::FromOleStr(description),
                  Variant::FromOleStr(hint), Variant(image), Variant(enabled), Variant(shortCut)}));
         },
         {Variant::FromOleStr(""), Variant::FromOleStr(""), Variant::FromOleStr(""), Variant(0),
          Variant(true), Variant(0)},
         [](const Variant& r, const TDispArgs& args) {
             // By name the result is empty and the six out arguments are used. Through the
             // interface the result is an array, so got stays empty and the other branch reads the
             // same positions from it.
             const TDispArgs got = r.IsEmpty() ? args : TDispArgs{};
             if (!got.empty()) {
                 EXPECT_EQ(VarToStr(got[0]), "Разметка");
                 EXPECT_EQ(VarToStr(got[1]), "Режим разметки");
                 EXPECT_EQ(got[3].AsInteger(), 777);
                 EXPECT_EQ(got[5].AsInteger(), 0x4142);
             } else {
                 EXPECT_EQ(VarToStr(VarArrayGet(r, 0)), "Разметка");
                 EXPECT_EQ(VarArrayGet(r, 3).AsInteger(), 777);
                 EXPECT_EQ(VarArrayGet(r, 5).AsInteger(), 0x4142);
             }
         }},
        {"SubModeGroupNumber",
         [](I& i) { return ComResult<Variant>(Variant(i.SubModeGroupNumber().Value())); },
         {},
         [](const Variant& r, const TDispArgs&) { EXPECT_EQ(r.AsInteger(), 2); }},
        {"GetSubModeGroupDefinition",
         [](I& i) {
             std::string name;
             std::int32_t items = 0, image = -1;
             i.GetSubModeGroupDefinition(1, name, items, image).Check();
             // Joins name and count, so "Группа 1" with 3 items becomes "Группа 1/3", the text the
             // check also builds from args[1] and args[2]. args[0] is the group passed in.
             return ComResult<Variant>(Variant::FromOleStr(name + "/" + std::to_string(items)));
         },
         {Variant(1), Variant::FromOleStr(""), Variant(0), Variant(-1)},
         [](const Variant& r, const TDispArgs& args) {
             if (r.IsEmpty())
                 EXPECT_EQ(VarToStr(args[1]) + "/" + VarToStr(args[2]), "Группа 1/3");
             else
                 EXPECT_EQ(VarToStr(r), "Группа 1/3");
         }},
        {"GetSubModeDefinition",
         [](I& i) {
             std::string caption;
             std::int32_t image = 0, shortCut = 0;
             bool enabled = true;
             i.GetSubModeDefinition(1, 2, caption, image, enabled, shortCut).Check();
             return ComResult<Variant>(Variant::FromOleStr(caption + "/" + std::to_string(image)));
         },
         {Variant(1), Variant(2), Variant::FromOleStr(""), Variant(0), Variant(true), Variant(0)},
         [](const Variant& r, const TDispArgs& args) {
             // The first two arguments are the group and item passed in, so the caption is at 2
             // and the image at 3: "Пункт 1.2" and 5.
             if (r.IsEmpty())
                 EXPECT_EQ(VarToStr(args[2]) + "/" + VarToStr(args[3]), "Пункт 1.2/5");
             else
                 EXPECT_EQ(VarToStr(r), "Пункт 1.2/5");
         }},
        {"IsSubModeOwnerDraw",
         [](I& i) { return ComResult<Variant>(Variant(i.IsSubModeOwnerDraw().Value())); },
         {},
         [](const Variant& r, const TDispArgs&) { EXPECT_TRUE(r.AsBoolean()); }},
        {"DrawSubModeExample",
         [dc](I& i) {
             i.DrawSubModeExample(1, 2, dc, 0, 0, 8, 8).Check();
             return ComResult<Variant>(Variant());
         },
         {Variant(1), Variant(2), Variant(dc), Variant(0), Variant(0), Variant(8), Variant(8)},
         [&](const Variant&, const TDispArgs&) {
             EXPECT_EQ(sample.Canvas().Handle().GetPixel(4, 4), TTwinModeClient::Green);
             // Wipes the green pixel so that the call by name has to draw it again; otherwise the
             // first call's drawing would satisfy the second check.
             sample.Canvas().Handle().SetPixel(4, 4, 0);
         }},
        {"HasSubModes",
         [](I& i) { return ComResult<Variant>(Variant(i.HasSubModes().Value())); },
         {},
         [](const Variant& r, const TDispArgs&) { EXPECT_TRUE(r.AsBoolean()); }},
        {"IsActive",
         [](I& i) { return ComResult<Variant>(Variant(i.IsActive().Value())); },
         {},
         [](const Variant& r, const TDispArgs&) { EXPECT_TRUE(r.AsBoolean()); }},
        {"IdString",
         [](I& i) { return ComResult<Variant>(Variant::FromOleStr(i.IdString().Value())); },
         {},
         [](const Variant& r, const TDispArgs&) { EXPECT_EQ(VarToStr(r), "ContainerModeCOM"); }},
        {"Handler",
         [](I& i) { return ComResult<Variant>(VariantFromInterface(i.Handler().Value())); },
         {},
         [&](const Variant& r, const TDispArgs&) {
             EXPECT_EQ(UnknownFromVariant(r).get(), static_cast<IUnknown*>(client.get()))
                 << "the client's own events";
         }},
    };
    const TDispatchTable& table = IContainerModeHandler::DispatchTable();
    // A member added to the table without a case stops the test here, and the loop can then index
    // cases safely by the table's count.
    ASSERT_EQ(int(cases.size()), table.Count());
    for (int k = 0; k < table.Count(); ++k) {
        const TModeCase& c = cases[size_t(k)];
        SCOPED_TRACE(c.Name);
        // Table members are numbered from 1 and cases from 0, so k = 0 compares Member(1) with
        // "SubModeGroup".
        ASSERT_EQ(table.Member(k + 1).Name, c.Name);
        c.Check(c.ByInterface(*twin).Value(), c.Args);
        // A fresh copy, since the call writes its out values into the arguments while the case's
        // own stay as they were.
        TDispArgs args = c.Args;
        const ComResult<Variant> byName = InvokeByName(*twin, c.Name, DISPATCH_METHOD, args);
        ASSERT_TRUE(byName.Succeeded()) << byName.Message();
        c.Check(byName.Value(), args);
    }

    // A dead device context is the caller's error.
    std::int32_t dead = 0;
    {
        // The inner scope destroys the bitmap, leaving a number whose device context no longer
        // exists.
        TBitmap gone(4, 4, pf32bit);
        dead = GdiHandles().HandleOf(gone.Canvas().Handle());
    }
    EXPECT_TRUE(twin->DrawSubModeExample(1, 2, dead, 0, 0, 4, 4).Failed());

    // Once the mode is gone: neutral answers.
    ASSERT_TRUE(View->UnregisterMode(View->GetRegisteredModeIndex(handler)));
    EXPECT_EQ(twin->SubModeGroup().Value(), -1);
    EXPECT_EQ(twin->SubModeIndex().Value(), -1);
    EXPECT_EQ(twin->SubModeGroupNumber().Value(), 0);
    EXPECT_FALSE(twin->IsActive().Value());
    EXPECT_EQ(twin->IdString().Value(), "");
    EXPECT_FALSE(twin->Handler().Value());
    // The same dead number failed while the mode existed. With no mode left the call succeeds, so
    // the neutral answer takes precedence over the handle error.
    EXPECT_TRUE(twin->DrawSubModeExample(1, 2, dead, 0, 0, 4, 4).Succeeded());
    EXPECT_EQ(ModeHandlerOfIntf(twin), nullptr);
}

TEST_F(SurfaceAndModeTwinsTest, TheViewsProgramAdaptersAreKeptForItsModes)
{
    class TAdapter : public TRefCounted<IContainerPlaceModeApplicationAdapter> {};
    ComPtr<IContainerPlaceModeApplicationAdapter> adapter(new TAdapter);
    View->SetPlaceModeApplicationAdapter(adapter);
    View->SetModeApplicationAdapter(adapter);
    EXPECT_EQ(View->PlaceModeApplicationAdapter().get(), adapter.get());
    // One object fills both slots, so its pointer is converted to the base interface before the
    // comparison.
    EXPECT_EQ(View->ModeApplicationAdapter().get(),
              static_cast<IContainerModeApplicationAdapter*>(adapter.get()));
    // The local pointer keeps its own reference, so the adapter is still alive while the view is
    // destroyed.
    View.reset(); // releases them
}

} // namespace
} // namespace ovl::test::surface_and_mode_twins_test
