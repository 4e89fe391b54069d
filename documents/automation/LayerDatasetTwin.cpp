/*
 * Gives automation clients the layer-specific part of a dataset: its figures, linked fields,
 * selection, sorting, layer and browser items. The members common to datasets come from
 * TCDatasetImpl, instantiated here for ILayerDataset. Calls pass through Get or Put, which reach
 * the attached dataset and view it as a TLayerDataset; SetMode alone makes its own check. Twins
 * come from LayerDatasetTwinClass, either over an existing dataset through Com or over a new one
 * that the twin owns through CreateLayerDatasetTwin.
 */
#include "documents/automation/LayerDatasetTwin.h"

#include "databases/automation/BrowserItemsTwinBridge.h"
#include "databases/automation/DatasetTwinImpl.h"
#include "databases/automation/EnumOrdinal.h"
#include "documents/automation/CompositionLayerTwin.h"
#include "documents/data/LayerDataset.h"
#include "documents/layers/VectorLayer.h"
#include "figures/automation/FigureTwin.h"
#include "platform/rtl/Exception.h"
#include "typelibs/documents/VectorLayerIntf.h"
#include "typelibs/figures/FigureIntf.h"

namespace ovl {

// The explicit instantiation emits the members of TCDatasetImpl for this interface in this unit,
// which is why the implementation header is included above.
template class TCDatasetImpl<ILayerDataset>;

namespace {

/// The figure's twin; nil for none.
ComPtr<IFigure> RecordFigureIntf(TFigure* figure)
{
    return figure ? Com(*figure) : ComPtr<IFigure>();
}

} // namespace

TCLayerDataset::TCLayerDataset(TLayerDataset* ADataset) : TCDatasetImpl<ILayerDataset>(ADataset) {}

TLayerDataset* TCLayerDataset::LayerDataset() const
{
    // Only layer datasets are attached to this twin.
    return static_cast<TLayerDataset*>(Dataset());
}

// Wraps the base class's Call, which hands over a plain TDataSet. The downcast is unchecked and
// relies on the constructor accepting nothing but a TLayerDataset. R(...) converts what fn returns
// to the automation type. Being noexcept, the method must deliver failures inside the ComResult:
// an exception that left it would end the program.
template <class R, class F> ComResult<R> TCLayerDataset::Get(R neutral, F&& fn) const noexcept
{
    return Call(std::move(neutral),
                [&](TDataSet& d) { return R(fn(static_cast<TLayerDataset&>(d))); });
}

// The counterpart of Get for calls without an answer, with the same unchecked downcast and the
// same noexcept rule.
template <class F> ComResult<void> TCLayerDataset::Put(F&& fn) const noexcept
{
    return Do([&](TDataSet& d) { fn(static_cast<TLayerDataset&>(d)); });
}

ComResult<ComPtr<IFigure>> TCLayerDataset::GetAloneFigure()
{
    return Get(ComPtr<IFigure>(), [](TLayerDataset& d) {
        // A dataset without a layer answers nil before AloneFigure is asked.
        return d.Layer() ? RecordFigureIntf(d.AloneFigure()) : ComPtr<IFigure>();
    });
}

ComResult<void> TCLayerDataset::SetAloneFigure(const ComPtr<IFigure>& Value)
{
    return Put([&](TLayerDataset& d) {
        TFigure* figure = FigureOfIntf(Value);
        // Reopening on the same figure would only lose the cursor.
        if (figure == d.AloneFigure())
            return;
        // The figure is stored first because ActivateAloneFigure takes no argument and has to find
        // it in the dataset.
        d.SetAloneFigure(figure);
        d.ActivateAloneFigure();
    });
}

ComResult<void> TCLayerDataset::SetAloneFigureRef(const ComPtr<IFigure>& Value)
{
    return SetAloneFigure(Value);
}

ComResult<ComPtr<IFigure>> TCLayerDataset::GetFigure()
{
    return Get(ComPtr<IFigure>(), [](TLayerDataset& d) {
        return d.Layer() ? RecordFigureIntf(d.GetFigure()) : ComPtr<IFigure>();
    });
}

ComResult<void> TCLayerDataset::SetFigure(const ComPtr<IFigure>& Value)
{
    return Put([&](TLayerDataset& d) { d.SetFigure(FigureOfIntf(Value)); });
}

ComResult<void> TCLayerDataset::SetFigureRef(const ComPtr<IFigure>& Value)
{
    return SetFigure(Value);
}

ComResult<std::int32_t> TCLayerDataset::GetMainFieldCount()
{
    return Get(std::int32_t{0}, [](TLayerDataset& d) { return d.MainFieldCount(); });
}

ComResult<std::int32_t> TCLayerDataset::GetVirtualFieldOffset()
{
    return Get(std::int32_t{0}, [](TLayerDataset& d) { return d.VirtualFieldOffset(); });
}

ComResult<bool> TCLayerDataset::GetLinkedFieldAvailable(std::int32_t FieldIndex)
{
    return Get(false, [&](TLayerDataset& d) { return d.LinkedFieldAvailable(FieldIndex); });
}

ComResult<std::int32_t> TCLayerDataset::GetLinkedFieldStatus(std::int32_t FieldIndex)
{
    return Get(std::int32_t{0},
               [&](TLayerDataset& d) { return std::int32_t(d.LinkedFieldStatus(FieldIndex)); });
}

ComResult<bool> TCLayerDataset::SelectNone()
{
    return Get(false, [](TLayerDataset& d) { return d.SelectNone(); });
}

ComResult<bool> TCLayerDataset::SelectAll()
{
    return Get(false, [](TLayerDataset& d) { return d.SelectAll(); });
}

ComResult<bool> TCLayerDataset::SelectInvert()
{
    return Get(false, [](TLayerDataset& d) { return d.SelectInvert(); });
}

ComResult<void> TCLayerDataset::SortRecords(const std::string& Field1, const std::string& Field2,
                                            const std::string& Field3, bool Ascending1,
                                            bool Ascending2, bool Ascending3)
{
    return Put([&](TLayerDataset& d) {
        d.SortRecords(Field1, Field2, Field3, Ascending1, Ascending2, Ascending3);
    });
}

ComResult<void> TCLayerDataset::ExcludeSelected()
{
    return Put([](TLayerDataset& d) { d.ExcludeSelected(false); });
}

ComResult<void> TCLayerDataset::ExcludeNonSelected()
{
    return Put([](TLayerDataset& d) { d.ExcludeNonSelected(); });
}

ComResult<ComPtr<IVectorLayer>> TCLayerDataset::GetLayer()
{
    return Get(ComPtr<IVectorLayer>(), [](TLayerDataset& d) {
        // The upcast selects the Com overload for composition layers; the twin it returns is then
        // asked for the vector layer interface.
        return d.Layer() ? Com(static_cast<TCompositionLayer&>(*d.Layer())).As<IVectorLayer>()
                         : ComPtr<IVectorLayer>();
    });
}

ComResult<void> TCLayerDataset::SetLayer(const ComPtr<IDispatch>& Value)
{
    return Put([&](TLayerDataset& d) { d.SetLayer(VectorLayerOfInterface(Value)); });
}

ComResult<void> TCLayerDataset::SetLayerRef(const ComPtr<IDispatch>& Value)
{
    return SetLayer(Value);
}

ComResult<std::int32_t> TCLayerDataset::GetDefId()
{
    // The neutral answer is -1 here, not the 0 that the other integer getters give, so a client
    // can tell it from an id of 0.
    return Get(std::int32_t{-1}, [](TLayerDataset& d) { return d.DefId(); });
}

ComResult<void> TCLayerDataset::SetDefId(std::int32_t Value)
{
    return Put([&](TLayerDataset& d) { d.SetDefId(Value); });
}

ComResult<bool> TCLayerDataset::GetNoLinks()
{
    // A detached twin answers true, that is, it reports no links.
    return Get(true, [](TLayerDataset& d) { return d.NoLinks(); });
}

ComResult<void> TCLayerDataset::SetNoLinks(bool Value)
{
    return Put([&](TLayerDataset& d) { d.SetNoLinks(Value); });
}

ComResult<std::int32_t> TCLayerDataset::GetMode()
{
    return Get(std::int32_t{0}, [](TLayerDataset& d) { return std::int32_t(d.Mode()); });
}

ComResult<void> TCLayerDataset::SetMode(std::int32_t Value)
{
    // The ordinal is checked first: a wrong one fails even once detached.
    return SafeCall([&] {
        // ldmStructure is the limit handed to the check. A wrong ordinal leaves through SafeCall
        // before SetMode is reached, so the dataset keeps its mode. Put would not do here, since
        // it skips its body once the dataset is gone.
        const auto mode = TLayerDatasetMode(EnumOrdinal(Value, ldmStructure));
        if (TLayerDataset* d = LayerDataset())
            d->SetMode(mode);
    });
}

ComResult<ComPtr<IDispatch>> TCLayerDataset::GetBrowserItems()
{
    return Get(ComPtr<IDispatch>(),
               [](TLayerDataset& d) { return BrowserItemsTwin(d.BrowserItems()); });
}

ComResult<ComPtr<IDispatch>> TCLayerDataset::GetMainBrowserItems()
{
    return Get(ComPtr<IDispatch>(), [](TLayerDataset& d) {
        TBrowserItems* items = d.MainBrowserItems();
        // Unlike BrowserItems, which yields a reference, the main items may be missing, and the
        // client then gets nil.
        return items ? BrowserItemsTwin(*items) : ComPtr<IDispatch>();
    });
}

ComResult<void> TCLayerDataset::SetBrowserItems(const ComPtr<IDispatch>& Value)
{
    return Put([&](TLayerDataset& d) {
        // Three cases follow. Items of another dataset are assigned into this one's own list; the
        // dataset's own items, as a client gets them from GetBrowserItems and may hand back, are
        // left alone, so the list is never assigned to itself; and a value with no browser items
        // behind it empties the list.
        if (const TBrowserItems* items = BrowserItemsOfTwin(Value)) {
            if (items != &d.BrowserItems())
                d.BrowserItems().Assign(*items);
        } else {
            d.BrowserItems().Clear();
        }
    });
}

ComResult<void> TCLayerDataset::SetBrowserItemsRef(const ComPtr<IDispatch>& Value)
{
    return SetBrowserItems(Value);
}

const TComponentTwinClass& LayerDatasetTwinClass()
{
    // Pairs a test, which tells whether an existing twin is of this class, with a factory for a
    // new one. Being a function-local static, it is built on the first call, and later calls
    // return the same object.
    static const TComponentTwinClass twinClass{
        [](TCCustomComponent& twin) { return dynamic_cast<TCLayerDataset*>(&twin) != nullptr; },
        [](TComponentRef component, bool own) {
            auto* dataset = dynamic_cast<TLayerDataset*>(component.Component());
            if (!dataset)
                throw EInvalidCast();
            ComPtr<TCLayerDataset> twin = CreateComObject<TCLayerDataset>(dataset);
            // Own is false when Com asks and true when CreateLayerDatasetTwin does; it decides
            // whether the twin frees the dataset.
            twin->SetOwnComponent(own);
            return ComPtr<IUnknown>(twin->Unknown());
        },
    };
    return twinClass;
}

ComPtr<ILayerDataset> Com(TLayerDataset& Dataset)
{
    return GetComponentTwin(LayerDatasetTwinClass(), TComponentRef(&Dataset), false)
        .As<ILayerDataset>();
}

ComPtr<ILayerDataset> CreateLayerDatasetTwin()
{
    auto dataset = std::make_unique<TLayerDataset>();
    // Until the twin takes ownership, the unique_ptr still holds the dataset and frees it if
    // making the twin throws. The release has to follow, or the dataset would be freed twice.
    ComPtr<ILayerDataset> twin =
        GetComponentTwin(LayerDatasetTwinClass(), TComponentRef(dataset.get()), true)
            .As<ILayerDataset>();
    dataset.release(); // the twin frees it now
    return twin;
}

TLayerDataset* LayerDatasetOfInterface(const ComPtr<IDispatch>& Intf)
{
    // The cast gives null for a null pointer as well as for an object of another class, and
    // LayerDataset gives null once the dataset is gone.
    auto* twin = dynamic_cast<TCLayerDataset*>(Intf.get());
    return twin ? twin->LayerDataset() : nullptr;
}

} // namespace ovl
