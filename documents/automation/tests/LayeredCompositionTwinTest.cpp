// The layered document's twin: its page members through the interface and
// by name, painting through a device-context handle, and layers made by
// class name and from files, over real views offscreen.

#include "documents/automation/LayeredCompositionTwin.h"

#include "documents/automation/AssemblyTwins.h"
#include "documents/automation/CompositionLayerTwin.h"
#include "documents/automation/tests/LayerTwinFixture.h"
#include "documents/states/Assembly.h"
#include "geometry/automation/ValueWrappers.h"
#include "mapview/automation/CustomContainerTwin.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/GdiHandles.h"
#include "platform/rtl/Format.h"
#include "typelibs/core/GeometryIntf.h"
#include "typelibs/figures/ProjectionIntf.h"

#include <QImage>
#include <QTemporaryDir>

namespace ovl::test {

namespace layered_composition_twin_test {

/// The arguments of a paint of the 40 x 30 device rectangle.
struct TPaintArgs {
    // With ViewOrigin as the flat point at the top left corner and ViewScale as pixels per unit,
    // flat (2, 7) falls on pixel (8, 10): (2 + 2) * 2 across and (12 - 7) * 2 down, since flat Y
    // grows upwards.
    TRect DeviceRect{0, 0, 40, 30};
    TFlatPoint ViewOrigin{-2, 12};
    double ViewScale = 2;
};

} // namespace layered_composition_twin_test

using namespace layered_composition_twin_test;

// GoogleTest builds the fixture anew for each test, so a test may destroy or replace Composition
// without harming the next one.
class LayeredCompositionTwin : public LayerTwinFixture {};

// Members are asked once through the typed interface and once through CallByName. Layers are
// compared by address through LayerOfInterface, so an equal-looking layer would not pass for the
// right one.
TEST_F(LayeredCompositionTwin, ThePageMembersThroughTheInterfaceAndByName)
{
    TFolderLayer& folder = AddFolder("Гидрография");
    const int seqID = folder.GetSeqID();
    // The cast hands Com the base type, so the twin comes back as a plain IComposition and the
    // wider interface has to be found by query.
    ComPtr<IComposition> plain = ovl::Com(static_cast<TComposition&>(*Composition));
    ComPtr<ILayeredComposition> twin = plain.As<ILayeredComposition>();
    ASSERT_NE(twin, nullptr); // the document's one twin answers both interfaces
    EXPECT_EQ(Com(*Composition).get(), twin.get());

    // A by-name answer is a Variant around an interface. This leads it back to the layer itself,
    // so that both routes are checked against the same address.
    const auto layerOf = [](const ComResult<Variant>& r) {
        return LayerOfInterface(InterfaceFromVariant<ICompositionLayer>(r.Value()));
    };
    EXPECT_EQ(LayerOfInterface(twin->Layers().Value()), &Root());
    EXPECT_EQ(layerOf(CallByName(*twin, "Layers")), &Root());
    EXPECT_EQ(LayerOfInterface(twin->LayerBySeqID(seqID).Value()), &folder);
    EXPECT_EQ(layerOf(CallByName(*twin, "LayerBySeqID", {Variant(seqID)})), &folder);
    // An id that no layer has answers null; callers must test the interface before they use it.
    EXPECT_EQ(twin->LayerBySeqID(seqID + 100).Value(), nullptr);
    // The name is matched without regard to case, for Cyrillic letters too: the folder is
    // "Гидрография", asked for here in lower case and below in capitals.
    EXPECT_EQ(LayerOfInterface(twin->LayerByName("гидрография").Value()), &folder);
    EXPECT_EQ(layerOf(CallByName(*twin, "LayerByName", {Variant("ГИДРОГРАФИЯ")})), &folder);
    EXPECT_EQ(twin->LayerByName("Рельеф").Value(), nullptr);
    EXPECT_EQ(twin->Projection().Value(), nullptr);
    EXPECT_EQ(CallByName(*twin, "Projection").Value().AsInterface(), nullptr);
    // The inherited members answer by name too.
    EXPECT_EQ(CallByName(*twin, "BackColor").Value().AsInteger(), 0xFFFFFF);

    // Assemblies.
    ComPtr<IAssembly> first = twin->AddAssembly().Value();
    const ComResult<Variant> second = CallByName(*twin, "AddAssembly");
    ASSERT_TRUE(second.Succeeded());
    EXPECT_EQ(twin->AssemblyCount().Value(), 2);
    EXPECT_EQ(CallByName(*twin, "AssemblyCount").Value().AsInteger(), 2);
    // New assemblies go to the end, so the one added first has index 0.
    EXPECT_EQ(twin->Assembly(0).Value().get(), first.get());
    // The order turns from first, second into second, first; index 1 now holds the first assembly.
    twin->MoveAssembly(0, 1).Check();
    // Both sides pass through a Variant, so the same kind of interface pointer is compared.
    // first.get() points to IAssembly and could differ in address for the same object.
    EXPECT_EQ(CallByName(*twin, "Assembly", {Variant(1)}).Value().AsInterface().get(),
              VariantFromInterface(first).AsInterface().get());
    // Two assemblies leave 0 and 1 as the valid indexes. The three calls from here must fail, and
    // the count below shows that the refused calls removed nothing.
    EXPECT_TRUE(twin->MoveAssembly(0, 5).Failed());
    EXPECT_TRUE(twin->DeleteAssembly(2).Failed());
    EXPECT_TRUE(twin->Assembly(2).Failed());
    EXPECT_EQ(Page().AssemblyCount(), 2);
    // Index 1 is the assembly whose twin is still held in first, so the twin outlives what it
    // stands for.
    CallByName(*twin, "DeleteAssembly", {Variant(1)}).Value();
    EXPECT_EQ(Page().AssemblyCount(), 1);
    // The deleted assembly's twin is detached.
    EXPECT_EQ(first->Caption().Value(), "");
    EXPECT_EQ(first->LayerStateCount().Value(), 0);
}

// The page's own Paint gives the reference picture, and the twin must give the same pixels from a
// numeric handle and wrapped geometry, first through the interface and then by name.
TEST_F(LayeredCompositionTwin, PaintThroughAHandleGivesThePixelsOfThePagesOwnPaint)
{
    auto& fill = AddFill("Заливка");
    // On the sheet this covers pixels 6 to 20 both ways: (1 + 2) * 2 to (8 + 2) * 2 across, (12 -
    // 9) * 2 to (12 - 2) * 2 down. The pixel probed below lies inside.
    fill.Area = {1, 9, 8, 2};
    const TPaintArgs args;
    TBitmap direct(40, 30, pf32bit);
    // Whole images are compared, so each sheet needs the same background wherever the page draws
    // nothing.
    direct.Canvas().Brush().SetColor(RGB(255, 255, 255));
    direct.Canvas().FillRect({0, 0, 40, 30});
    // The page's Paint takes a third flag and a last number that the twin's Paint has no
    // parameters for. The equal pictures show that the twin's call draws the same here.
    Composition->Paint(direct.Canvas(), args.DeviceRect, args.ViewOrigin, args.ViewScale, 1, 1,
                       false, false, false, 4);

    TBitmap throughTwin(40, 30, pf32bit);
    throughTwin.Canvas().Brush().SetColor(RGB(255, 255, 255));
    throughTwin.Canvas().FillRect({0, 0, 40, 30});
    // The interface carries the device context as a 32-bit number; GdiHandles gives the number for
    // this canvas, and the twin has to get back to the canvas from it.
    const std::int32_t dc = GdiHandles().HandleOf(throughTwin.Canvas().Handle());
    ComPtr<ILayeredComposition> twin = Com(*Composition);
    twin->Paint(dc, MakeRectIntf(args.DeviceRect), MakeFlatPointIntf(args.ViewOrigin),
                args.ViewScale, 1, 1, false, false)
        .Check();
    EXPECT_EQ(throughTwin.ToImage(), direct.ToImage());
    // The picture holds the fill, so that equal pictures prove something.
    EXPECT_EQ(QColor(direct.ToImage().pixel(8, 10)), QColor(200, 30, 40));

    // By name, on a fresh sheet.
    TBitmap byName(40, 30, pf32bit);
    // A sheet that already held the picture would pass even if the call by name drew nothing.
    byName.Canvas().Brush().SetColor(RGB(255, 255, 255));
    byName.Canvas().FillRect({0, 0, 40, 30});
    const std::int32_t byNameDC = GdiHandles().HandleOf(byName.Canvas().Handle());
    ASSERT_TRUE(CallByName(*twin, "Paint",
                           {Variant(byNameDC), VariantFromInterface(MakeRectIntf(args.DeviceRect)),
                            VariantFromInterface(MakeFlatPointIntf(args.ViewOrigin)),
                            Variant(args.ViewScale), Variant(1.0), Variant(1.0), Variant(false),
                            Variant(false)})
                    .Succeeded());
    EXPECT_EQ(byName.ToImage(), direct.ToImage());

    // Unknown, dead and missing arguments fail and draw nothing.
    std::int32_t dead = 0;
    {
        // The bitmap ends with this block, so dead keeps a number that was valid once but whose
        // canvas is gone.
        TBitmap gone(4, 4, pf32bit);
        dead = GdiHandles().HandleOf(gone.Canvas().Handle());
    }
    // Each row spoils one argument only. The last has the live dc, so its failure can come only
    // from the missing rectangle.
    const struct {
        const char* Name;
        std::int32_t DC;
        ComPtr<IRect> Rect;
    } bad[] = {
        {"no handle", 0, MakeRectIntf(args.DeviceRect)},
        {"dead handle", dead, MakeRectIntf(args.DeviceRect)},
        {"unknown handle", 0x7FFF0000, MakeRectIntf(args.DeviceRect)},
        {"no rectangle", dc, nullptr},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.Name);
        EXPECT_TRUE(
            twin->Paint(c.DC, c.Rect, MakeFlatPointIntf(args.ViewOrigin), 2, 1, 1, false, false)
                .Failed());
    }
}

