/*
 * Gives automation clients the active page of a layered document: its layers, projection,
 * assemblies and painting. Calls other than Paint go through OnPage or DoOnPage, which look the
 * page up anew each time, so a twin follows the document when another page becomes active. Members
 * that add a layer then call RefreshViews to bring the document's views up to date before they
 * hand out the layer's twin. Paint checks for a page itself and then draws through the document.
 */
#include "documents/automation/LayeredCompositionTwin.h"

#include "documents/DocumentsUnit.h"
#include "documents/automation/AssemblyTwins.h"
#include "documents/automation/CompositionLayerTwin.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/LayeredComposition.h"
#include "documents/editing/LayeredContainer.h"
#include "documents/layers/FolderLayer.h"
#include "documents/layers/LayerClassRegistry.h"
#include "documents/layers/RootLayer.h"
#include "documents/states/Assembly.h"
#include "geometry/automation/ValueWrappers.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/GdiHandles.h"
#include "projections/Projection.h"
#include "projections/automation/ProjectionTwin.h"

namespace ovl {

namespace {

/// The factor of the smooth painter; Paint never smooths.
constexpr std::uint8_t PaintSmoothFactor = 4;

/// The twin of layer; null for none or a kind without one.
ComPtr<ICompositionLayer> LayerIntf(TCompositionLayer* layer)
{
    return layer ? Com(*layer) : ComPtr<ICompositionLayer>();
}

} // namespace

TCLayeredComposition::TCLayeredComposition(TLayeredComposition* AComposition)
    : TCCompositionImpl(AComposition)
{
}

TLayeredComposition* TCLayeredComposition::LayeredComposition() const
{
    // Only layered documents are linked to this twin.
    return static_cast<TLayeredComposition*>(FComposition.get());
}

ComPtr<ILayeredComposition> Com(TLayeredComposition& Composition)
{
    return TwinOf<TCLayeredComposition, ILayeredComposition>(Composition);
}

TLayeredComposition* LayeredCompositionOfIntf(const ComPtr<ILayeredComposition>& Intf)
{
    auto* twin = dynamic_cast<TCLayeredComposition*>(Intf.get());
    return twin ? twin->LayeredComposition() : nullptr;
}

// Missing document and missing page are treated alike: fn is not called and neutral is returned as
// a normal result. SafeCall wraps the lookup as well as fn, and the spelled-out return type gives
// both branches the type R.
template <class R, class F> ComResult<R> TCLayeredComposition::OnPage(R neutral, F&& fn)
{
    return SafeCall([&]() -> R {
        TLayeredComposition* composition = LayeredComposition();
        TCompositionPage* page = composition ? composition->ActivePage() : nullptr;
        return page ? R(fn(*page)) : std::move(neutral);
    });
}

template <class F> ComResult<void> TCLayeredComposition::DoOnPage(F&& fn)
{
    return SafeCall([&] {
        TLayeredComposition* composition = LayeredComposition();
        if (TCompositionPage* page = composition ? composition->ActivePage() : nullptr)
            fn(*page);
    });
}

// Must be called only while the document exists, since the pointer is dereferenced unchecked. The
// callers here run inside OnPage, which has already found a page through it.
void TCLayeredComposition::RefreshViews(TCompositionLayer* layer, bool zoomToAll)
{
    TLayeredComposition& composition = *LayeredComposition();
    for (int i = 0; i < composition.ContainerCount(); ++i) {
        TCustomContainer* view = TCustomContainer::Of(composition.Containers(i));
        // A container with no TCustomContainer behind it is passed over; the rest are still
        // refreshed.
        if (view == nullptr)
            continue;
        // Legends exist only in layered containers; other views go straight to the repaint.
        if (auto* layered = dynamic_cast<TLayeredContainer*>(view))
            layered->RefreshLegends(rlmFull, layer, 0);
        view->update();
        if (zoomToAll)
            view->ZoomToAll(asNormal);
        // The full refresh comes after the zoom, so the content is rebuilt for the view's final
        // position and scale.
        view->RefreshContent();
    }
}

ComResult<void> TCLayeredComposition::Paint(std::int32_t DC, const ComPtr<IRect>& DeviceRect,
                                            const ComPtr<IFlatPoint>& ViewOrigin, double ViewScale,
                                            double ScaleXY, double SizeFactor, bool SelectedOnly,
                                            bool PaintDeselected)
{
    return SafeCall([&] {
        TLayeredComposition* composition = LayeredComposition();
        if (!composition || !composition->ActivePage())
            return;
        const TRect deviceRect = IntfToRect(DeviceRect);
        const TFlatPoint viewOrigin = IntfToFlatPoint(ViewOrigin);
        // DC is a number from the handle table, not a pointer; the canvas draws on the device
        // context found under it.
        TCanvas canvas(&GdiHandles().DeviceContextOf(DC));
        composition->Paint(canvas, deviceRect, viewOrigin, ViewScale, ScaleXY, SizeFactor,
                           SelectedOnly, PaintDeselected, false, PaintSmoothFactor);
    });
}

ComResult<ComPtr<IFolderLayer>> TCLayeredComposition::Layers()
{
    return OnPage(ComPtr<IFolderLayer>(), [](TCompositionPage& page) {
        // The page's root is itself a folder, and the cast selects the Com overload that returns a
        // folder's interface.
        return Com(static_cast<TFolderLayer&>(page.Layers()));
    });
}

ComResult<ComPtr<ICompositionLayer>>
TCLayeredComposition::AddLayerFromFile(const std::string& FileName)
{
    return OnPage(ComPtr<ICompositionLayer>(), [&](TCompositionPage& page) {
        // Has to be read before the file is added, as the new layer would count as data. On an
        // empty page hadData is false, so the views zoom to show the new layer; when a second file
        // is added it is true and the user's current view stays.
        const bool hadData = page.Layers().HasData();
        TCompositionLayer* layer = page.AddFromFile(FileName, nullptr, nullptr);
        RefreshViews(layer, !hadData);
        // The views are refreshed even when no layer came back; the client then gets null.
        return LayerIntf(layer);
    });
}

ComResult<ComPtr<ICompositionLayer>> TCLayeredComposition::LayerBySeqID(std::int32_t SeqID)
{
    return OnPage(ComPtr<ICompositionLayer>(),
                  [&](TCompositionPage& page) { return LayerIntf(page.LayerBySeqID(SeqID)); });
}

ComResult<ComPtr<ICompositionLayer>>
TCLayeredComposition::CreateLayer(const std::string& ClassName, const ComPtr<IFolderLayer>& Parent,
                                  std::int32_t CreateVariant, bool ShowDialog,
                                  const std::string& Params)
{
    return OnPage(ComPtr<ICompositionLayer>(), [&](TCompositionPage& page) {
        // Clients name the class without its leading T: "FolderLayer" is looked up as
        // "TFolderLayer".
        const TLayerClassRegistration& registration =
            LayeredComposition()->Unit().LayerClasses().GetLayerClassRegistration(GUID_NULL,
                                                                                  "T" + ClassName);
        // A layer outside every folder of the page would be neither shown,
        // saved nor freed: anything but a folder of this page means its root.
        auto* parent = dynamic_cast<TFolderLayer*>(LayerOfInterface(Parent));
        if (!parent || parent->Page() != &page)
            parent = &page.Layers();
        TCompositionLayer* layer = registration.LayerClass->Create(&page, parent);
        // Without a layer there is nothing to set up, so the views are left untouched.
        if (!layer)
            return ComPtr<ICompositionLayer>();
        // Of the classes here only folders take the creation parameters.
        if (auto* folder = dynamic_cast<TFolderLayer*>(layer))
            folder->CreateNew(CreateVariant, ShowDialog, Params);
        // A layer made this way never moves the views, not even on a page that was empty, unlike
        // one added from a file.
        RefreshViews(layer, false);
        return LayerIntf(layer);
    });
}

ComResult<ComPtr<ICompositionLayer>> TCLayeredComposition::LayerByName(const std::string& Name)
{
    return OnPage(ComPtr<ICompositionLayer>(), [&](TCompositionPage& page) {
        return LayerIntf(page.LayerByName(Name, nullptr));
    });
}

ComResult<ComPtr<IProjection>> TCLayeredComposition::Projection()
{
    return OnPage(ComPtr<IProjection>(), [](TCompositionPage& page) {
        // A page may have no projection; the client then gets null, the same answer as without a
        // page.
        return page.Projection() ? Com(*page.Projection()) : ComPtr<IProjection>();
    });
}

ComResult<ComPtr<IAssembly>> TCLayeredComposition::AddAssembly()
{
    return OnPage(ComPtr<IAssembly>(),
                  [](TCompositionPage& page) { return Com(page.AddAssembly()); });
}

ComResult<void> TCLayeredComposition::DeleteAssembly(std::int32_t Index)
{
    // Index is passed on as the client gave it; this class makes no range check of its own.
    return DoOnPage([&](TCompositionPage& page) { page.DeleteAssembly(Index); });
}

ComResult<void> TCLayeredComposition::MoveAssembly(std::int32_t FromIndex, std::int32_t ToIndex)
{
    return DoOnPage([&](TCompositionPage& page) { page.MoveAssembly(FromIndex, ToIndex); });
}

ComResult<std::int32_t> TCLayeredComposition::AssemblyCount()
{
    return OnPage(std::int32_t{0}, [](TCompositionPage& page) { return page.AssemblyCount(); });
}

ComResult<ComPtr<IAssembly>> TCLayeredComposition::Assembly(std::int32_t Index)
{
    return OnPage(ComPtr<IAssembly>(),
                  [&](TCompositionPage& page) { return Com(page.Assemblies(Index)); });
}

} // namespace ovl
