/*
 * Opens a vector layer to automation clients: finding, selecting and describing figures, hot
 * links, figure menu commands, the clipboard, snapping and linked data. Members mostly run through
 * Get or Put, which reach the layer by the inherited FCompositionLayer link; CreateDataset takes
 * the layer itself because it builds an object of its own. Client interfaces are turned into
 * program objects on the way in, and results go out as twins, with figure lists passing through
 * FigureCollection. FigureAtPoint also keeps the last twin it found, in FLastFound and
 * FLastFoundTwin, which have to change together.
 */
#include "documents/automation/VectorLayerTwin.h"

#include "base/automation/CollectionTwins.h"
#include "databases/automation/BrowserItemsTwinBridge.h"
#include "databases/automation/DatasetLinksTwin.h"
#include "databases/automation/EnumOrdinal.h"
#include "documents/DocumentsUnit.h"
#include "documents/automation/HotLinkTwin.h"
#include "documents/automation/LayerDatasetTwin.h"
#include "documents/automation/MenuVerbTwin.h"
#include "documents/composition/Composition.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/LayeredComposition.h"
#include "documents/data/LayerDataset.h"
#include "documents/editing/FigureClipboard.h"
#include "documents/editing/LayeredContainer.h"
#include "documents/editing/VectorContainer.h"
#include "documents/editing/VectorLayerGui.h"
#include "documents/layers/VectorLayer.h"
#include "figures/FigurePack.h"
#include "figures/automation/FigureTwin.h"
#include "geometry/automation/ValueWrappers.h"
#include "mapview/automation/CustomContainerTwin.h"
#include "platform/rtl/Exception.h"
#include "shapes/figures/ShapeMultipart.h"
#include "typelibs/core/CollectionIntf.h"
#include "typelibs/core/GeometryIntf.h"
#include "typelibs/core/MenuVerbIntf.h"
#include "typelibs/documents/DatabaseInterfaceIntf.h"
#include "typelibs/documents/HotLinkIntf.h"
#include "typelibs/figures/FigureIntf.h"

#include <algorithm>
#include <memory>