// CreateLayer is checked for where the new layer lands, what it is called, and how the answer
// tells a layer without a twin from a layer that was not made.
TEST_F(LayeredCompositionTwin, CreateLayerMakesARegisteredClassInAFolderOfThePage)
{
    TFolderLayer& folder = AddFolder("Папка 1");
    TLayeredContainer& view = AddView();
    int legendRefreshes = 0;
    // The callback counts the refreshes and also checks their mode for the later creations,
    // although the count itself is read only after the first.
    view.OnRefreshLegend = [&](TLayeredContainer&, TRefreshLegendsMode mode, TObject*, int) {
        EXPECT_EQ(mode, rlmFull);
        ++legendRefreshes;
    };
    ComPtr<ILayeredComposition> twin = Com(*Composition);

    // In a folder given as its twin, captioned from the parameters.
    ComPtr<ICompositionLayer> made =
        twin->CreateLayer("FolderLayer", Com(folder), 0, false, "Реки").Value();
    // The cast proves the class that was made; the interface alone would not tell a folder from
    // another layer.
    auto* inFolder = dynamic_cast<TFolderLayer*>(LayerOfInterface(made));
    ASSERT_NE(inFolder, nullptr);
    EXPECT_EQ(inFolder->Parent(), &folder);
    EXPECT_EQ(inFolder->Caption(), "Реки");
    EXPECT_EQ(legendRefreshes, 1);

    // By name with no parent: the root folder.
    const ComResult<Variant> byName =
        CallByName(*twin, "CreateLayer",
                   {Variant("FolderLayer"), Variant(), Variant(0), Variant(false), Variant("")});
    ASSERT_TRUE(byName.Succeeded()) << byName.Message();
    auto* inRoot = LayerOfInterface(InterfaceFromVariant<ICompositionLayer>(byName.Value()));
    ASSERT_NE(inRoot, nullptr);
    EXPECT_EQ(inRoot->Parent(), &Root());

    // A folder of another document is no folder of this page: the root.
    TLayeredComposition other(Unit);
    // This folder is made directly through its class, under the root of the other document, so its
    // twin is a genuine folder twin that merely belongs elsewhere.
    auto* foreignFolder = static_cast<TFolderLayer*>(
        TFolderLayer::StaticClass()->Create(other.ActivePage(), &other.ActivePage()->Layers()));
    made = twin->CreateLayer("FolderLayer", Com(*foreignFolder), 0, false, "").Value();
    EXPECT_EQ(LayerOfInterface(made)->Parent(), &Root());
    // The foreign folder stays empty: the layer went to this page's root and not to both places.
    EXPECT_EQ(foreignFolder->LayerCount(), 0);

    // A feature layer is made and listed, though it has no twin.
    const int before = Root().LayerCount();
    // Success with a null interface means that the layer exists but cannot be handed out. Callers
    // have to look at Succeeded, since null alone does not mean failure; the layer count confirms
    // that one was added.
    const ComResult<ComPtr<ICompositionLayer>> feature =
        twin->CreateLayer("FillLayer", nullptr, 0, false, "");
    ASSERT_TRUE(feature.Succeeded());
    EXPECT_EQ(feature.Value(), nullptr);
    EXPECT_EQ(Root().LayerCount(), before + 1);

    // An unregistered class fails with the registry's message; nothing made.
    const ComResult<ComPtr<ICompositionLayer>> unknown =
        twin->CreateLayer("NoSuchLayer", nullptr, 0, false, "");
    EXPECT_TRUE(unknown.Failed());
    // The message names "TNoSuchLayer" though "NoSuchLayer" was asked for: the twin puts the T in
    // front before it looks the class up, so scripts give class names without it.
    EXPECT_EQ(unknown.Message(), Format(SLayerClassNotRegistered, "TNoSuchLayer"));
    EXPECT_EQ(Root().LayerCount(), before + 1);
}

// Both scale and centre are watched, because a zoom to all changes where the view stands as well
// as how large it draws.
TEST_F(LayeredCompositionTwin, AddLayerFromFileZoomsOnlyWhenTheRootHadNoData)
{
    TLayeredContainer& view = AddView();
    AddFolder("Пустая папка"); // a folder alone is no data
    ComPtr<ILayeredComposition> twin = Com(*Composition);
    const double scaleBefore = view.ViewScale();

    // The first data: the view zooms to all.
    ASSERT_TRUE(twin->AddLayerFromFile("/данные/первый.swt").Succeeded());
    // The empty folder and the new file layer.
    ASSERT_EQ(Root().LayerCount(), 2);
    const double zoomed = view.ViewScale();
    EXPECT_NE(zoomed, scaleBefore);
    const TFlatPoint center = view.VisibleFlatCenter();
    EXPECT_NEAR(center.X, 5, 1e-6);
    EXPECT_NEAR(center.Y, 5, 1e-6);

    // Data already there: the view keeps its place.
    view.ZoomToPoint(zoomed * 2, 1, {1, 1}, asNone);
    const TFlatPoint kept = view.VisibleFlatCenter();
    ASSERT_TRUE(CallByName(*twin, "AddLayerFromFile", {Variant("/данные/второй.swt")}).Succeeded());
    EXPECT_EQ(Root().LayerCount(), 3);
    EXPECT_EQ(view.ViewScale(), zoomed * 2);
    EXPECT_NEAR(view.VisibleFlatCenter().X, kept.X, 1e-9);

    // A file no class takes fails with the page's message and adds nothing.
    const ComResult<ComPtr<ICompositionLayer>> refused = twin->AddLayerFromFile("/данные/x.xyz");
    EXPECT_TRUE(refused.Failed());
    // The message repeats the path as it was passed in.
    EXPECT_EQ(refused.Message(), Format(SUnsupportedLayerFile, "/данные/x.xyz"));
    EXPECT_EQ(Root().LayerCount(), 3);
}