namespace ovl {

namespace {

/// The figure's twin; nil for none.
ComPtr<IFigure> FigureIntf(TFigure* figure)
{
    return figure ? Com(*figure) : ComPtr<IFigure>();
}

/// The view behind a view twin of this program; nullptr for anything else.
TCustomContainer* ContainerOf(const ComPtr<IDispatch>& intf)
{
    return intf ? ContainerOfIntf(intf.As<ICustomContainer>()) : nullptr;
}

/// The figure of a figure twin whose figure is a T; nullptr otherwise.
template <class T> T* ShapeOf(const ComPtr<IDispatch>& intf)
{
    // Both steps may end in null: FigureOfIntf for an object that is not one of this program's
    // figure twins, and the cast for a figure of another shape. Callers need to test only the
    // final pointer.
    return intf ? dynamic_cast<T*>(FigureOfIntf(intf.As<IFigure>())) : nullptr;
}

// Being noreturn, it lets callers use the clipboard pointer right after their null test without an
// else branch.
[[noreturn]] void RaiseNotAvailable()
{
    throw EOleException(SVectorLayerMemberNotAvailable, E_NOTIMPL);
}

/// The figure clipboard of the layer's user interface; nullptr when it
/// offers none.
IFigureClipboard* ClipboardOf(TVectorLayer& layer)
{
    // The clipboard is an extra interface that a layer's user interface class may implement, so it
    // is found by a cast across types. A layer without a user interface gives null as well, since
    // casting a null pointer yields null.
    return dynamic_cast<IFigureClipboard*>(VectorGui(layer));
}

/// The first view of the layer's document when it shows layers; nullptr
/// otherwise.
TLayeredContainer* LayeredViewOf(TVectorLayer& layer)
{
    // A layer need not belong to a document, so the composition is tested before it is asked for
    // its view.
    TLayeredComposition* composition = layer.Composition();
    return composition != nullptr ? dynamic_cast<TLayeredContainer*>(composition->GetContainer())
                                  : nullptr;
}

} // namespace

TCVectorLayer::TCVectorLayer(TVectorLayer* ALayer) : TCCompositionLayerImpl(ALayer) {}

// Null once the layer is gone. Members that do not go through Get or Put, such as CreateDataset,
// must test for that.
TVectorLayer* TCVectorLayer::VectorLayer() const
{
    // Only vector layers are linked to this twin.
    return static_cast<TVectorLayer*>(FCompositionLayer.get());
}

// The layer is the vector layer the constructor linked (nothing links
// another): it is reached without a checked cast, which would cost a point
// query more than the query itself.
template <class R, class F> ComResult<R> TCVectorLayer::Get(R neutral, F&& fn) const noexcept
{
    // The explicit R(...) lets a lambda return any type that converts to the declared result. Get
    // is noexcept, so errors raised inside fn, such as those of Paste, have to be turned into a
    // failed result within Call.
    return FCompositionLayer.Call(std::move(neutral), [&](TCompositionLayer& l) {
        return R(fn(static_cast<TVectorLayer&>(l)));
    });
}

template <class F> ComResult<void> TCVectorLayer::Put(F&& fn) const noexcept
{
    return FCompositionLayer.Do([&](TCompositionLayer& l) { fn(static_cast<TVectorLayer&>(l)); });
}

ComResult<bool> TCVectorLayer::HotLinkSupported()
{
    return Get(false, [](TVectorLayer& l) { return l.HotLinkSupported(); });
}

ComResult<void> TCVectorLayer::HotLinkAction(const ComPtr<IDispatch>& Container,
                                             const ComPtr<IFigure>& Figure,
                                             const std::string& AttrValue)
{
    // A Container that is not a view twin reaches the layer as a null view; the action is still
    // called.
    return Put([&](TVectorLayer& l) {
        l.HotLinkAction(ContainerOf(Container), FigureOfIntf(Figure), AttrValue);
    });
}

ComResult<bool> TCVectorLayer::HotLinkExists(const ComPtr<IDispatch>& Container,
                                             const ComPtr<IModelPoint>& Pos)
{
    return Get(false, [&](TVectorLayer& l) {
        // Unlike HotLinkAction, this needs a real view, because the layer takes it by reference.
        // Without one the answer is false.
        TCustomContainer* container = ContainerOf(Container);
        return container ? l.HotLinkExists(*container, IntfToModelPoint(Pos)) : false;
    });
}

ComResult<ComPtr<IHotLink>> TCVectorLayer::HotLink(std::int32_t DefID)
{
    return Get(ComPtr<IHotLink>(), [&](TVectorLayer& l) {
        // The link's twin also needs the action list of the document's unit, so a link on a layer
        // outside a document gives an empty interface.
        THotLink* link = l.GetHotLink(DefID);
        return link && l.Composition() ? Com(*link, l.Composition()->Unit().HotLinkActions())
                                       : ComPtr<IHotLink>();
    });
}

ComResult<ComPtr<IFigure>> TCVectorLayer::FigureAtPoint(const ComPtr<IModelPoint>& Pos,
                                                        double Delta)
{
    return Get(ComPtr<IFigure>(), [&](TVectorLayer& l) {
        return TwinOfFound(l.GetFigureAtPoint(IntfToModelPoint(Pos), Delta, nullptr, nullptr));
    });
}

// Inline: the answer of the same figure again is a compare and a reference.
inline ComPtr<IFigure> TCVectorLayer::TwinOfFound(TFigure* Found)
{
    // A pointing tool asks for the figure under the cursor again and again:
    // the twin of the last answer stays, so that the same figure comes back
    // without a twin made and freed each time. Its figure is asked, not
    // compared by address: a figure freed and another made in its place
    // leaves the twin without one.
    if (!Found)
        return nullptr;
    // FLastFoundTwin is a plain pointer to the object that FLastFound keeps alive, so it is valid
    // only while that reference is held. A detached twin answers null for its figure, which can
    // never equal Found, as Found is not null here.
    if (FLastFoundTwin && FLastFoundTwin->Figure() == Found)
        return FLastFound;
    // Reached for the first figure found, for a different figure, or when the kept twin has lost
    // its figure.
    return KeepTwinOf(*Found);
}

// Replaces the kept twin with that of Found. The reference in FLastFound keeps the twin alive
// after the client lets go of it, until another figure is found.
ComPtr<IFigure> TCVectorLayer::KeepTwinOf(TFigure& Found)
{
    // Both fields are cleared before the new twin is requested, so an exception in Com or the
    // early return below leaves no stale pair behind.
    FLastFound = nullptr;
    FLastFoundTwin = nullptr;
    ComPtr<IFigure> twin = Com(Found);
    auto* base = dynamic_cast<TFigureTwinBase*>(twin.get());
    // A twin that does not report Found as its figure would fail the test in TwinOfFound each
    // time, so keeping it would gain nothing.
    if (!base || base->Figure() != &Found)
        return twin; // a twin of another kind: not kept
    // The move empties twin. That is why base was taken from it beforehand and why the function
    // returns FLastFound.
    FLastFound = std::move(twin);
    FLastFoundTwin = base;
    return FLastFound;
}

ComResult<ComPtr<IObjectCollection>> TCVectorLayer::FiguresAtPoint(const ComPtr<IModelPoint>& Pos,
                                                                   double Delta)
{
    return Get(ComPtr<IObjectCollection>(), [&](TVectorLayer& l) {
        TLayerFigures figures;
        // Finding no figures gives an empty collection, not an empty interface; the latter comes
        // back only when the layer is gone. The other figure searches keep to this too.
        l.GetFiguresAtPoint(IntfToModelPoint(Pos), Delta, figures, nullptr, nullptr);
        return FigureCollection(figures);
    });
}

ComResult<ComPtr<IObjectCollection>> TCVectorLayer::FiguresAtRect(const ComPtr<IModelRect>& Rect,
                                                                  bool Inside)
{
    return Get(ComPtr<IObjectCollection>(), [&](TVectorLayer& l) {
        TLayerFigures figures;
        // Inside chooses between two separate layer searches, one for figures inside the rectangle
        // and one for figures at it.
        if (Inside)
            l.GetFiguresInsideRect(IntfToModelRect(Rect), figures);
        else
            l.GetFiguresAtRect(IntfToModelRect(Rect), figures);
        return FigureCollection(figures);
    });
}

ComResult<ComPtr<IObjectCollection>>
TCVectorLayer::FiguresInPolygon(const ComPtr<IDispatch>& Polygon, bool OnlyInside)
{
    return Get(ComPtr<IObjectCollection>(), [&](TVectorLayer& l) {
        TLayerFigures figures;
        // An argument that is not a polygon figure of this program skips the search, so the client
        // gets an empty collection and no error. FiguresAtPolyline treats its argument in the same
        // way.
        if (auto* polygon = ShapeOf<TShapePolygon>(Polygon))
            l.GetFiguresInPolygon(*polygon, figures, OnlyInside);
        return FigureCollection(figures);
    });
}

ComResult<ComPtr<IObjectCollection>>
TCVectorLayer::FiguresAtPolyline(const ComPtr<IDispatch>& Polyline)
{
    return Get(ComPtr<IObjectCollection>(), [&](TVectorLayer& l) {
        TLayerFigures figures;
        if (auto* polyline = ShapeOf<TShapePolyline>(Polyline))
            l.GetFiguresAtPolyline(*polyline, figures);
        return FigureCollection(figures);
    });
}

ComResult<std::int32_t> TCVectorLayer::FigureVerbCount(const ComPtr<IFigure>& Figure)
{
    return Get(std::int32_t{0}, [&](TVectorLayer& l) {
        // A layer may have no user interface attached; it then offers no commands and the count is
        // 0.
        TVectorLayerGui* gui = VectorGui(l);
        return gui ? gui->GetFigureVerbCount(FigureOfIntf(Figure)) : 0;
    });
}

ComResult<ComPtr<IMenuVerb>> TCVectorLayer::FigureVerb(const ComPtr<IFigure>& Figure,
                                                       const ComPtr<IDispatch>& Container,
                                                       std::int32_t VerbIndex,
                                                       const ComPtr<IModelPoint>& Pos)
{
    return Get(ComPtr<IMenuVerb>(), [&](TVectorLayer& l) {
        TVectorLayerGui* gui = VectorGui(l);
        // The commands need a view that shows layers, so the cast also turns away a view twin of
        // another kind. Then, as without a user interface, the client gets an empty interface.
        auto* container = dynamic_cast<TLayeredContainer*>(ContainerOf(Container));
        if (!gui || !container)
            return ComPtr<IMenuVerb>();
        // The local pos is a copy, so whatever the call does with it does not reach the client's
        // point object.
        TModelPoint pos = IntfToModelPoint(Pos);
        // The client receives a snapshot: the caption and flags stay as they were at this moment,
        // even if the command changes later. Running the command goes through ExecuteFigureVerb
        // with the same index, not through the returned object.
        return MenuVerbToInterface(
            gui->GetFigureVerb(*container, FigureOfIntf(Figure), VerbIndex, pos));
    });
}

ComResult<void> TCVectorLayer::ExecuteFigureVerb(const ComPtr<IFigure>& Figure,
                                                 const ComPtr<IDispatch>& Container,
                                                 std::int32_t VerbIndex,
                                                 const ComPtr<IModelPoint>& Pos)
{
    return Put([&](TVectorLayer& l) {
        TVectorLayerGui* gui = VectorGui(l);
        auto* container = dynamic_cast<TLayeredContainer*>(ContainerOf(Container));
        // A missing user interface or an unsuitable view ends the call quietly: the command does
        // not run and no error is raised.
        if (!gui || !container)
            return;
        TModelPoint pos = IntfToModelPoint(Pos);
        gui->ExecuteFigureVerb(*container, FigureOfIntf(Figure), VerbIndex, pos);
    });
}

ComResult<std::string> TCVectorLayer::FigureDescription(const ComPtr<IFigure>& Figure)
{
    return Get(std::string(),
               [&](TVectorLayer& l) { return l.GetFigureDescription(FigureOfIntf(Figure)); });
}

ComResult<std::string> TCVectorLayer::FigureName(const ComPtr<IFigure>& Figure)
{
    return Get(std::string(),
               [&](TVectorLayer& l) { return l.GetFigureName(FigureOfIntf(Figure)); });
}

ComResult<bool> TCVectorLayer::CanPaste()
{
    return Get(false, [](TVectorLayer& l) {
        // A missing clipboard simply answers false here, while Copy and Paste raise an error for
        // it. A client can therefore ask first without handling exceptions.
        IFigureClipboard* clipboard = ClipboardOf(l);
        return clipboard != nullptr && clipboard->CanPasteFigures();
    });
}

ComResult<void> TCVectorLayer::Copy()
{
    return Put([](TVectorLayer& l) {
        IFigureClipboard* clipboard = ClipboardOf(l);
        // Two failures are kept apart: E_NOTIMPL when the layer has no figure clipboard at all,
        // and E_FAIL when it has one but CopyFigures reports that nothing was copied.
        if (clipboard == nullptr)
            RaiseNotAvailable();
        if (!clipboard->CopyFigures())
            throw EOleException(SFiguresNotCopied, E_FAIL);
    });
}

ComResult<bool> TCVectorLayer::Paste()
{
    return Get(false, [](TVectorLayer& l) {
        IFigureClipboard* clipboard = ClipboardOf(l);
        if (clipboard == nullptr)
            RaiseNotAvailable();
        // The pasted figures are placed in the document's view; without one
        // nothing can come in.
        TLayeredContainer* view = LayeredViewOf(l);
        // The view is tested first, so PasteFigures never gets a null reference. A missing view
        // answers false, unlike a missing clipboard, which has already raised an error above.
        return view != nullptr && clipboard->PasteFigures(*view);
    });
}

ComResult<bool> TCVectorLayer::SnapAllFigures()
{
    return Get(false, [](TVectorLayer& l) { return l.SnapAllFigures(); });
}

ComResult<bool> TCVectorLayer::SnapFigure(const ComPtr<IFigure>& Figure)
{
    return Get(false, [&](TVectorLayer& l) { return l.SnapFigure(FigureOfIntf(Figure)); });
}

ComResult<std::int32_t> TCVectorLayer::SnapPointCount(const ComPtr<IFigure>& Figure)
{
    return Get(std::int32_t{0},
               [&](TVectorLayer& l) { return l.GetSnapPointCount(FigureOfIntf(Figure)); });
}

ComResult<ComPtr<IModelPoint>> TCVectorLayer::SnapPoint(const ComPtr<IFigure>& Figure,
                                                        std::int32_t Index)
{
    return Get(ComPtr<IModelPoint>(), [&](TVectorLayer& l) {
        return MakeModelPointIntf(l.GetSnapPoint(FigureOfIntf(Figure), Index));
    });
}

ComResult<std::int32_t> TCVectorLayer::SnapSegmentCount(const ComPtr<IFigure>& Figure)
{
    return Get(std::int32_t{0},
               [&](TVectorLayer& l) { return l.GetSnapSegmentCount(FigureOfIntf(Figure)); });
}

ComResult<void> TCVectorLayer::SnapSegment(const ComPtr<IFigure>& Figure, std::int32_t Index,
                                           double& X1, double& Y1, double& X2, double& Y2)
{
    return Put([&](TVectorLayer& l) {
        // The segment is fetched before the outputs are written. If the layer is gone or the call
        // throws, the client's four variables keep their old values.
        const TModelSegment segment = l.GetSnapSegment(FigureOfIntf(Figure), Index);
        X1 = segment.A.X;
        Y1 = segment.A.Y;
        X2 = segment.B.X;
        Y2 = segment.B.Y;
    });
}

ComResult<bool> TCVectorLayer::SnapAfterDraw()
{
    return Get(false,
               [](TVectorLayer& l) { return (l.FigureSnapOptions() & fsoSnapAfterDraw) != 0; });
}

ComResult<void> TCVectorLayer::SetSnapOption(std::uint8_t Option, bool Value)
{
    return Put([&](TVectorLayer& l) {
        // Changes one option bit and leaves the others alone. With options 5 and Option 2, true
        // gives 5 | 2 = 7, and false applied to 7 gives 5 again. The casts are needed because the
        // bitwise operators work on int.
        const TFigureSnapOptions options = l.FigureSnapOptions();
        l.SetFigureSnapOptions(Value ? TFigureSnapOptions(options | Option)
                                     : TFigureSnapOptions(options & ~Option));
    });
}

ComResult<void> TCVectorLayer::SetSnapAfterDraw(bool Value)
{
    return SetSnapOption(fsoSnapAfterDraw, Value);
}

ComResult<bool> TCVectorLayer::SnapAfterEdit()
{
    return Get(false,
               [](TVectorLayer& l) { return (l.FigureSnapOptions() & fsoSnapAfterEdit) != 0; });
}

ComResult<void> TCVectorLayer::SetSnapAfterEdit(bool Value)
{
    return SetSnapOption(fsoSnapAfterEdit, Value);
}

ComResult<std::int32_t> TCVectorLayer::SnapLayerCount()
{
    return Get(std::int32_t{0},
               [](TVectorLayer& l) { return std::int32_t(l.SnapLayers().size()); });
}

ComResult<ComPtr<ICompositionLayer>> TCVectorLayer::SnapLayer(std::int32_t Index)
{
    return Get(ComPtr<ICompositionLayer>(), [&](TVectorLayer& l) {
        // The list holds sequence ids, not pointers, so a removed layer leaves no dangling entry.
        // An Index outside the list makes at() throw, and a negative one does too, since it
        // becomes a huge unsigned number.
        const int seqId = l.SnapLayers().at(std::size_t(Index));
        // The id is looked up on this layer's own page. If the page has no such layer, or this
        // layer has no page, the entry gives an empty interface although SnapLayerCount still
        // counts it.
        TCompositionLayer* layer = l.Page() ? l.Page()->LayerBySeqID(seqId) : nullptr;
        return layer ? Com(*layer) : ComPtr<ICompositionLayer>();
    });
}

ComResult<void> TCVectorLayer::AddSnapLayer(const ComPtr<ICompositionLayer>& Layer)
{
    return Put([&](TVectorLayer& l) {
        // An object that is not a layer twin of this program is ignored. Adding a layer that is
        // already listed appends a second entry.
        if (TCompositionLayer* layer = LayerOfInterface(Layer))
            l.SnapLayers().push_back(layer->GetSeqID());
    });
}

ComResult<void> TCVectorLayer::DeleteSnapLayer(std::int32_t Index)
{
    return Put([&](TVectorLayer& l) {
        std::vector<int>& layers = l.SnapLayers();
        // The range test must come before erase, which has undefined behaviour for a position
        // outside the vector. With two entries, 0 and 1 are accepted and 2 raises the list error.
        if (Index < 0 || std::size_t(Index) >= layers.size())
            throw EListError(Format("Индекс списка вне границ (%d)", Index));
        // Later entries move down by one, so a client deleting several should go from the highest
        // index to the lowest.
        layers.erase(layers.begin() + Index);
    });
}

ComResult<ComPtr<IDatasetLinks>> TCVectorLayer::DatasetLinks()
{
    return Get(ComPtr<IDatasetLinks>(), [](TVectorLayer& l) {
        TDatasetLinks* links = l.LayerDatasetLinks();
        return links ? Com(*links) : ComPtr<IDatasetLinks>();
    });
}

ComResult<ComPtr<IDatasetLinks>> TCVectorLayer::DefIDDatasetLinks(std::int32_t DefID)
{
    return Get(ComPtr<IDatasetLinks>(), [&](TVectorLayer& l) {
        TDatasetLinks* links = l.DefIDDatasetLinks(DefID);
        return links ? Com(*links) : ComPtr<IDatasetLinks>();
    });
}

ComResult<ComPtr<IDispatch>> TCVectorLayer::BrowserItems(std::int32_t DefID)
{
    return Get(ComPtr<IDispatch>(), [&](TVectorLayer& l) {
        TBrowserItems* items = l.GetDefIDBrowserItems(DefID);
        return items ? BrowserItemsTwin(*items) : ComPtr<IDispatch>();
    });
}

ComResult<ComPtr<ILayerDataset>> TCVectorLayer::CreateDataset(std::int32_t Mode, std::int32_t DefID,
                                                              bool NoLinks)
{
    // SafeCall does not look at the layer link, so the lambda tests for a missing layer itself.
    return SafeCall([&] {
        // The mode is converted before anything is created, so a failure here leaves nothing to
        // free.
        const auto mode = TLayerDatasetMode(EnumOrdinal(Mode, ldmStructure));
        TVectorLayer* layer = VectorLayer();
        if (!layer)
            return ComPtr<ILayerDataset>();
        // Until release() below, the unique_ptr owns the dataset, and each early return frees it.
        auto dataset = std::make_unique<TLayerDataset>();
        dataset->SetMode(mode);
        dataset->SetDefId(DefID);
        dataset->SetNoLinks(NoLinks);
        // The mode, definition id, link setting and layer are all set before Open.
        dataset->SetLayer(layer);
        // A dataset that does not open is freed here, not left to the
        // program: the client gets nothing it could close.
        try {
            dataset->Open();
        } catch (const std::exception&) {
            // The error is not passed on: the client sees a successful call with an empty
            // interface and has to test the result.
            return ComPtr<ILayerDataset>();
        }
        // Open may also return without an exception and leave the dataset inactive; that counts as
        // a failure as well.
        if (!dataset->Active())
            return ComPtr<ILayerDataset>();
        ComPtr<ILayerDataset> twin =
            GetComponentTwin(LayerDatasetTwinClass(), TComponentRef(dataset.get()), true)
                .As<ILayerDataset>();
        // Ownership passes only once the twin exists and has been converted. release() gives up
        // the pointer without freeing the dataset; otherwise both owners would free it.
        dataset.release(); // the twin frees it now
        return twin;
    });
}

ComResult<ComPtr<IFigure>> TCVectorLayer::DefIDFigure(std::int32_t Index, std::int32_t DefID)
{
    // The argument order is reversed: the client passes Index first, while the layer takes DefID
    // first. Both are integers, so the compiler would not notice a mix-up.
    return Get(ComPtr<IFigure>(),
               [&](TVectorLayer& l) { return FigureIntf(l.GetDefIDFigure(DefID, Index)); });
}

ComResult<std::int32_t> TCVectorLayer::DefIDFigureCount(std::int32_t DefID)
{
    return Get(std::int32_t{0}, [&](TVectorLayer& l) { return l.GetDefIDFigureCount(DefID); });
}

ComResult<std::int32_t> TCVectorLayer::DefIDCount()
{
    return Get(std::int32_t{0}, [](TVectorLayer& l) { return std::int32_t(l.GetDefIDs().size()); });
}

ComResult<std::int32_t> TCVectorLayer::DefID(std::int32_t Index)
{
    // The neutral answer for a gone layer is -1, not 0. An Index outside the list makes at()
    // throw.
    return Get(std::int32_t{-1},
               [&](TVectorLayer& l) { return l.GetDefIDs().at(std::size_t(Index)); });
}

ComResult<bool> TCVectorLayer::SelectFigures(const ComPtr<IObjectCollection>& Figures)
{
    return Get(false, [&](TVectorLayer& l) {
        std::vector<TFigure*> figures;
        // A null collection, or one without figure twins, still reaches the layer, as an empty
        // list. Items that are not figure twins are skipped.
        if (Figures) {
            const std::int32_t count = Figures->Count().Value();
            for (std::int32_t i = 0; i < count; ++i) {
                ComPtr<IDispatch> item = Figures->GetItem(i).Value();
                if (TFigure* figure = item ? FigureOfIntf(item.As<IFigure>()) : nullptr)
                    figures.push_back(figure);
            }
        }
        // need is filled in by the layer and becomes the client's answer. It starts as false so
        // that it has a defined value if the layer leaves it alone.
        bool need = false;
        l.SelectFigures(figures, &need);
        return need;
    });
}

ComResult<ComPtr<IObjectCollection>> TCVectorLayer::SelectedFigures()
{
    return Get(ComPtr<IObjectCollection>(), [](TVectorLayer& l) {
        TLayerFigures figures;
        l.GetSelectedFigures(figures);
        return FigureCollection(figures);
    });
}

ComResult<ComPtr<IObjectCollection>> TCVectorLayer::AllFigures()
{
    return Get(ComPtr<IObjectCollection>(), [](TVectorLayer& l) {
        // The layer fills a pack, which is copied into a plain list because FigureCollection takes
        // one. The twins are made while pack is still in scope.
        TFigurePack pack;
        l.GetAllFigurePack(&pack);
        std::vector<TFigure*> figures;
        figures.reserve(std::size_t(pack.Count()));
        for (int i = 0; i < pack.Count(); ++i)
            figures.push_back(pack.GetFigure(i));
        return FigureCollection(figures);
    });
}

ComResult<ComPtr<IObjectCollection>> TCVectorLayer::DefIDFigures(std::int32_t DefID)
{
    return Get(ComPtr<IObjectCollection>(), [&](TVectorLayer& l) {
        const TLayerFigureList list = l.GetDefIDFigures(DefID, false);
        // List() may be null when there are no figures for the id; an empty list then stands in,
        // so the client still gets a collection.
        return FigureCollection(list.List() ? *list.List() : TLayerFigures());
    });
}

ComResult<void> TCVectorLayer::FlashSelected(bool CheckInView, std::int32_t FlashNumber)
{
    return Put([&](TVectorLayer& l) {
        // Flashing is done by the document's view, so nothing happens without a document, without
        // a view, or with a view that is not a vector editing one.
        if (auto* view = dynamic_cast<TVectorContainer*>(LayeredViewOf(l)))
            view->FlashLayerSelected(&l, CheckInView, FlashNumber, {});
    });
}

ComResult<void> TCVectorLayer::UnselectAll()
{
    return Put([](TVectorLayer& l) { l.UnselectAll(); });
}

ComPtr<IVectorLayer> Com(TVectorLayer& Layer)
{
    return TwinOf<TCVectorLayer, IVectorLayer>(Layer);
}

ComPtr<IObjectCollection> FigureCollection(const std::vector<TFigure*>& Figures)
{
    // The twins are made now: a figure freed later detaches its twin, where
    // a kept pointer would dangle.
    TInterfaceList list;
    list.reserve(Figures.size());
    // The collection keeps the order and length of Figures: a null figure becomes an empty entry,
    // so positions still match.
    for (TFigure* figure : Figures)
        list.emplace_back(ComPtr<IUnknown>(FigureIntf(figure)));
    // The collection is given the address of a local list, so it has to take over the entries
    // while it is being constructed.
    return ComPtr<IObjectCollection>(CreateComObject<TCCollection>(&list, true));
}

} // namespace ovl