// Twins are held by reference count and the document by unique_ptr, so a script can keep a twin
// after its document is destroyed. Such a twin must answer neutral values without reaching for the
// document.
TEST_F(LayeredCompositionTwin, ADocumentThatIsGoneAnswersNullAndZero)
{
    AddFolder("Папка 1");
    ComPtr<ILayeredComposition> twin = Com(*Composition);
    // A second twin, of a layer, is taken beforehand to show that the document's end detaches its
    // layers' twins as well.
    ComPtr<IFolderLayer> root = twin->Layers().Value();
    Composition.reset();
    EXPECT_EQ(LayeredCompositionOfIntf(twin), nullptr);
    EXPECT_EQ(twin->Layers().Value(), nullptr);
    EXPECT_EQ(twin->AssemblyCount().Value(), 0);
    EXPECT_EQ(twin->AddAssembly().Value(), nullptr);
    EXPECT_EQ(twin->LayerByName("Папка 1").Value(), nullptr);
    EXPECT_EQ(twin->CreateLayer("FolderLayer", nullptr, 0, false, "").Value(), nullptr);
    EXPECT_EQ(twin->AddLayerFromFile("/данные/первый.swt").Value(), nullptr);
    // With a live document a bad index or a missing rectangle fails; here both calls succeed. The
    // check for a missing document therefore comes before the checks of the arguments.
    EXPECT_TRUE(twin->DeleteAssembly(0).Succeeded());
    EXPECT_TRUE(twin->Paint(0, nullptr, nullptr, 1, 1, 1, false, false).Succeeded());
    EXPECT_EQ(twin->BackColor().Value(), 0xFFFFFF);
    // The detached folder has no place in a parent, hence -1, and its draw limit is the huge 1e33.
    EXPECT_EQ(root->Index().Value(), -1);
    EXPECT_EQ(root->MaxDrawScale().Value(), 1e33);
}

TEST_F(LayeredCompositionTwin, AScriptByNameLeavesTheDocumentWholeAndLeaksNothing)
{
    // What a macro does: open a saved document, walk and add layers, keep
    // looks as assemblies, paint, and drop its objects in any order.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string file = dir.filePath("план.map").toStdString();
    AddFolder("Гидрография");
    // Saving and loading into a new document makes the folder come from the file, not from the
    // objects that AddFolder built.
    Composition->SaveAsToFile(file);
    Composition = std::make_unique<TLayeredComposition>(Unit);
    Composition->LoadFromFile(file);

    // From here the document is used as IDispatch, the way a late-bound script sees it.
    ComPtr<IDispatch> document = Com(*Composition).As<IDispatch>();
    const Variant root = CallByName(*document, "Layers").Value();
    ASSERT_EQ(CallByName(*InterfaceFromVariant<IDispatch>(root), "LayerCount").Value().AsInteger(),
              1);
    const Variant added =
        CallByName(*document, "AddLayerFromFile", {Variant("/данные/первый.swt")}).Value();
    // The root's twin serves as the parent. The new folder comes after the loaded folder and the
    // file layer, so its index is 2.
    const Variant folder =
        CallByName(*document, "CreateLayer",
                   {Variant("FolderLayer"), root, Variant(0), Variant(false), Variant("Новая")})
            .Value();
    const Variant assembly = CallByName(*document, "AddAssembly").Value();
    // The layer states are recorded while the new folder is still visible.
    CallByName(*InterfaceFromVariant<IDispatch>(assembly), "Remember", {Variant(0)}).Value();
    const Variant state =
        CallByName(*InterfaceFromVariant<IDispatch>(assembly), "LayerStates", {Variant(0)}).Value();
    // The folder is hidden after Remember, so only Apply can make it visible again, which the
    // check of layer 2 looks for.
    PutByName(*InterfaceFromVariant<IDispatch>(folder), "Visible", {Variant(false)}).Check();
    CallByName(*InterfaceFromVariant<IDispatch>(assembly), "Apply").Value();
    EXPECT_TRUE(Com(Root())->Layers(2).Value()->Visible().Value());
    TBitmap sheet(20, 20, pf32bit);
    CallByName(*document, "Paint",
               {Variant(GdiHandles().HandleOf(sheet.Canvas().Handle())),
                VariantFromInterface(MakeRectIntf({0, 0, 20, 20})),
                VariantFromInterface(MakeFlatPointIntf({0, 10})), Variant(2.0), Variant(1.0),
                Variant(1.0), Variant(false), Variant(false)})
        .Value();
    EXPECT_TRUE(added.AsInterface() == nullptr); // a feature layer: made, without a twin
    EXPECT_EQ(Root().LayerCount(), 3);
    // The document goes first; the script's objects go after it.
    Composition.reset();
    // The state, folder, assembly and root variants still hold references here. Their twins must
    // answer without the document and are released when the test returns.
    EXPECT_EQ(
        CallByName(*InterfaceFromVariant<IDispatch>(state), "Transparency").Value().AsInteger(), 0);
    EXPECT_EQ(CallByName(*InterfaceFromVariant<IDispatch>(folder), "Caption").Value().AsString(),
              "");
}

} // namespace ovl::test
